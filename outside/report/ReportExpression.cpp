/*
 * Parses report expressions into a tree of shared, read-only nodes and evaluates them against a
 * Scope of rows, formulas, page numbers and parameters. ExpressionParser reads the tokens by
 * recursive descent. A comparison is at most one = or <> between two concatenations, and a
 * concatenation is one or more primaries joined by &. Evaluator walks the tree on each call,
 * reaching named formulas through the scope with a depth count and summing over every row for
 * Suma. Evaluate turns conversion failures into formula errors that quote the expression.
 */
#include "outside/report/ReportExpression.h"

#include "base/CurrencyText.h"
#include "base/DateText.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "outside/report/ReportErrors.h"

#include <QLocale>

#include <functional>

namespace qz::report {

namespace {

using Kind = FormulaToken::Kind;

enum class Op { Literal, Field, Formula, Equal, NotEqual, Concat, Call };

enum class Function { Si, Suma, Dinero, Fecha, FechaHora, Recorta, Texto, Pagina, Paginas, Ahora, Parametro };

struct FunctionInfo {
    const char* name;
    Function function;
    int minArgs;
    int maxArgs;
};

// Names are matched through EqualsText. The two counts are the fewest and most arguments, checked
// after the whole call is read; for example, Si takes two or three.
constexpr FunctionInfo kFunctions[] = {
    {"Si", Function::Si, 2, 3},           {"Suma", Function::Suma, 1, 1},
    {"Dinero", Function::Dinero, 1, 2},   {"Fecha", Function::Fecha, 1, 1},
    {"FechaHora", Function::FechaHora, 1, 1}, {"Recorta", Function::Recorta, 1, 1},
    {"Texto", Function::Texto, 1, 1},     {"Pagina", Function::Pagina, 0, 0},
    {"Paginas", Function::Paginas, 0, 0}, {"Ahora", Function::Ahora, 0, 0},
    {"Parametro", Function::Parametro, 1, 1},
};

// Formulas may use one another; a chain this deep can only be a loop.
constexpr int kMaxFormulaDepth = 32;
// Parentheses and calls nest no deeper than this: a text that tries to is
// refused rather than allowed to exhaust the stack.
constexpr int kMaxNesting = 64;

}  // namespace

// args holds a comparison's two operands, a concatenation's parts or a call's arguments, in
// written order.
struct Expression::Node {
    Op op = Op::Literal;
    Variant value;  // Literal
    FieldRef field;  // Field
    QString name;    // Formula (upper case)
    Function function = Function::Si;  // Call
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;

class ExpressionParser : private FormulaCursor {
public:
    explicit ExpressionParser(const QString& text) : FormulaCursor(text) {}

    // The whole text must be one expression. An empty text fails, and so do tokens left over after
    // the expression, e.g. «1 2» fails at «2».
    NodePtr run() {
        if (peek().kind == Kind::End) fail(peek(), QStringLiteral("la expresión está vacía"));
        NodePtr root = comparison();
        if (peek().kind != Kind::End) fail(peek(), QStringLiteral("sobra «%1»").arg(tokenText(peek())));
        return root;
    }

private:
    NodePtr comparison() {
        // nesting_ counts open comparison levels, and every parenthesis and call argument opens
        // one, so deeply nested text fails before the stack runs out.
        if (++nesting_ > kMaxNesting) fail(peek(), QStringLiteral("la expresión anida demasiados paréntesis"));
        NodePtr node = concatenation();
        // Only one comparison is allowed per level. In «a = b = c», the second = is left over and
        // run() refuses it; parentheses allow more.
        if (isSymbol(u"=") || isSymbol(u"<>")) {
            auto compare = std::make_shared<Expression::Node>();
            compare->op = take().text == u"=" ? Op::Equal : Op::NotEqual;
            compare->args = {node, concatenation()};
            node = compare;
        }
        --nesting_;
        return node;
    }

    // One node for the whole chain a & b & c, so that a long chain does not
    // nest.
    NodePtr concatenation() {
        NodePtr first = primary();
        if (!isSymbol(u"&")) return first;
        auto node = std::make_shared<Expression::Node>();
        node->op = Op::Concat;
        node->args.push_back(first);
        while (isSymbol(u"&")) {
            take();
            node->args.push_back(primary());
        }
        return node;
    }

