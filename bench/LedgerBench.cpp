// The origin box's balance load: the month's debit and credit totals per
// account, currency and rate, then each account's current balance (both
// sides) up to the accounting date. Our data layer against the raw SQLite C
// API doing the same reads, on ledgers of one and five million rows, for a
// box that holds a fixed 50,000 rows and for one that holds a fixed 5 % of
// the ledger: the cost should follow the box's rows, not the ledger's. The
// form's own load (BM_LoadBox: CargaCaja, the same reads through the
// database object and the grid filled) runs beside them, with the raw reads
// as its twin. A third box holds dollars at a rate per business day over a
// year: its load shows hundreds of lines of one account, whose balance is
// read once for all of them. A ledger of two million rows gives its box 2 a
// million. (The save of a transfer: SaveBench.cpp, SaveAfterLoadBench.cpp.)

#include "base/Variant.h"
#include "bench/BenchForm.h"
#include "bench/BenchLedger.h"
#include "bench/RawBoxLoad.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/DemoData.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/LedgerQueries.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSet>

#include <memory>

namespace {

using namespace qz;
using bench::kFrom;
using bench::kTo;

// One measured case: the ledger's size, the box read and the range of its
// totals, whose end is also the accounting date; and box 2's share of the ledger.
struct Case {
    int ledgerRows;
    int box;
    const char* from = kFrom;
    const char* to = kTo;
    int sharePercent = bench::kSharedBoxPercent;
};

QString ledgerOf(const Case& c) { return bench::CachedLedger(c.ledgerRows, c.sharePercent); }

int boxRows(const Case& c) {
    switch (c.box) {
    case bench::kFixedBox: return bench::kFixedBoxRows;
    case bench::kRatesBox: return bench::kRatesBoxRows;
    default: return c.ledgerRows / 100 * c.sharePercent;
    }
}

void addCounters(benchmark::State& state, const Case& c, int64_t groups, int64_t balances) {
    state.counters["ledgerRows"] = c.ledgerRows;
    state.counters["boxRows"] = boxRows(c);
    state.counters["groups"] = benchmark::Counter(static_cast<double>(groups), benchmark::Counter::kAvgIterations);
    state.counters["balances"] = benchmark::Counter(static_cast<double>(balances), benchmark::Counter::kAvgIterations);
}

QString totalsQuery(const Case& c, char side) {
    return qz::demo::BalanceTotalsQuery(qz::demo::BoxCode(c.box), QString::fromLatin1(c.from), QString::fromLatin1(c.to), side);
}

QString balanceQuery(const Case& c, const QString& account, char side) {
    return qz::demo::CurrentBalanceQuery(qz::demo::BoxCode(c.box), account, QString::fromLatin1(c.to), side);
}

void BM_BalanceLoad_Layer(benchmark::State& state, Case c) {
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(qz::demo::EmbeddedConnectionString(ledgerOf(c)));
    const auto read = [&](const QString& sql, const QString& sum, auto&& eachRow) {
        auto rs = std::make_shared<ado::Recordset>();
        rs->Open(sql, cn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        for (; !rs->EOF_(); rs->MoveNext()) {
            benchmark::DoNotOptimize(rs->Fields(sum).Value());
            benchmark::DoNotOptimize(rs->Fields(QStringLiteral("Moneda")).Value());
            benchmark::DoNotOptimize(rs->Fields(QStringLiteral("Cotizacion")).Value());
            eachRow(*rs);
        }
        rs->Close();
    };
    int64_t groups = 0;
    int64_t balances = 0;
    for (auto _ : state) {
        QSet<QString> accounts;
        for (const char side : {'D', 'H'}) {
            read(totalsQuery(c, side), side == 'D' ? QStringLiteral("ImporteD") : QStringLiteral("ImporteH"),
                 [&](ado::Recordset& rs) {
                     accounts.insert(CStr(rs.Fields(QStringLiteral("Codigo")).Value()));
                     benchmark::DoNotOptimize(rs.Fields(QStringLiteral("Descripcion")).Value());
                     benchmark::DoNotOptimize(rs.Fields(QStringLiteral("MedioDePago")).Value());
                     ++groups;
                 });
        }
        for (const QString& account : accounts)
            for (const char side : {'D', 'H'})
                read(balanceQuery(c, account, side), side == 'D' ? QStringLiteral("ImporteD") : QStringLiteral("ImporteH"),
                     [&](ado::Recordset&) { ++balances; });
    }
    addCounters(state, c, groups, balances);
    cn->Close();
}

// The same reads on the raw engine (RawBoxLoad).
void BM_BalanceLoad_Raw(benchmark::State& state, Case c) {
    sqlite3* db = bench::OpenRaw(ledgerOf(c));
    int64_t groups = 0;
    int64_t balances = 0;
    {
        bench::RawBoxLoad load(db, c.box, c.from, c.to);
        for (auto _ : state) {
            const bench::RawBoxLoad::Read read = load.run();
            groups += read.groups;
            balances += read.balanceRows;
        }
    }
    addCounters(state, c, groups, balances);
    sqlite3_close(db);
}

// The form's load of the box's balances, as the destination box's check
// runs it: the grid ends with one line per account, currency and rate, each
// with its current balance.
void BM_LoadBox(benchmark::State& state, Case c) {
    bench::FormOnLedger f(ledgerOf(c));
    f.header({{"CajaOrigen", QString::number(c.box)}, {"FechaDesde", QString::fromLatin1(c.from)},
              {"FechaHasta", QString::fromLatin1(c.to)}, {"Fecha", QString::fromLatin1(c.to)}});
    int64_t lines = 0;
    for (auto _ : state) {
        f.form().CargaCaja();
        lines += f.form().MSFlexGrid2->Rows() - 1;
    }
    state.counters["ledgerRows"] = c.ledgerRows;
    state.counters["boxRows"] = boxRows(c);
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}

void registerCase(const QString& name, const Case& c) {
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_BalanceLoad_Layer/") + name), BM_BalanceLoad_Layer, c)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_LoadBox/") + name), BM_LoadBox, c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_BalanceLoad_Raw/") + name), BM_BalanceLoad_Raw, c)
        ->Unit(benchmark::kMillisecond);
}

// Each case's layer run and the form's load beside their raw twin: 1M then
// 5M rows, the fixed box then the box that grows with the ledger; then the
// box of many rates over its year (its rows do not depend on the ledger's);
// then the box of a million rows.
const int kRegistered = [] {
    for (const int rows : {bench::kMillion, bench::kFiveMillion})
        for (const int box : {bench::kFixedBox, bench::kSharedBox})
            registerCase(QStringLiteral("%1M/%2")
                             .arg(rows / bench::kMillion)
                             .arg(box == bench::kFixedBox ? QStringLiteral("box50k")
                                                          : QStringLiteral("box%1pct").arg(bench::kSharedBoxPercent)),
                         {rows, box});
    registerCase(QStringLiteral("1M/rates"), {bench::kMillion, bench::kRatesBox, bench::kRatesFrom, kTo});
    registerCase(QStringLiteral("2M/box1M"), {bench::kTwoMillion, bench::kSharedBox, kFrom, kTo, bench::kMillionBoxPercent});
    return 0;
}();

}  // namespace
