// The origin box's balance load on a ledger of a million rows: our data
// layer against the raw SQLite C API doing the same reads. (The save of a
// transfer: SaveBench.cpp.)

#include "base/Variant.h"
#include "bench/BenchLedger.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoData.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/LedgerQueries.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using namespace qz;
using bench::Check;
using bench::kFrom;
using bench::kTo;

const QString& totalsQuery(char side) {
    static const QString debit = qz::demo::BalanceTotalsQuery(qz::demo::BoxCode(1), kFrom, kTo, 'D');
    static const QString credit = qz::demo::BalanceTotalsQuery(qz::demo::BoxCode(1), kFrom, kTo, 'H');
    return side == 'D' ? debit : credit;
}

// Both totals queries of the load, each read to its end with every field the
// load uses.
void BM_BalanceLoad_Layer(benchmark::State& state) {
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(qz::demo::EmbeddedConnectionString(bench::LedgerPath()));
    int64_t groups = 0;
    for (auto _ : state) {
        for (const char side : {'D', 'H'}) {
            auto rs = std::make_shared<ado::Recordset>();
            rs->Open(totalsQuery(side), cn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
            const QString sum = side == 'D' ? QStringLiteral("ImporteD") : QStringLiteral("ImporteH");
            for (; !rs->EOF_(); rs->MoveNext()) {
                benchmark::DoNotOptimize(rs->Fields(QStringLiteral("Codigo")).Value());
                benchmark::DoNotOptimize(rs->Fields(QStringLiteral("Descripcion")).Value());
                benchmark::DoNotOptimize(rs->Fields(sum).Value());
                benchmark::DoNotOptimize(rs->Fields(QStringLiteral("Moneda")).Value());
                benchmark::DoNotOptimize(rs->Fields(QStringLiteral("Cotizacion")).Value());
                benchmark::DoNotOptimize(rs->Fields(QStringLiteral("MedioDePago")).Value());
                ++groups;
            }
            rs->Close();
        }
    }
    state.counters["groups"] = benchmark::Counter(static_cast<double>(groups), benchmark::Counter::kAvgIterations);
    cn->Close();
}
BENCHMARK(BM_BalanceLoad_Layer)->Unit(benchmark::kMillisecond);

// The same two queries, translated once, through the C API.
void BM_BalanceLoad_Raw(benchmark::State& state) {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(qPrintable(bench::LedgerPath()), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    sql::RegisterSqliteExtensions(db);
    const QByteArray debit = sql::TranslateToSqlite(totalsQuery('D')).toUtf8();
    const QByteArray credit = sql::TranslateToSqlite(totalsQuery('H')).toUtf8();
    int64_t groups = 0;
    for (auto _ : state) {
        for (const QByteArray* text : {&debit, &credit}) {
            sqlite3_stmt* st = nullptr;
            Check(sqlite3_prepare_v2(db, text->constData(), -1, &st, nullptr), db, "prepare");
            while (sqlite3_step(st) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
                benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
                benchmark::DoNotOptimize(sqlite3_column_double(st, 4));
                benchmark::DoNotOptimize(sqlite3_column_int(st, 6));
                benchmark::DoNotOptimize(sqlite3_column_double(st, 7));
                benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
                ++groups;
            }
            sqlite3_finalize(st);
        }
    }
    state.counters["groups"] = benchmark::Counter(static_cast<double>(groups), benchmark::Counter::kAvgIterations);
    sqlite3_close(db);
}
BENCHMARK(BM_BalanceLoad_Raw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
