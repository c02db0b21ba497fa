// The save of a transfer on the benchmark's ledger: the form's own save
// (BM_SaveTransfer: ActualizarDatos, with the reads it makes before it
// writes), its batch through our data layer alone (the batch text as the
// save sends it), the same statements translated once and executed as texts
// with SQLite's C API, and the same rows written through prepared statements
// with bound values (the engine's limit), all in one run. Then the cashier's
// whole transfer from the box of many rates, its load and "Grabar"
// (BM_SaveFromRatesBox), against the same reads and rows on the raw engine.
// (The save after a load of the box, as the cashier meets it:
// SaveAfterLoadBench.cpp.)

#include "bench/BenchForm.h"
#include "bench/BenchLedger.h"
#include "bench/RawBoxLoad.h"
#include "bench/RawSave.h"
#include "db/DB_Dll.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoData.h"
#include "outside/demo/DemoDatabase.h"
#include "transfer/ColumnasGrilla.h"
#include "transfer/FrmMvPagos.h"
#include "transfer/ReglaImporte.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

using namespace qz;
using bench::Check;
using bench::NoWitness;
using bench::Prepared;
using bench::RawLine;
using bench::RawSaveReads;
using bench::RawTransfer;
using bench::RawWrites;

constexpr int kLines = 20;  // each line writes a debit and a credit row

QString boxOf(const char* side) { return *side == 'D' ? QStringLiteral("   4") : QStringLiteral("   1"); }

