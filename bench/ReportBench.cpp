// The witness print of a saved transfer: reading a four-row entry of the demo
// database, laying out the 80 mm roll and writing it as a PDF, against the
// raw SQLite C API reading the same rows.

#include "base/ProgramFolder.h"
#include "bench/BenchApp.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/report/ReportEngine.h"
#include "outside/report/ReportOutput.h"

#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace qz;

// Folder of the report definitions, fixed at build time by joining the source directory macro to
// the literal.
const QString kReports = QStringLiteral(QZ_SOURCE_DIR "/Reportes");
// Picks one entry by period, voucher type, branch, number, letter, operating month and entry
// number; the raw benchmark's WHERE clause tests the same seven fields, so both read the same four
// rows.
const char* const kSelection =
    "{MV_ASIENTOS.PERIODO} = '5' AND {MV_ASIENTOS.TC} = 'RMCJ' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
    "{MV_ASIENTOS.NUMERO} = '00000002' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 11 AND "
    "{MV_ASIENTOS.NUMERO ASIENTO} = 10";

// Points the program folder at a temporary directory and builds the demo database there; `folder`
// is declared before `path`, so it exists before the constructor body uses `folder.path()`.
struct DemoFolder {
    DemoFolder() {
        SetProgramFolderForTest(folder.path());
        path = folder.filePath(QStringLiteral("DEMO.db"));
        demo::CreateDemoDatabase(path, QDate(2026, 3, 14),
                                 [](const QString& p) { return FuncionesGenerales().CodificaTexto(p); });
    }
    QTemporaryDir folder;
    QString path;
};

// The function-local static builds the demo database once, on first use by either benchmark, and
// both benchmarks share it afterwards.
DemoFolder& Demo() {
    static DemoFolder demo;
    return demo;
}

void BM_EntryWitness_Pdf(benchmark::State& state) {
    bench::EnsureApplication();
    // Reset on every run because the folder is process-wide and another benchmark may have changed
    // it since the database was built.
    SetProgramFolderForTest(Demo().folder.path());  // whatever another benchmark set
    // The connection is opened outside the loop, so the timing covers only preparing the report
    // and writing the PDF.
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(demo::EmbeddedConnectionString(Demo().path));
    report::ReportRequest request;
    request.folder = kReports;
    request.name = QStringLiteral("Asientos_80mm");
    request.selection = QString::fromLatin1(kSelection);
    request.formulas = {QStringLiteral("EMPRESA = 'DISTRIBUIDORA DEL PLATA S.R.L.'"),
                        QStringLiteral("ENQUEMONEDA = '1'")};
    const QString pdf = Demo().folder.filePath(QStringLiteral("testigo.pdf"));
    // Each iteration prepares the report again and overwrites the same PDF file.
    for (auto _ : state) report::WritePdf(report::PrepareReport(request, cn), pdf);
}
BENCHMARK(BM_EntryWitness_Pdf)->Unit(benchmark::kMillisecond);

void BM_EntryWitness_RawRows(benchmark::State& state) {
    sqlite3* db = nullptr;
    // Calling Demo() builds the database if this benchmark runs first. sqlite3_open sets `db` even
    // on failure.
    if (sqlite3_open(qPrintable(Demo().path), &db) != SQLITE_OK) throw std::runtime_error("open");
    sql::RegisterSqliteExtensions(db);
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the loop; ORDER BY Secuencia returns the rows in their saved order.
    if (sqlite3_prepare_v2(db,
                           "SELECT a.Cuenta, c.DESCRIPCION, a.IdCajas, a.[DEBE-HABER], a.Importe FROM MV_ASIENTOS a "
                           "LEFT JOIN MA_CUENTAS c ON c.CODIGO = a.Cuenta WHERE a.Periodo = 5 AND a.TC = 'RMCJ' AND "
                           "a.Sucursal = '0001' AND a.Numero = '00000002' AND a.letra = 'X' AND a.MES_OPERATIVO = 11 "
                           "AND a.[NUMERO ASIENTO] = 10 ORDER BY a.Secuencia",
                           -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (auto _ : state) {
        int rows = 0;
        // Only the description column is fetched on each row, and the rows are counted.
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            ++rows;
        }
        // Rewinds the statement so the next iteration reads from the first row again.
        sqlite3_reset(st);
        // Any count other than four marks the run as failed rather than timing an empty or wrong
        // read.
        if (rows != 4) state.SkipWithError("the demo entry is not where the bench expects it");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_EntryWitness_RawRows)->Unit(benchmark::kMillisecond);

}  // namespace
