/*
 * Feeds thousands of random texts, built from fragments of report syntax, to the selection-formula
 * parser, the expression parser and evaluator, and the report-definition parser. Each call must
 * either return or throw a VbError whose number is on that reader's allowed list. A second test
 * checks that 100000 nested parentheses are refused with the formula error, and that a chain of
 * 100000 concatenations evaluates to the whole joined text.
 */
#include "outside/report/ReportDefinition.h"
#include "outside/report/ReportErrors.h"
#include "outside/report/ReportExpression.h"
#include "outside/report/SelectionFormula.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace qz::report {
namespace {

// Fragments mix field references, quotes, operators, keywords in both cases, function-like names,
// numbers and separators; the space is listed twice so it is drawn twice as often, and "ñ" brings
// in a non-ASCII UTF-8 character.
const char* const kPieces[] = {"{MV_ASIENTOS.TC}", "{T.NUMERO ASIENTO}", "{", "}", "'", "''", "\"", "=", "<>", "&",
                               "(", ")", ",", "-", "@", "@EMPRESA", "AND", "and", "NULL", "Si", "Suma", "Dinero",
                               "Fecha", "Pagina", "12", "3.5", " ", " ", "x", ".", ";", "[", "]", "\n", "|", "ñ"};

// Joins between 0 and `pieces` random fragments, so the empty text is among the inputs; the same
// generator state always yields the same text.
QString RandomText(std::mt19937& random, int pieces) {
    // The bounds are inclusive, hence the last index is size minus one.
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    QString text;
    for (int i = std::uniform_int_distribution<int>(0, pieces)(random); i > 0; --i)
        text += QString::fromUtf8(kPieces[pick(random)]);
    return text;
}

// Whatever the text, a reader answers with a value or with its own error.
template <class Read>
void ReadsOrRefuses(const QString& text, std::initializer_list<int32_t> allowed, Read read) {
    // Only VbError is caught, so any other exception escapes and fails the test; a normal return
    // counts as a pass.
    try {
        read();
    } catch (const VbError& e) {
        EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), e.number) != allowed.end())
            << e.number << " " << e.description.toStdString() << " for " << text.toStdString();
    }
}

TEST(ReportReaders, AnyTextIsReadOrRefusedCleanly) {
    // A fixed seed makes the 3000 texts the same on every run, so a failing text can be
    // reproduced.
    std::mt19937 random(17);
    // One row whose column MV_ASIENTOS.TC sits at index 0, so a random field reference to it
    // resolves during evaluation.
    ReportRows rows;
    rows.columns = {{"MV_ASIENTOS", "TC"}};
    rows.index.insert("MV_ASIENTOS.TC", 0);
    rows.rows = {{Variant("RMCJ")}};
    QHash<QString, Expression> formulas;
    // Gives @EMPRESA a formula to resolve to.
    formulas.insert("EMPRESA", Expression::Parse("'x'"));
    for (int i = 0; i < 3000; ++i) {
        const QString text = RandomText(random, 14);
        ReadsOrRefuses(text, {kErrReportFormula}, [&] { ParseSelectionFormula(text); });
        ReadsOrRefuses(text, {kErrReportFormula}, [&] {
            Scope scope;
            scope.rows = &rows;
            scope.row = 0;
            scope.formulas = &formulas;
            Expression::Parse(text).Evaluate(scope);
        });
        // The random text lands after the "|" of a detail text item, inside an otherwise valid
        // definition; a file error is allowed here as well as a formula error.
        const QString definition = QStringLiteral("[Datos]\nTabla = MV_ASIENTOS\n[Detalle]\nTexto = 0, 0, 10, 5 | ") + text;
        ReadsOrRefuses(text, {kErrReportFormula, kErrReportFile},
                       [&] { ParseReportDefinition(definition, QStringLiteral("Azar")); });
    }
}

TEST(ReportReaders, DeepNestingAndLongChainsDoNotExhaustTheStack) {
    const QString deep = QString(100000, u'(') + u'1' + QString(100000, u')');
    EXPECT_EQ(ErrorOf([&] { Expression::Parse(deep); }), kErrReportFormula);
    // Joining 100000 'a' literals with & makes 99999 operators; the result must keep all 100000
    // characters.
    QStringList parts(100000, QStringLiteral("'a'"));
    const Variant joined = Expression::Parse(parts.join(u'&')).Evaluate(Scope());
    EXPECT_EQ(joined.asString().size(), 100000);
}

}  // namespace
}  // namespace qz::report
