/*
 * Turns a record-selection formula into a list of field-equals-value conditions with a small
 * recursive-descent parser over the tokens of FormulaCursor, which it inherits privately for peek,
 * take, fail and formula. run reads one condition, then expects either the end of the formula or
 * the word AND, and loops. condition reads a field token and an equals sign, and value reads the
 * right-hand side. Every refusal goes through fail with the offending token and a Spanish message
 * naming what was expected.
 */
#include "outside/report/SelectionFormula.h"

#include "base/Text.h"

namespace qz::report {
namespace {

using Kind = FormulaToken::Kind;

class SelectionParser : private FormulaCursor {
public:
    explicit SelectionParser(const QString& formula) : FormulaCursor(formula) {}

    // An empty formula is refused before any condition is read. Conditions are kept in the order
    // written, so {A.X} = 1 AND {B.Y} = 'z' gives two entries, A.X first. A trailing AND makes
    // condition meet the End token and fail there.
    std::vector<SelectionCondition> run() {
        if (peek().kind == Kind::End) fail(peek(), QStringLiteral("la fórmula de selección está vacía"));
        std::vector<SelectionCondition> conditions;
        for (;;) {
            conditions.push_back(condition());
            const FormulaToken& t = take();
            if (t.kind == Kind::End) return conditions;
            if (t.kind != Kind::Word || !EqualsText(t.text, QStringLiteral("AND")))
                fail(t, QStringLiteral("se esperaba AND entre dos comparaciones"));
        }
    }

private:
    SelectionCondition condition() {
        const FormulaToken& field = take();
        if (field.kind != Kind::Field) fail(field, QStringLiteral("se esperaba un campo {TABLA.COLUMNA}"));
        const FormulaToken& equals = take();
        if (equals.kind != Kind::Symbol || equals.text != u"=")
            fail(equals, QStringLiteral("después de %1 se esperaba =").arg(field.field.braced()));
        return {field.field, value(field.field)};
    }

    Variant value(const FieldRef& field) {
        const FormulaToken& t = take();
        if (t.kind == Kind::End) fail(t, QStringLiteral("falta el valor de %1").arg(field.braced()));
        if (t.kind == Kind::Text) return Variant(t.text);
        if (t.kind == Kind::Number) return NumberValue(formula(), t, false);
        // A minus sign is taken only when a number follows at once, and the flag tells NumberValue
        // to make it negative.
        if (t.kind == Kind::Symbol && t.text == u"-" && peek().kind == Kind::Number)
            return NumberValue(formula(), take(), true);
        // NULL is matched in any case and becomes Variant::Null.
        if (t.kind == Kind::Word && EqualsText(t.text, QStringLiteral("NULL"))) return Variant::Null();
        fail(t, QStringLiteral("%1 no se compara con un texto entre comillas, un número o NULL").arg(field.braced()));
    }
};

}  // namespace

std::vector<SelectionCondition> ParseSelectionFormula(const QString& formula) {
    return SelectionParser(formula).run();
}

}  // namespace qz::report
