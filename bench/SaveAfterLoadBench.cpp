// The form's save as the cashier meets it: the origin box loaded (CargaCaja,
// not timed), an amount typed on each of its lines (the month's totals give
// five, one per account), then the save (ActualizarDatos) timed. The save
// weighs the amounts against what the box holds as it writes them, so the
// file is taken at three moments: nothing written to it since this
// workstation last read it; another workstation wrote to it before the
// load; another wrote to it after the load. Only the last asks for the
// balances again. On the box of 50,000 rows of the million-row ledger and
// on the box of a million rows. The twins do the same on the raw engine:
// the load's reads (RawBoxLoad), then the save's reads and the same rows
// through prepared statements, and, where the file changed after the load,
// the balances of the accounts moved read again inside the save's
// transaction, before its rows.
//
// Every run takes the previous transfer's rows out again, outside the
// timing, so every load reads the same box: through this workstation's own
// connection when no other is to write, else through another connection,
// whose delete is then the other workstation's write.

#include "bench/BenchForm.h"
#include "bench/BenchLedger.h"
#include "bench/RawBoxLoad.h"
#include "bench/RawSave.h"
#include "db/DB_Dll.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/Connection.h"
#include "outside/demo/DemoData.h"
#include "transfer/ColumnasGrilla.h"
#include "transfer/FrmMvPagos.h"
#include "transfer/ReglaImporte.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSet>

#include <functional>

