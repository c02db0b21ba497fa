/*
 * Tests the two small languages reports use. Selection formulas accept only {TABLA.COLUMNA} =
 * value comparisons joined by AND. Report expressions are evaluated against a row set. Conditions
 * turns parsed selections into a compact string so accepted cases compare as text. SampleRows
 * gives two entry lines for the expression table, which is evaluated on page 2 of 3 under the C
 * locale.
 */
#include "outside/report/ReportErrors.h"
#include "outside/report/ReportExpression.h"
#include "outside/report/SelectionFormula.h"
#include "tests/outside/QtPrinters.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

namespace qz::report {
namespace {

QString Conditions(const QString& formula) {
    QStringList out;
    for (const SelectionCondition& c : ParseSelectionFormula(formula)) {
        // Strings are wrapped in apostrophes without escaping, NULL is spelled out, and numbers go
        // through CStr. So 12.50 shows as 12.5, and 'D''Angelo' shows as 'D'Angelo'.
        const QString value = c.value.isNull() ? QStringLiteral("NULL")
                              : c.value.type() == VarType::String ? u'\'' + c.value.asString() + u'\''
                                                                  : CStr(c.value);
        out << c.field.table + u'.' + c.field.column + u'=' + value;
    }
    return out.join(QStringLiteral(" | "));
}

struct SelectionCase {
    const char* name;
    const char* formula;
    const char* conditions;
};
// In the last case ''' opens a string that starts with an apostrophe, so OR 1=1 -- stays part of
// the value up to the closing quote.
const SelectionCase kAccepted[] = {
    {"long form of an entry",
     "{MV_ASIENTOS.PERIODO} = '1' AND {MV_ASIENTOS.TC} = 'RMCJ' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
     "{MV_ASIENTOS.NUMERO} = '00000012' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 5 AND "
     "{MV_ASIENTOS.NUMERO ASIENTO} = 12",
     "MV_ASIENTOS.PERIODO='1' | MV_ASIENTOS.TC='RMCJ' | MV_ASIENTOS.SUCURSAL='0001' | MV_ASIENTOS.NUMERO='00000012' | "
     "MV_ASIENTOS.LETRA='X' | MV_ASIENTOS.MES_OPERATIVO=5 | MV_ASIENTOS.NUMERO ASIENTO=12"},
    {"doubled apostrophe is one", "{T.C} = 'D''Angelo'", "T.C='D'Angelo'"},
    {"double quotes and any case of AND", "{T.A} = \"x\" and {T.B} = 'y'", "T.A='x' | T.B='y'"},
    {"negative and decimal numbers", "{T.A} = -3 AND {T.B} = 12.50", "T.A=-3 | T.B=12.5"},
    {"NULL", "{T.A} = NULL", "T.A=NULL"},
    {"hyphen in a column", "{MV_ASIENTOS.DEBE-HABER} = 'D'", "MV_ASIENTOS.DEBE-HABER='D'"},
    {"text that looks like SQL stays a value", "{T.A} = ''' OR 1=1 --'", "T.A='' OR 1=1 --'"},
};

TEST(SelectionFormula, ReadsComparisonsJoinedByAnd) {
    for (const auto& c : kAccepted) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Conditions(QString::fromUtf8(c.formula)), QString::fromUtf8(c.conditions));
    }
}

struct RefusedCase {
    const char* name;
    const char* formula;
    const char* explains;
};
// Each `explains` fragment is the reason that must appear after the fixed prefix checked below.
const RefusedCase kRefused[] = {
    {"empty", "  ", "vacía"},
    {"no value after the last equals sign", "{T.A} = 'x' AND {MV_ASIENTOS.NUMERO ASIENTO} = ",
     "falta el valor de {MV_ASIENTOS.NUMERO ASIENTO}"},
    {"OR", "{T.A} = 'x' OR 1 = 1", "se esperaba AND"},
    {"statement after a value", "{T.A} = 'x'; DROP TABLE MV_ASIENTOS", "«;»"},
    {"comparison other than equals", "{T.A} > 3", "«>»"},
    {"bracket in a column name", "{T.A] = 1 OR [B} = 1", "{TABLA.COLUMNA}"},
    {"field without table", "{NUMERO} = 1", "{TABLA.COLUMNA}"},
    {"unclosed text", "{T.A} = 'x", "comilla de cierre"},
    {"unclosed field", "{T.A = 1", "llave de cierre"},
    {"a field as the value", "{T.A} = {T.B}", "no se compara"},
    {"function", "{T.A} = Date(2026, 3, 14)", "no se compara"},
    {"glued number", "{T.A} = 12abc", "número"},
};

TEST(SelectionFormula, RefusesAnythingElseSayingWhy) {
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.name);
        const VbError e = RaisedBy([&] { ParseSelectionFormula(QString::fromUtf8(c.formula)); });
        EXPECT_EQ(e.number, kErrReportFormula);
        EXPECT_EQ(e.source, ReportErrorSource());
        EXPECT_TRUE(e.description.contains(QString::fromUtf8(c.explains))) << e.description.toStdString();
        EXPECT_TRUE(e.description.startsWith(QStringLiteral("La fórmula no se puede leer"))) << e.description.toStdString();
    }
}

