// The form's own load of the origin box's balances (CargaCaja: the month's
// debit and credit totals, each line's current balance, the lines merged
// and placed in the grid), against its raw-engine twin: the same query
// texts, translated once, prepared and stepped through SQLite's C API.

#include "base/Variant.h"
#include "bench/BenchForm.h"
#include "bench/BenchLedger.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoData.h"
#include "transfer/ConsultasSaldos.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSet>

namespace {

using namespace qz;

struct Case {
    QString ledger;
    int box;
};

QString boxCode(const Case& c) { return demo::BoxCode(c.box); }

void BM_LoadBox(benchmark::State& state, const Case& c) {
    bench::FormOnLedger f(c.ledger);
    f.header({{"CajaOrigen", QString::number(c.box)}, {"FechaDesde", QString::fromLatin1(bench::kFrom)},
              {"FechaHasta", QString::fromLatin1(bench::kTo)}, {"Fecha", QString::fromLatin1(bench::kTo)}});
    int64_t lines = 0;
    for (auto _ : state) {
        f.form().CargaCaja();
        lines += f.form().MSFlexGrid2->Rows() - 1;
    }
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}

// Both totals queries read to their end, then both current-balance queries
// of every account they named, as the form sends them ("Ambos": no proforma
// filter), each text translated once outside the measured time.
void BM_LoadBox_Raw(benchmark::State& state, const Case& c) {
    sqlite3* db = bench::OpenRaw();
    const QString filter = FiltroProforma(2);
    const QByteArray totals[] = {
        sql::TranslateToSqlite(ConsultaTotalesCaja(filter, boxCode(c), bench::kFrom, bench::kTo, QString(), 'D')).toUtf8(),
        sql::TranslateToSqlite(ConsultaTotalesCaja(filter, boxCode(c), bench::kFrom, bench::kTo, QString(), 'H')).toUtf8()};
    QHash<QString, std::array<QByteArray, 2>> balances;
    const auto stepAll = [&](const QByteArray& text, auto&& eachRow) {
        sqlite3_stmt* st = nullptr;
        bench::Check(sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr), db, "prepare");
        while (sqlite3_step(st) == SQLITE_ROW) eachRow(st);
        sqlite3_finalize(st);
    };
    int64_t lines = 0;
    for (auto _ : state) {
        QSet<QString> accounts;
        for (const QByteArray& text : totals)
            stepAll(text, [&](sqlite3_stmt* st) {
                accounts.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
                benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
                benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
                benchmark::DoNotOptimize(sqlite3_column_double(st, 4));
                benchmark::DoNotOptimize(sqlite3_column_int(st, 6));
                benchmark::DoNotOptimize(sqlite3_column_double(st, 7));
            });
        for (const QString& account : accounts) {
            auto texts = balances.find(account);
            if (texts == balances.end()) {
                state.PauseTiming();
                texts = balances.insert(
                    account, {sql::TranslateToSqlite(ConsultaSaldoActual(filter, boxCode(c), account, bench::kTo, 'D')).toUtf8(),
                              sql::TranslateToSqlite(ConsultaSaldoActual(filter, boxCode(c), account, bench::kTo, 'H')).toUtf8()});
                state.ResumeTiming();
            }
            for (const QByteArray& text : *texts)
                stepAll(text, [&](sqlite3_stmt* st) { benchmark::DoNotOptimize(sqlite3_column_double(st, 2)); });
        }
        lines += accounts.size();
    }
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
    sqlite3_close(db);
}

const int kRegistered = [] {
    benchmark::RegisterBenchmark("BM_LoadBox/1M/box1", [](benchmark::State& s) { BM_LoadBox(s, {bench::LedgerPath(), 1}); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadBox_Raw/1M/box1",
                                 [](benchmark::State& s) { BM_LoadBox_Raw(s, {bench::LedgerPath(), 1}); })
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