    NodePtr primary() {
        const FormulaToken& t = take();
        auto node = std::make_shared<Expression::Node>();
        switch (t.kind) {
        case Kind::Text: node->value = Variant(t.text); return node;
        case Kind::Number: node->value = NumberValue(formula(), t, false); return node;
        case Kind::Field:
            node->op = Op::Field;
            node->field = t.field;
            return node;
        case Kind::Formula:
            node->op = Op::Formula;
            node->name = t.text.toUpper();
            return node;
        case Kind::Word: return word(t, node);
        case Kind::Symbol:
            // A minus counts only right before a number, where it makes a negative literal;
            // «-{T.C}» is refused.
            if (t.text == u"-" && peek().kind == Kind::Number) {
                node->value = NumberValue(formula(), take(), true);
                return node;
            }
            if (t.text == u"(") {
                NodePtr inner = comparison();
                expect(u")");
                return inner;
            }
            break;
        case Kind::End: fail(t, QStringLiteral("la expresión termina antes de tiempo"));
        }
        fail(t, QStringLiteral("no se esperaba «%1»").arg(tokenText(t)));
    }

    NodePtr word(const FormulaToken& t, std::shared_ptr<Expression::Node>& node) {
        // NULL is a word, not a function, and gives a Null literal.
        if (EqualsText(t.text, QStringLiteral("NULL"))) {
            node->value = Variant::Null();
            return node;
        }
        const FunctionInfo* info = nullptr;
        for (const FunctionInfo& f : kFunctions)
            if (EqualsText(t.text, QString::fromLatin1(f.name))) info = &f;
        if (!info) fail(t, QStringLiteral("«%1» no es una función conocida").arg(t.text));
        node->op = Op::Call;
        node->function = info->function;
        expect(u"(");
        if (!isSymbol(u")")) {
            node->args.push_back(comparison());
            while (isSymbol(u",")) {
                take();
                node->args.push_back(comparison());
            }
        }
        expect(u")");
        const int count = static_cast<int>(node->args.size());
        if (count < info->minArgs || count > info->maxArgs)
            fail(t, QStringLiteral("%1 recibe %2 datos").arg(QString::fromLatin1(info->name)).arg(count));
        return node;
    }

    void expect(QStringView symbol) {
        const FormulaToken& t = take();
        if (t.kind != Kind::Symbol || t.text != symbol)
            fail(t, QStringLiteral("se esperaba «%1»").arg(symbol.toString()));
    }

    bool isSymbol(QStringView symbol) const { return peek().kind == Kind::Symbol && peek().text == symbol; }

    static QString tokenText(const FormulaToken& t) {
        switch (t.kind) {
        case Kind::Field: return t.field.braced();
        case Kind::Text: return u'\'' + t.text + u'\'';
        case Kind::Formula: return u'@' + t.text;
        case Kind::End: return QStringLiteral("fin");
        default: return t.text;
        }
    }

    int nesting_ = 0;
};

// Booleans count as numbers so that comparisons with them go through Currency.
bool IsNumberKind(const Variant& v) {
    switch (v.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Boolean: return true;
    default: return false;
    }
}

// Null never matches, not even Null, so «{T.C} = NULL» is false and «<> NULL» is true. When either
// side has a numeric type and both are numeric, they compare as Currency, e.g. 5 and «5.00» are
// equal. Otherwise both become text with trailing spaces trimmed and compare through EqualsText.
bool SameValue(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return false;
    if ((IsNumberKind(a) || IsNumberKind(b)) && IsNumeric(a) && IsNumeric(b)) return CCur(a) == CCur(b);
    return EqualsText(VbRTrim(CStr(a)), VbRTrim(CStr(b)));
}

// Null and Empty are false, and numbers are true when not 0. Other values go through CBool, and
// Evaluate reports a failure there as a formula error.
bool IsTrue(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return false;
    if (v.type() == VarType::Boolean) return v.asBoolean();
    if (IsNumeric(v)) return CDbl(v) != 0;
    return CBool(v);
}

QString TextOf(const Variant& v) { return v.isNull() || v.isEmpty() ? QString() : CStr(v); }

// The date comes from FormatDmy, with « hh:mm» appended when asked.
QString MomentText(const QDateTime& moment, bool withTime) {
    return withTime ? FormatDmy(moment.date()) + moment.toString(QStringLiteral(" hh:mm")) : FormatDmy(moment.date());
}

class Evaluator {
public:
    explicit Evaluator(const Scope& scope) : scope_(scope) {}

