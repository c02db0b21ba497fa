// The report engine's formulas: a record-selection formula, then a report
// formula ("NAME = expression") as a caller hands them to a run of the entry
// report. A selection is read or refused with the engine's formula error;
// one it reads becomes a statement that only reads, its values bound, never
// written into the text. A formula is read or refused, and evaluates on a
// row of the report without failing in any other way.

#include "base/VbError.h"
#include "fuzz/FuzzSqlite.h"
#include "fuzz/FuzzSupport.h"
#include "outside/report/ReportData.h"
#include "outside/report/ReportDefinition.h"
#include "outside/report/ReportErrors.h"
#include "outside/report/ReportExpression.h"
#include "outside/report/SelectionFormula.h"

#include <QDateTime>

#include <sqlite3.h>

using namespace qz;
using namespace qz::report;

namespace {

const ReportDefinition& asientos() {
    static const ReportDefinition def =
        ReadReportDefinition(QStringLiteral(QZ_SOURCE_DIR) + QStringLiteral("/Reportes/Asientos.qzr"));
    return def;
}

void compruebaSeleccion(const QString& formula) {
    ReportQuery consulta;
    try {
        consulta = BuildReportQuery(asientos(), ParseSelectionFormula(formula));
    } catch (const VbError& e) {
        if (e.number != kErrReportFormula) fuzz::Falla("a selection fails with another error", e.description);
        return;
    }
    sqlite3* db = fuzz::AbreDemo();
    const QString traducida = sql::TranslateToSqlite(consulta.sql, fuzz::ContenidoColumnaDemo);
    // A column the table lacks does not prepare: the engine reports that as
    // a data error of the run.
    fuzz::CompruebaLecturaUnica(db, traducida, static_cast<int>(consulta.values.size()), formula);
    fuzz::DeshaceDemo(db);
}

void compruebaFormula(const QString& texto) {
    NamedFormula formula;
    try {
        formula = ParseNamedFormula(texto);
    } catch (const VbError& e) {
        if (e.number != kErrReportFormula) fuzz::Falla("a formula fails with another error", e.description);
        return;
    }
    ReportRows filas;
    filas.columns = {{QStringLiteral("MV_ASIENTOS"), QStringLiteral("Importe")},
                     {QStringLiteral("MV_ASIENTOS"), QStringLiteral("TC")}};
    filas.index.insert(QStringLiteral("MV_ASIENTOS.IMPORTE"), 0);
    filas.index.insert(QStringLiteral("MV_ASIENTOS.TC"), 1);
    filas.rows = {{Variant(Currency::fromRaw(12345678)), Variant(QStringLiteral("RMCJ"))},
                  {Variant::Null(), Variant(QStringLiteral(" "))}};
    QHash<QString, Expression> formulas;
    formulas.insert(formula.name.toUpper(), formula.expression);
    formulas.insert(QStringLiteral("EMPRESA"), Expression::Parse(QStringLiteral("'DEMO'")));
    const QStringList parametros{QStringLiteral("1"), QStringLiteral("x")};
    for (int fila = -1; fila < 2; ++fila) {
        Scope scope;
        scope.rows = &filas;
        scope.row = fila;
        scope.formulas = &formulas;
        scope.parameters = &parametros;
        scope.page = 1;
        scope.pages = 1;
        scope.now = QDateTime(QDate(2026, 3, 14), QTime(12, 0));
        try {
            DisplayText(formula.expression.Evaluate(scope));
        } catch (const VbError& e) {
            if (e.number != kErrReportFormula) fuzz::Falla("a formula evaluates with another error", e.description);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    asientos();
    fuzz::DeshaceDemo(fuzz::AbreDemo());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList partes = fuzz::Partes(data, size, 2);
    compruebaSeleccion(partes[0]);
    compruebaFormula(partes[1]);
    return 0;
}
