// One keystroke of the code search over a master table of 100,000 articles:
// the control's query road (rules, statement, bound pattern, our data layer,
// the list lines) against the raw SQLite C API running the same statement.

#include "controls/search/ConexionBusqueda.h"
#include "controls/search/ConsultaBusqueda.h"
#include "controls/search/ReglasBusqueda.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/DemoSchema.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using namespace qz;

constexpr int kArticulos = 100'000;

// What a cashier types: the first letter of a common word (many matches, the
// sort picks the first 100), and two word beginnings (few matches).
const char* const kTipeado[] = {"c", "torn hex"};

// Treats SQLITE_OK, SQLITE_DONE and SQLITE_ROW as success, so the result of sqlite3_step can be
// passed straight in; any other code throws with the connection's error message.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Descriptions made of a product, a shape, a size and a finish, as an
// ironmonger's list reads; written straight into the file.
void fillArticles(const QString& path) {
    // The array lengths of 12, 8 and 5 must match the `% 12`, `% 8` and `% 5` in the description
    // below, or the index runs past the array.
    static const char* const productos[] = {"TORNILLO", "TUERCA", "ARANDELA", "BULON", "CLAVO", "CANO",
                                            "CODO", "CUPLA", "MECHA", "CINTA", "CABLE", "CAJA"};
    static const char* const formas[] = {"HEXAGONAL", "PARKER", "AUTOPERFORANTE", "GALVANIZADO", "PLANO",
                                         "REDONDO", "DOBLE", "SIMPLE"};
    static const char* const acabados[] = {"ZINCADO", "NEGRO", "BRONCE", "INOXIDABLE", "PINTADO"};
    sqlite3* db = nullptr;
    check(sqlite3_open(qPrintable(path), &db), db, "open");
    sql::RegisterSqliteExtensions(db);
    // One transaction around all 100,000 inserts, committed once at the end.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES (?1, ?2, ?3)",
                             -1, &st, nullptr),
          db, "prepare");
    // Fixed seed, so every run writes identical descriptions; the 64-bit update below wraps modulo
    // 2^64.
    uint64_t dado = 11;
    for (int i = 0; i < kArticulos; ++i) {
        dado = dado * 6364136223846793005ULL + 1442695040888963407ULL;
        // Eight-digit zero-padded codes: i = 0 gives "00000001", and the last gives "00100000".
        const QByteArray codigo = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')).toUtf8();
        // Each part takes a different bit range of `dado`; the sizes range over 2–25 and 5–124,
        // giving text such as "TUERCA PLANO 6 X 40 NEGRO".
        const QByteArray descripcion = QStringLiteral("%1 %2 %3 X %4 %5")
                                           .arg(QLatin1String(productos[(dado >> 20) % 12]))
                                           .arg(QLatin1String(formas[(dado >> 30) % 8]))
                                           .arg((dado >> 36) % 24 + 2)
                                           .arg((dado >> 42) % 120 + 5)
                                           .arg(QLatin1String(acabados[(dado >> 50) % 5]))
                                           .toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, because `codigo` and `descripcion` die
        // at the end of the iteration.
        sqlite3_bind_text(st, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, descripcion.constData(), -1, SQLITE_TRANSIENT);
        // About one article in twenty is marked suspended.
        sqlite3_bind_int(st, 3, (dado >> 58) % 20 == 0 ? 1 : 0);
        check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // ANALYZE runs right after the commit, so the planner has statistics for the search queries.
    check(sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// Creates an empty embedded file, runs the demo schema through the data layer, closes that
// connection, then fills the table through the raw API.
class BenchArticles {
public:
    BenchArticles() {
        path_ = dir_.filePath(QStringLiteral("ARTICULOS.db"));
        std::fprintf(stderr, "Generando %d articulos en %s...\n", kArticulos, qPrintable(path_));
        ado::CreateEmbeddedDatabaseFile(path_);
        auto cn = std::make_shared<ado::Connection>();
        cn->Open(demo::EmbeddedConnectionString(path_));
        for (const QString& s : demo::DemoSchemaStatements()) cn->Execute(s);
        cn->Close();
        fillArticles(path_);
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

// Built once, on first call from either benchmark and before its timed loop, so generating the
// data is never timed.
const BenchArticles& articles() {
    static const BenchArticles instance;
    return instance;
}

// The statement the control sends for the articles field and the typed text.
SentenciaBusqueda keystroke(const char* typed) {
    const ReglaBusqueda regla = ReglasBusqueda(QStringLiteral("V_MA_ARTICULOS"), false);
    return ArmaSentenciaBusqueda({regla.tabla, regla.campoDescripcion, regla.campoCodigo, regla.filtroExtra, {},
                                  QString::fromLatin1(typed)});
}

// Builds the statement from the rules on every iteration, so the timing includes the whole road of
// the control, not just the query.
void BM_TypeAhead(benchmark::State& state) {
    auto cn = std::make_shared<ado::Connection>();
    AbreConexionBusqueda(*cn, demo::EmbeddedConnectionString(articles().path()));
    // `range(0)` is 0 or 1, as registered below, and selects the typed text.
    const char* typed = kTipeado[state.range(0)];
    int64_t lines = 0;
    for (auto _ : state) {
        const std::vector<LineaBusqueda> result = EjecutaBusqueda(*cn, keystroke(typed));
        lines += static_cast<int64_t>(result.size());
        benchmark::DoNotOptimize(result.data());
    }
    // kAvgIterations divides the summed lines by the iteration count, which reports lines per
    // keystroke.
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
    cn->Close();
}
BENCHMARK(BM_TypeAhead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same statement, translated once, its pattern bound, read to the end.
void BM_TypeAhead_Raw(benchmark::State& state) {
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE flag, so the file must already exist; articles() makes sure it does.
    check(sqlite3_open_v2(qPrintable(articles().path()), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    sql::RegisterSqliteExtensions(db);
    // Built and translated once outside the loop, unlike the control's road, which rebuilds them
    // on each keystroke.
    const SentenciaBusqueda sentencia = keystroke(kTipeado[state.range(0)]);
    const QByteArray text = sql::TranslateToSqlite(sentencia.texto).toUtf8();
    int64_t lines = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // Prepared and finalized on every keystroke, so parsing stays inside the timing.
        check(sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr), db, "prepare");
        // Every value is bound as text at its 1-based position.
        for (int i = 0; i < static_cast<int>(sentencia.valores.size()); ++i) {
            const QByteArray value = sentencia.valores[static_cast<size_t>(i)].asString().toUtf8();
            sqlite3_bind_text(st, i + 1, value.constData(), -1, SQLITE_TRANSIENT);
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            ++lines;
        }
        sqlite3_finalize(st);
    }
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
    sqlite3_close(db);
}
BENCHMARK(BM_TypeAhead_Raw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