    Variant eval(const Expression::Node& n) const {
        switch (n.op) {
        case Op::Literal: return n.value;
        case Op::Field: return field(n.field);
        case Op::Formula: return formula(n.name);
        case Op::Equal: return Variant(SameValue(eval(*n.args[0]), eval(*n.args[1])));
        case Op::NotEqual: return Variant(!SameValue(eval(*n.args[0]), eval(*n.args[1])));
        case Op::Concat: return concat(n);
        case Op::Call: return call(n);
        }
        return {};
    }

private:
    Variant field(const FieldRef& ref) const {
        // Without rows, or outside them (row < 0 or past the end), a field is Null rather than an
        // error.
        if (!scope_.rows || scope_.row < 0 || scope_.row >= scope_.rows->size()) return Variant::Null();
        const auto it = scope_.rows->index.constFind(ref.key());
        // A field the rows' index lacks raises an error instead of reading as Null.
        if (it == scope_.rows->index.constEnd())
            RaiseReportError(kErrReportFormula, QStringLiteral("El campo %1 no se leyó para el reporte.").arg(ref.braced()));
        return scope_.rows->rows[static_cast<size_t>(scope_.row)][static_cast<size_t>(it.value())];
    }

    Variant formula(const QString& name) const {
        const Expression* found = nullptr;
        if (scope_.formulas) {
            const auto it = scope_.formulas->constFind(name);
            if (it != scope_.formulas->constEnd()) found = &it.value();
        }
        if (!found) RaiseReportError(kErrReportFormula, QStringLiteral("La fórmula @%1 no existe en el reporte.").arg(name));
        // Depth grows by one for each formula entered, so any cycle, e.g. @A using @B using @A,
        // stops at 32 levels. A deep chain without a cycle is reported the same way.
        if (scope_.depth >= kMaxFormulaDepth)
            RaiseReportError(kErrReportFormula, QStringLiteral("La fórmula @%1 se usa a sí misma.").arg(name));
        Scope inner = scope_;
        ++inner.depth;
        return found->Evaluate(inner);
    }

    Variant call(const Expression::Node& n) const {
        const auto arg = [&](size_t i) { return eval(*n.args[i]); };
        switch (n.function) {
        case Function::Si:
            // Only the chosen branch is evaluated; without a third argument, a false condition
            // gives Null.
            if (IsTrue(arg(0))) return arg(1);
            return n.args.size() > 2 ? arg(2) : Variant::Null();
        case Function::Suma: return sum(*n.args[0]);
        // Decimals default to 2; money() enforces the 0–4 range.
        case Function::Dinero: return money(arg(0), n.args.size() > 1 ? CInt(arg(1)) : 2);
        case Function::Fecha: return dateText(arg(0), false);
        case Function::FechaHora: return dateText(arg(0), true);
        case Function::Recorta: return Variant(VbTrim(TextOf(arg(0))));
        case Function::Texto: return Variant(TextOf(arg(0)));
        case Function::Pagina: return Variant(static_cast<int32_t>(scope_.page));
        case Function::Paginas: return Variant(static_cast<int32_t>(scope_.pages));
        case Function::Ahora: return Variant(scope_.now);
        case Function::Parametro: {
            const int i = CInt(arg(0));
            // Parameters are numbered from 0. An index outside the list, or no list at all, yields
            // an empty text rather than an error.
            if (!scope_.parameters || i < 0 || i >= scope_.parameters->size()) return Variant(QString());
            return Variant(scope_.parameters->at(i));
        }
        }
        return {};
    }