// One saved transfer of 20 lines: the book's counter, the voucher's control
// row and 40 entry rows in the exact form the save writes, sent as one batch
// text in one transaction and committed by a second call.
QString saveBatch(int voucher) {
    QString batch = QStringLiteral("BEGIN TRANSACTION ");
    batch += QStringLiteral(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  %1 WHERE CODIGO = 'RMCJ' AND TALONARIO=1")
                 .arg(voucher + 1);
    batch += QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('RMCJ','0001','%1','X')")
                 .arg(bench::VoucherText(voucher));
    int sequence = 0;
    for (int line = 0; line < kLines; ++line) {
        for (const char* side : {"D", "H"}) {
            batch += QStringLiteral(
                         " INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,[numero asiento],Cuenta,"
                         "Secuencia,CABImporte,[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,"
                         "Detalle,Moneda,Cotizacion,IdCajas,UNegocio,USUARIO_LOGEADO,Fechahora_Grabacion,"
                         "Cpte_Origen) VALUES ('14/12/2026','14/12/2026','12',%1,'11101',%2,25000,'%3',1250.5,"
                         "'6','RMCJ','0001','%4','X','AS','Remesas (1-4)','1',1,'%5','   1','ADMIN',"
                         "'14/12/2026 18:30:00','REMESA:')")
                         .arg(900000 + voucher)
                         .arg(++sequence)
                         .arg(QLatin1String(side))
                         .arg(bench::VoucherText(voucher), boxOf(side));
        }
    }
    return batch;
}

void BM_SaveBatch(benchmark::State& state) {
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(qz::demo::EmbeddedConnectionString(bench::LedgerPath()));
    for (auto _ : state) {
        state.PauseTiming();
        const QString batch = saveBatch(bench::NextVoucher());
        state.ResumeTiming();
        cn->Execute(batch);
        cn->Execute(QStringLiteral("COMMIT TRANSACTION"));
    }
    cn->Close();
}
BENCHMARK(BM_SaveBatch)->Unit(benchmark::kMillisecond);

// The same statements, translated outside the timing, run one by one as
// texts: what the layer adds beyond the engine's own parsing.
void BM_SaveBatch_RawText(benchmark::State& state) {
    sqlite3* db = bench::OpenRaw();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QByteArray> statements;
        for (const QString& s : sql::TranslateBatch(saveBatch(bench::NextVoucher())).statements)
            statements.push_back(s.toUtf8());
        state.ResumeTiming();
        for (const QByteArray& s : statements) Check(sqlite3_exec(db, s.constData(), nullptr, nullptr, nullptr), db, "exec");
        Check(sqlite3_exec(db, "COMMIT TRANSACTION", nullptr, nullptr, nullptr), db, "commit");
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SaveBatch_RawText)->Unit(benchmark::kMillisecond);

// The 20 lines of the transfer every road of this file saves on 14/12/2026.
const RawTransfer& TwentyLines() {
    static const RawTransfer transfer{"2026-12-14", 12, "   1", "Remesas (1-4)",
                                      std::vector<RawLine>(kLines, {"11101", 1250.5, "1", 1})};
    return transfer;
}

// The batch's rows written as above: the engine's limit.
void BM_SaveBatch_RawPrepared(benchmark::State& state) {
    sqlite3* db = bench::OpenRaw();
    {
        RawWrites writes(db);
        for (auto _ : state) {
            const int voucher = bench::NextVoucher();
            writes.save(voucher, 900000 + voucher, TwentyLines());
        }
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SaveBatch_RawPrepared)->Unit(benchmark::kMillisecond);

// The header of a transfer from box 1 to box 4 and a grid of 20 lines that
// give the rows the other roads of this file write: the same account, amount
// and day, so that every road dirties the same pages of the ledger.
void FillTransfer(bench::FormOnLedger& f) {
    f.transferHeader(1, QStringLiteral("14/12/2026"));
    FrmMvPagos& form = f.form();
    form.InicializaGrids();  // the grid's columns, as the form's reset leaves them
    FlexGrid& grid = *form.MSFlexGrid2;
    grid.setRows(kLines + 1);
    const Currency amount = Currency::fromRaw(12'505'000);  // 1250.5
    for (int line = 1; line <= kLines; ++line) {
        grid.setTextMatrix(line, kColCuenta, QStringLiteral("11101"));
        form.EscribeImporte(&grid, line, kColImporte, amount, TextoNumeroSimple(amount));
        grid.setTextMatrix(line, kColMoneda, QStringLiteral("1"));
        grid.setTextMatrix(line, kColCotizacion, QStringLiteral("1"));
    }
}

// The form's save of a 20-line transfer: the voucher's counter statements,
// the next entry number, 40 entry rows, the reconciliation lock, the batch
// in one transaction. Its twin is BM_SaveTransfer_Raw.
void BM_SaveTransfer(benchmark::State& state) {
    bench::FormOnLedger transfer(bench::LedgerPath());
    FillTransfer(transfer);
    FrmMvPagos& form = transfer.form();
    NoWitness answers;
    QString voucher;
    for (auto _ : state) {
        state.PauseTiming();
        voucher = bench::VoucherText(bench::NextVoucher());
        form.Campo(QStringLiteral("NUMERO"))->setText(voucher);
        state.ResumeTiming();
        form.ActualizarDatos();
        if (form.HuboError || !answers.unexpected.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("the save failed: ") + answers.unexpected));
            return;
        }
    }
    // What was measured was a whole transfer: the last one's rows are all there.
    const int rows = bench::SavedRows(bench::LedgerPath(), voucher);
    if (rows != 2 * kLines)
        state.SkipWithError(qPrintable(QStringLiteral("the transfer was not saved whole: %1 rows of %2").arg(rows).arg(voucher)));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SaveTransfer)->Unit(benchmark::kMillisecond);