// Rows for the expression table: two entry lines.
ReportRows SampleRows() {
    ReportRows rows;
    rows.columns = {{"MV_ASIENTOS", "DEBE-HABER"}, {"MV_ASIENTOS", "Importe"}, {"MV_ASIENTOS", "Fecha"},
                    {"MV_ASIENTOS", "Moneda"}};
    // Index keys come from each column's key(), in column order 0 to 3.
    for (int i = 0; i < 4; ++i) rows.index.insert(rows.columns[static_cast<size_t>(i)].key(), i);
    // Row 0 has a date-time with a time of day. Row 1 has a bare date and a Null Moneda. The raw
    // 12345678 prints as 1,234.5678 at four decimals, so raw amounts count ten-thousandths.
    rows.rows = {{Variant("D"), Variant(Currency::fromRaw(12345678)), Variant(QDateTime(QDate(2026, 3, 14), QTime(19, 30))),
                  Variant(int32_t{1})},
                 {Variant("H"), Variant(Currency::fromRaw(12345678)), Variant(QDate(2026, 3, 14)), Variant::Null()}};
    return rows;
}

struct ExpressionCase {
    const char* name;
    const char* expression;
    int row;
    const char* shown;
};
// Suma(@DEBE) adds every row whatever the current one: row 0 is D and gives its Importe, row 1 is
// H and gives 0, for 1,234.57 at two decimals. Parametro(5) falls past the one-element list and
// shows empty.
const ExpressionCase kExpressions[] = {
    {"text joined with a field", "'Lado ' & {MV_ASIENTOS.DEBE-HABER}", 0, "Lado D"},
    {"condition on a text ignores case", "Si({MV_ASIENTOS.DEBE-HABER} = 'd', 'debe', 'haber')", 0, "debe"},
    {"condition without else", "Si({MV_ASIENTOS.DEBE-HABER} = 'D', 'debe')", 1, ""},
    {"number against a quoted number", "Si({MV_ASIENTOS.Moneda} <> @ENQUEMONEDA, 'otra', 'local')", 0, "local"},
    {"Null is never equal", "Si({MV_ASIENTOS.Moneda} = NULL, 'si', 'no')", 1, "no"},
    {"money with two decimals and thousands", "Dinero({MV_ASIENTOS.Importe})", 0, "1,234.57"},
    {"money with four decimals", "Dinero({MV_ASIENTOS.Importe}, 4)", 0, "1,234.5678"},
    {"money rounds half to even", "Dinero(0.125)", 0, "0.12"},
    {"sum over every row, from any row", "Dinero(Suma(@DEBE))", 1, "1,234.57"},
    {"date", "Fecha({MV_ASIENTOS.Fecha})", 0, "14/03/2026"},
    {"date and time", "FechaHora({MV_ASIENTOS.Fecha})", 0, "14/03/2026 19:30"},
    {"a date field shows its time only when it has one", "{MV_ASIENTOS.Fecha}", 1, "14/03/2026"},
    {"trim and parentheses", "(Recorta('  x  ') & '|')", 0, "x|"},
    {"page numbers", "'Página ' & Pagina() & ' de ' & Paginas()", 0, "Página 2 de 3"},
    {"parameter past the end", "Parametro(5)", 0, ""},
    {"formula", "@EMPRESA", 0, "D'Angelo S.A."},
};

TEST(ReportExpression, EvaluatesOnTheCurrentRow) {
    const ReportRows rows = SampleRows();
    QHash<QString, Expression> formulas;
    // DEBE, ENQUEMONEDA and EMPRESA are the named formulas the cases reach through @.
    formulas.insert("DEBE", Expression::Parse("Si({MV_ASIENTOS.DEBE-HABER} = 'D', {MV_ASIENTOS.Importe}, 0)"));
    formulas.insert("ENQUEMONEDA", Expression::Parse("'1'"));
    formulas.insert(ParseNamedFormula("EMPRESA = 'D''Angelo S.A.'").name,
                    ParseNamedFormula("EMPRESA = 'D''Angelo S.A.'").expression);
    const QStringList parameters{QString()};
    const QLocale before;
    // Thousands and decimal separators follow the default locale, so C is set for the expected
    // strings and the previous default is restored afterwards.
    QLocale::setDefault(QLocale::c());
    for (const auto& c : kExpressions) {
        SCOPED_TRACE(c.name);
        Scope scope;
        scope.rows = &rows;
        scope.row = c.row;
        scope.formulas = &formulas;
        scope.parameters = &parameters;
        scope.page = 2;
        scope.pages = 3;
        EXPECT_EQ(DisplayText(Expression::Parse(QString::fromUtf8(c.expression)).Evaluate(scope)), QString::fromUtf8(c.shown));
    }
    QLocale::setDefault(before);
}

// A formula reaching itself through @A raises kErrReportFormula instead of recursing without end.
TEST(ReportExpression, FormulaThatUsesItselfIsStopped) {
    QHash<QString, Expression> formulas;
    formulas.insert("A", Expression::Parse("@A & 'x'"));
    Scope scope;
    scope.formulas = &formulas;
    const VbError e = RaisedBy([&] { Expression::Parse("@A").Evaluate(scope); });
    EXPECT_EQ(e.number, kErrReportFormula);
    EXPECT_TRUE(e.description.contains("se usa a sí misma")) << e.description.toStdString();
}

TEST(ReportExpression, UnknownFunctionOrWrongArgumentsAreRefusedWhenRead) {
    // An unknown function, a wrong number of arguments, a dangling operator and two values with
    // nothing between them all fail in Parse, before any row is seen.
    for (const char* text : {"Borrar({T.A})", "Si('x')", "Dinero()", "'a' &", "'a' 'b'", "Suma(1, 2)"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorOf([&] { Expression::Parse(QString::fromUtf8(text)); }), kErrReportFormula);
    }
}

}  // namespace
}  // namespace qz::report