    // As VB's &: Null only when every part is Null.
    Variant concat(const Expression::Node& n) const {
        QString joined;
        bool allNull = true;
        for (const auto& part : n.args) {
            const Variant v = eval(*part);
            // For example, Null & 'a' gives «a», while Null & Null gives Null.
            allNull = allNull && v.isNull();
            joined += TextOf(v);
        }
        return allNull ? Variant::Null() : Variant(joined);
    }

    // Evaluates the term once for each of the scope's rows through a copied scope, skipping Null
    // and Empty, and adds in Currency; with no rows the result is 0.
    Variant sum(const Expression::Node& term) const {
        Currency total;
        if (!scope_.rows) return Variant(total);
        Scope each = scope_;
        for (each.row = 0; each.row < scope_.rows->size(); ++each.row) {
            const Variant v = Evaluator(each).eval(term);
            if (!v.isNull() && !v.isEmpty()) total += CCur(v);
        }
        return Variant(total);
    }

    static Variant money(const Variant& v, int decimals) {
        // A Null amount prints as empty text before the decimals are checked.
        if (v.isNull() || v.isEmpty()) return Variant(QString());
        if (decimals < 0 || decimals > 4)
            RaiseReportError(kErrReportFormula, QStringLiteral("Dinero muestra de 0 a 4 decimales, no %1.").arg(decimals));
        // The amount is rounded to the decimals before it is formatted in the current locale.
        return Variant(CurrencyText(CCur(v).round(decimals), decimals, true, QLocale()));
    }

    static Variant dateText(const Variant& v, bool withTime) {
        if (v.isNull() || v.isEmpty()) return Variant(QString());
        return Variant(MomentText(CDate(v), withTime));
    }

    const Scope& scope_;
};

// Fields come out in tree order, repeats included; the query builder removes the repeats.
void Collect(const Expression::Node& n, std::vector<FieldRef>& fields) {
    if (n.op == Op::Field) fields.push_back(n.field);
    for (const auto& a : n.args) Collect(*a, fields);
}

}  // namespace

Expression Expression::Parse(const QString& text) {
    Expression e;
    e.root_ = ExpressionParser(text).run();
    e.text_ = text;
    return e;
}

Variant Expression::Evaluate(const Scope& scope) const {
    // An Expression that was never parsed has no tree and evaluates to Empty.
    if (!root_) return {};
    try {
        return Evaluator(scope).eval(*root_);
    } catch (const VbError& error) {
        // Errors the engine raised itself, checked by their source, pass through unchanged, so a
        // nested formula's message is not wrapped twice.
        if (error.source == ReportErrorSource()) throw;
        // A conversion that failed on a row's value: say where.
        RaiseReportError(kErrReportFormula,
                         QStringLiteral("La expresión %1 no se puede calcular: %2").arg(text_, error.description));
    }
}

void Expression::CollectFields(std::vector<FieldRef>& fields) const {
    if (root_) Collect(*root_, fields);
}

NamedFormula ParseNamedFormula(const QString& text) {
    const std::vector<FormulaToken> tokens = TokenizeFormula(text);
    // The text needs a word, an '=' and at least one more token, with End counting as one, e.g.
    // «TOTAL = {V.IMPORTE}».
    if (tokens.size() < 3 || tokens[0].kind != Kind::Word || tokens[1].kind != Kind::Symbol || tokens[1].text != u"=")
        RaiseFormulaError(text, 1, QStringLiteral("una fórmula del reporte se escribe NOMBRE = expresión"));
    // Positions are 1-based, so mid(position - 1) keeps the text from the expression's first token
    // onward.
    return {tokens[0].text.toUpper(), Expression::Parse(text.mid(tokens[2].position - 1))};
}

QString DisplayText(const Variant& value) {
    if (value.type() == VarType::Date) {
        const QDateTime moment = value.asDate();
        // A moment at exactly 00:00 prints as the date alone; any other time adds hh:mm.
        return MomentText(moment, moment.time() != QTime(0, 0));
    }
    return TextOf(value);
}

}  // namespace qz::report