// BM_SaveTransfer's twin: the save's reads and the same writes, every
// statement prepared once with bound values.
void BM_SaveTransfer_Raw(benchmark::State& state) {
    sqlite3* db = bench::OpenRaw();
    {
        RawSaveReads reads(db);
        RawWrites writes(db);
        for (auto _ : state) {
            const int voucher = bench::NextVoucher();
            writes.save(voucher, reads.run(TwentyLines()), TwentyLines());
        }
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SaveTransfer_Raw)->Unit(benchmark::kMillisecond);

// The cashier's whole transfer from the box of many rates (265 lines, one
// account at a rate per business day): the destination box accepted, whose
// check loads the origin box's balances, then "Grabar": the header and
// every line checked, the 530 rows saved with the counter's advance, the
// form reset for the next transfer. The rows are taken out again outside
// the timing, so every run loads the same box; one transfer before the
// timing prepares what a first save prepares. Its twin is
// BM_SaveFromRatesBox_Raw.
void BM_SaveFromRatesBox(benchmark::State& state) {
    bench::FormOnLedger transfer(bench::LedgerPath());
    FrmMvPagos& form = transfer.form();
    NoWitness answers;
    int lines = 0;
    const auto timed = [&](auto&& pause, auto&& resume) {
        pause();
        form.Inicializa();
        transfer.header({{"CajaOrigen", QString::number(bench::kRatesBox)}, {"CajaDestino", QStringLiteral("4")},
                         {"FechaDesde", QString::fromLatin1(bench::kRatesFrom)}, {"FechaHasta", QString::fromLatin1(bench::kTo)},
                         {"Fecha", QString::fromLatin1(bench::kTo)}});
        // A number of this run's own, as every save of this file takes.
        const QString voucher = bench::VoucherText(bench::NextVoucher());
        form.Campo(QStringLiteral("NUMERO"))->setText(voucher);
        resume();
        form.CampoValida(form.Campo(QStringLiteral("CajaDestino")));
        lines = form.MSFlexGrid2->Rows() - 1;
        form.UtilKit1_click(QStringLiteral("GRABAR"));
        pause();
        long rows = 0;
        gDB().gCnn->Execute(QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND NUMERO = '%1'").arg(voucher), &rows);
        resume();
        if (rows == 2 * lines && answers.unexpected.isEmpty()) return true;
        state.SkipWithError(qPrintable(
            QStringLiteral("the transfer was not saved whole: %1 rows of %2 lines; %3").arg(rows).arg(lines).arg(answers.unexpected)));
        return false;
    };
    const auto nothing = [] {};
    if (!timed(nothing, nothing)) return;
    for (auto _ : state)
        if (!timed([&] { state.PauseTiming(); }, [&] { state.ResumeTiming(); })) return;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_SaveFromRatesBox)->Unit(benchmark::kMillisecond);

// BM_SaveFromRatesBox's twin: the load's reads (each account's balance once,
// RawBoxLoad), then the save's reads and the same rows written, every
// statement prepared once with bound values, after one transfer untimed as
// its twin. (The header's checks and the form's reset read a few dozen small
// rows more, a fraction of a millisecond.)
void BM_SaveFromRatesBox_Raw(benchmark::State& state) {
    sqlite3* db = bench::OpenRaw();
    {
        bench::RawBoxLoad load(db, bench::kRatesBox, bench::kRatesFrom, bench::kTo);
        RawTransfer transfer{"2026-11-30", 11, qz::demo::BoxCode(bench::kRatesBox).toUtf8(), "Remesas (21-4)", {}};
        for (const bench::RawBoxLoad::Line& line : load.lines())
            transfer.lines.push_back({line.account.toUtf8(), line.net, QByteArray::number(line.currency), line.rate});
        RawSaveReads reads(db);
        RawWrites writes(db);
        Prepared takeOut(db, "DELETE FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND NUMERO = ?1");
        const auto once = [&](auto&& pause, auto&& resume) {
            load.run();
            const int voucher = bench::NextVoucher();
            writes.save(voucher, reads.run(transfer), transfer);
            pause();
            takeOut.text(1, bench::VoucherText(voucher).toUtf8()).run();
            resume();
        };
        once([] {}, [] {});
        for (auto _ : state) once([&] { state.PauseTiming(); }, [&] { state.ResumeTiming(); });
        state.counters["lines"] = static_cast<double>(transfer.lines.size());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SaveFromRatesBox_Raw)->Unit(benchmark::kMillisecond);

}  // namespace
