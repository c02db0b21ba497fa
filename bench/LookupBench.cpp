// A thousand-row lookup: the list dialog's load (statement, columns, rows into
// the model) and its reading alone (the statement through the database
// object, the rows read into texts) against the raw SQLite C API reading the
// same rows into texts, and what the user does on it: positioning while
// typing, sorting by a header.

#include "bench/BenchApp.h"
#include "bench/SharedDatabase.h"
#include "db/DB_Dll.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/ModeloConsulta.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/DemoSchema.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using namespace qz;

constexpr int kArticulos = 1000;
// The statement the article mask gives, as the engine builds it.
const char* const kSentencia =
    "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
    "DESCRIPCION";
const char* const kSentenciaSqlite =
    "SELECT DESCRIPCION, IDARTICULO FROM MA_ARTICULOS WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION LIMIT 1000";

// A database of the project's schema with a thousand articles.
class BaseArticulos {
public:
    BaseArticulos() {
        bench::EnsureApplication();
        ruta_ = dir_.filePath(QStringLiteral("articulos.db"));
        ado::CreateEmbeddedDatabaseFile(ruta_);
        auto conexion = std::make_shared<ado::Connection>();
        conexion->Open(demo::EmbeddedConnectionString(ruta_));
        for (const QString& sentencia : demo::DemoSchemaStatements()) conexion->Execute(sentencia);
        conexion->BeginTrans();
        for (int i = 0; i < kArticulos; ++i)
            conexion->Execute(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) "
                                             "VALUES ('A%1', 'ARTICULO %2', 0)")
                                  .arg(i)
                                  .arg((i * 7919) % kArticulos, 4, 10, QLatin1Char('0')));
        conexion->CommitTrans();
        conexion->Close();
    }
    const QString& ruta() const { return ruta_; }
    // The shared database object on these articles, whatever ran before.
    void usa() const { bench::UseSharedDatabase(ruta_, dir_.path()); }

private:
    QTemporaryDir dir_;
    QString ruta_;
};

BaseArticulos& Base() {
    static BaseArticulos base;
    return base;
}

// Loads the dialog; false, with the benchmark failed, when rows are missing.
bool Carga(Lib_FrmCons3& dialogo, benchmark::State& state) {
    dialogo.sql = QString::fromLatin1(kSentencia);
    dialogo.Form_Load();
    if (dialogo.modelo().rowCount() == kArticulos) return true;
    state.SkipWithError("rows missing");
    return false;
}

void BM_ListaConsulta_Carga(benchmark::State& state) {
    Base().usa();
    for (auto _ : state) {
        Lib_FrmCons3 dialogo;
        if (!Carga(dialogo, state)) break;
        benchmark::DoNotOptimize(dialogo.modelo().rowCount());
    }
}
BENCHMARK(BM_ListaConsulta_Carga)->Unit(benchmark::kMillisecond);

// The dialog's reading alone: the same statement through the database
// object, every row's columns read into texts.
void BM_ListaConsulta_Lectura(benchmark::State& state) {
    Base().usa();
    DB_Dll& db = gDB();
    const QString sentencia = QString::fromLatin1(kSentencia);
    auto rs = std::make_shared<ado::Recordset>();
    for (auto _ : state) {
        db.AbrirRecordset(sentencia, rs, {}, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        std::vector<QStringList> filas;
        for (; !rs->EOF_(); rs->MoveNext())
            filas.push_back({CStr(rs->Fields(0).Value()), CStr(rs->Fields(1).Value())});
        db.CierraRecordset(rs);
        benchmark::DoNotOptimize(filas.size());
        if (filas.size() != kArticulos) {
            state.SkipWithError("rows missing");
            break;
        }
    }
}
BENCHMARK(BM_ListaConsulta_Lectura)->Unit(benchmark::kMillisecond);

void BM_ListaConsulta_Raw(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(qPrintable(Base().ruta()), &db, SQLITE_OPEN_READONLY, nullptr);
    sql::RegisterSqliteExtensions(db);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kSentenciaSqlite, -1, &st, nullptr);
        std::vector<QStringList> filas;
        while (sqlite3_step(st) == SQLITE_ROW)
            filas.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(filas.size());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_ListaConsulta_Raw)->Unit(benchmark::kMillisecond);

// Typing a description that is near the end of the list, one letter at a time.
void BM_ListaConsulta_Posiciona(benchmark::State& state) {
    Base().usa();
    Lib_FrmCons3 dialogo;
    if (!Carga(dialogo, state)) return;
    const QString texto = QStringLiteral("ARTICULO 0998");
    for (auto _ : state) {
        for (int n = 1; n <= texto.size(); ++n) dialogo.CmbSearch[0]->setText(texto.left(n));
        benchmark::DoNotOptimize(dialogo.filaSeleccionada());
        dialogo.CmbSearch[0]->clear();
    }
}
BENCHMARK(BM_ListaConsulta_Posiciona)->Unit(benchmark::kMicrosecond);

void BM_ListaConsulta_Ordena(benchmark::State& state) {
    Base().usa();
    Lib_FrmCons3 dialogo;
    if (!Carga(dialogo, state)) return;
    for (auto _ : state) dialogo.ListView1_ColumnClick(1);
}
BENCHMARK(BM_ListaConsulta_Ordena)->Unit(benchmark::kMicrosecond);

}  // namespace