namespace {

using namespace qz;
using bench::kFrom;
using bench::kTo;

const Currency kAmount = Currency::fromRaw(12'505'000);  // 1250.5 on each line
// The lines of the month's totals of each box measured: one per account.
constexpr int kBoxLines = 5;
constexpr const char* kTakeOut = "DELETE FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND NUMERO = ?1";

// Where another workstation's write falls, if any.
enum class Moment { Unchanged, WrittenBeforeLoad, WrittenAfterLoad };

// One measured case: the ledger, the origin box, and the runs timed (each
// loads the box first, untimed).
struct Case {
    int ledgerRows;
    int sharePercent;
    int box;
    int iterations;
};

const QString& ledgerOf(const Case& c) { return bench::LedgerPath(c.ledgerRows, c.sharePercent); }

int boxRows(const Case& c) { return c.box == bench::kFixedBox ? bench::kFixedBoxRows : c.ledgerRows / 100 * c.sharePercent; }

// The take-out of a transfer's rows as a text for the database object.
QString takeOutText(const QString& voucher) {
    return QString::fromLatin1(kTakeOut).replace(QStringLiteral("?1"), QStringLiteral("'%1'").arg(voucher));
}

// Types the amount on every line of the loaded grid, as a cashier who moves
// part of each; the lines typed.
int typeAmounts(FrmMvPagos& form) {
    FlexGrid& grid = *form.MSFlexGrid2;
    for (int row = 1; row < grid.Rows(); ++row)
        form.EscribeImporte(&grid, row, kColImporte, kAmount, TextoNumeroSimple(kAmount));
    return grid.Rows() - 1;
}

// The form's load and save, the load untimed; one transfer saved before the
// timing prepares what a first save prepares. Its twin is
// BM_SaveAfterLoad_Raw.
void BM_SaveAfterLoad(benchmark::State& state, Case c, Moment moment) {
    const QString& ledger = ledgerOf(c);
    bench::FormOnLedger transfer(ledger);
    FrmMvPagos& form = transfer.form();
    transfer.transferHeader(c.box, QString::fromLatin1(kTo));
    transfer.header({{"FechaDesde", QString::fromLatin1(kFrom)}, {"FechaHasta", QString::fromLatin1(kTo)}});
    bench::NoWitness answers;
    sqlite3* other = bench::OpenRaw(ledger);
    QString voucher;  // the last transfer saved
    int lines = 0;
    {
        bench::Prepared othersTakeOut(other, kTakeOut);
        const auto takeOutLast = [&](bool byOther) {
            if (voucher.isEmpty()) return;
            if (byOther)
                othersTakeOut.text(1, voucher.toUtf8()).run();
            else
                gDB().gCnn->Execute(takeOutText(voucher));
        };
        const auto once = [&](auto&& pause, auto&& resume) {
            pause();
            if (moment != Moment::WrittenAfterLoad) takeOutLast(moment == Moment::WrittenBeforeLoad);
            form.CargaCaja();
            if (moment == Moment::WrittenAfterLoad) takeOutLast(true);
            lines = typeAmounts(form);
            voucher = bench::VoucherText(bench::NextVoucher());
            form.Campo(QStringLiteral("NUMERO"))->setText(voucher);
            resume();
            form.ActualizarDatos();
            if (lines == kBoxLines && !form.HuboError && answers.unexpected.isEmpty()) return true;
            state.SkipWithError(
                qPrintable(QStringLiteral("the save failed: %1 lines typed; %2").arg(lines).arg(answers.unexpected)));
            return false;
        };
        const auto nothing = [] {};
        if (once(nothing, nothing))
            for (auto _ : state)
                if (!once([&] { state.PauseTiming(); }, [&] { state.ResumeTiming(); })) break;
    }
    sqlite3_close(other);
    // What was measured was a whole transfer: the last one's rows are all there.
    const int rows = bench::SavedRows(ledger, voucher);
    if (rows != 2 * kBoxLines)
        state.SkipWithError(
            qPrintable(QStringLiteral("the transfer was not saved whole: %1 rows of %2").arg(rows).arg(voucher)));
    gDB().gCnn->Execute(takeOutText(voucher));
    state.counters["boxRows"] = boxRows(c);
    state.counters["lines"] = lines;
}

// BM_SaveAfterLoad's twin: the load's reads (each account's balance once),
// then the save's reads and the same rows, every statement prepared once
// with bound values; where another connection wrote after the load, each
// account moved has its balance read again inside the transaction. Another
// write before the load asks for no read: the load read what the file held.
void BM_SaveAfterLoad_Raw(benchmark::State& state, Case c, Moment moment) {
    const QString& ledger = ledgerOf(c);
    sqlite3* db = bench::OpenRaw(ledger);
    sqlite3* other = bench::OpenRaw(ledger);
    {
        bench::RawBoxLoad load(db, c.box, kFrom, kTo);
        const QByteArray box = qz::demo::BoxCode(c.box).toUtf8();
        bench::RawTransfer transfer{"2026-11-30", 11, box, QStringLiteral("Remesas (%1-4)").arg(c.box).toUtf8(), {}};
        QSet<QString> moved;
        for (const bench::RawBoxLoad::Line& line : load.lines()) {
            transfer.lines.push_back({line.account.toUtf8(), kAmount.toDouble(), QByteArray::number(line.currency), line.rate});
            moved.insert(line.account);
        }
        bench::RawSaveReads reads(db);
        bench::RawWrites writes(db);
        bench::Prepared ownTakeOut(db, kTakeOut);
        bench::Prepared othersTakeOut(other, kTakeOut);
        int voucher = 0;  // the last transfer saved
        const auto takeOutLast = [&](bench::Prepared& takeOut) {
            if (voucher != 0) takeOut.text(1, bench::VoucherText(voucher).toUtf8()).run();
        };
        const auto readAgain = [&] {
            for (const QString& account : moved) load.readBalance(account);
        };
        const auto once = [&](auto&& pause, auto&& resume) {
            pause();
            if (moment == Moment::Unchanged) takeOutLast(ownTakeOut);
            if (moment == Moment::WrittenBeforeLoad) takeOutLast(othersTakeOut);
            load.run();
            if (moment == Moment::WrittenAfterLoad) takeOutLast(othersTakeOut);
            voucher = bench::NextVoucher();
            resume();
            writes.save(voucher, reads.run(transfer), transfer,
                        moment == Moment::WrittenAfterLoad ? std::function<void()>(readAgain) : std::function<void()>());
        };
        once([] {}, [] {});
        for (auto _ : state) once([&] { state.PauseTiming(); }, [&] { state.ResumeTiming(); });
        takeOutLast(ownTakeOut);
        state.counters["boxRows"] = boxRows(c);
        state.counters["lines"] = static_cast<double>(transfer.lines.size());
    }
    sqlite3_close(other);
    sqlite3_close(db);
}

// Each box at each moment, the form's save beside its twin.
const int kRegistered = [] {
    const struct {
        const char* name;
        Case c;
    } boxes[] = {{"1M/box50k", {bench::kMillion, bench::kSharedBoxPercent, bench::kFixedBox, 30}},
                 {"2M/box1M", {bench::kTwoMillion, bench::kMillionBoxPercent, bench::kSharedBox, 6}}};
    const struct {
        const char* name;
        Moment moment;
    } moments[] = {{"unchanged", Moment::Unchanged},
                   {"writtenBeforeLoad", Moment::WrittenBeforeLoad},
                   {"writtenAfterLoad", Moment::WrittenAfterLoad}};
    for (const auto& box : boxes)
        for (const auto& moment : moments) {
            const QString name = QStringLiteral("%1/%2").arg(QLatin1String(box.name), QLatin1String(moment.name));
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_SaveAfterLoad/") + name), BM_SaveAfterLoad, box.c,
                                         moment.moment)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(box.c.iterations);
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_SaveAfterLoad_Raw/") + name), BM_SaveAfterLoad_Raw,
                                         box.c, moment.moment)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(box.c.iterations);
        }
    return 0;
}();

}  // namespace
