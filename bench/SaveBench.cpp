// The save of a transfer on the benchmark's ledger: the form's own save
// (BM_SaveTransfer: ActualizarDatos, with the reads it makes before it
// writes), its batch through our data layer alone (the batch text as the
// save sends it), the same statements translated once and executed as texts
// with SQLite's C API, and the same rows written through prepared statements
// with bound values (the engine's limit), all in one run. Then the cashier's
// whole transfer from the box of many rates, its load and "Grabar"
// (BM_SaveFromRatesBox), against the same reads and rows on the raw engine.

#include "base/Dialogs.h"
#include "bench/BenchForm.h"
#include "bench/BenchLedger.h"
#include "bench/RawBoxLoad.h"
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

#include <QLabel>
#include <QSet>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace qz;
using bench::Check;

constexpr int kLines = 20;  // each line writes a debit and a credit row

QString voucherText(int voucher) { return QStringLiteral("%1").arg(voucher, 8, 10, QLatin1Char('0')); }
QString boxOf(const char* side) { return *side == 'D' ? QStringLiteral("   4") : QStringLiteral("   1"); }

// One saved transfer of 20 lines: the book's counter, the voucher's control
// row and 40 entry rows in the exact form the save writes, sent as one batch
// text in one transaction and committed by a second call.
QString saveBatch(int voucher) {
    QString batch = QStringLiteral("BEGIN TRANSACTION ");
    batch += QStringLiteral(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  %1 WHERE CODIGO = 'RMCJ' AND TALONARIO=1")
                 .arg(voucher + 1);
    batch += QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('RMCJ','0001','%1','X')")
                 .arg(voucherText(voucher));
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
                         .arg(voucherText(voucher), boxOf(side));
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

// A statement prepared once, bound and stepped for every row.
class Prepared {
public:
    Prepared(sqlite3* db, const char* sql) : db_(db) { Check(sqlite3_prepare_v2(db, sql, -1, &st_, nullptr), db, sql); }
    ~Prepared() { sqlite3_finalize(st_); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    Prepared& text(int i, const QByteArray& value) {
        sqlite3_bind_text(st_, i, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Prepared& integer(int i, int64_t value) {
        sqlite3_bind_int64(st_, i, value);
        return *this;
    }
    Prepared& real(int i, double value) {
        sqlite3_bind_double(st_, i, value);
        return *this;
    }
    void run() {
        Check(sqlite3_step(st_), db_, "step");
        sqlite3_reset(st_);
    }
    // Steps through every row and reads every column, as a recordset would
    // fetch them; returns the first column of the last row.
    int64_t read() {
        int64_t first = 0;
        int rc;
        while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
            for (int c = 0, n = sqlite3_column_count(st_); c < n; ++c) {
                switch (sqlite3_column_type(st_, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st_, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st_, c)); break;
                case SQLITE_NULL: break;
                default: benchmark::DoNotOptimize(sqlite3_column_text(st_, c)); break;
                }
            }
            first = sqlite3_column_int64(st_, 0);
        }
        Check(rc, db_, "read");
        sqlite3_reset(st_);
        return first;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// A transfer as the raw twins write it: its day in the stored form, the
// origin box and its lines (a negative amount moves back, its sides swapped,
// as the form writes it).
struct RawLine {
    QByteArray account;
    double amount;
    QByteArray currency;
    double rate;
};
struct RawTransfer {
    QByteArray day;
    int month;
    QByteArray origin;
    QByteArray detail;
    std::vector<RawLine> lines;
};

// The 20 lines of the transfer every road of this file saves on 14/12/2026.
const RawTransfer& TwentyLines() {
    static const RawTransfer transfer{"2026-12-14", 12, "   1", "Remesas (1-4)",
                                      std::vector<RawLine>(kLines, {"11101", 1250.5, "1", 1})};
    return transfer;
}

// A saved transfer's writes through statements prepared once, every value
// bound (dates in their stored form): the counter, the control row and the
// entry rows in one transaction.
class RawWrites {
public:
    explicit RawWrites(sqlite3* db)
        : db_(db),
          counter_(db, "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = ?1 WHERE CODIGO = ?2 AND TALONARIO = ?3"),
          control_(db, "INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (?1,?2,?3,?4)"),
          row_(db,
               "INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,\"numero asiento\",Cuenta,Secuencia,"
               "CABImporte,\"DEBE-HABER\",Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,Detalle,Moneda,"
               "Cotizacion,IdCajas,UNegocio,USUARIO_LOGEADO,Fechahora_Grabacion,Cpte_Origen) VALUES "
               "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23)") {}

    void save(int voucher, int64_t entry, const RawTransfer& t) {
        const QByteArray number = voucherText(voucher).toUtf8();
        const QByteArray month = QByteArray::number(t.month);
        double total = 0;
        for (const RawLine& line : t.lines) total += line.amount;
        Check(sqlite3_exec(db_, "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr), db_, "begin");
        counter_.integer(1, voucher + 1).text(2, "RMCJ").integer(3, 1).run();
        control_.text(1, "RMCJ").text(2, "0001").text(3, number).text(4, "X").run();
        int sequence = 0;
        for (const RawLine& line : t.lines) {
            const bool back = line.amount < 0;
            for (const char* side : {"D", "H"}) {
                const bool destination = *side == (back ? 'H' : 'D');
                row_.text(1, t.day).text(2, t.day).text(3, month).integer(4, entry).text(5, line.account);
                row_.integer(6, ++sequence).real(7, total).text(8, side).real(9, back ? -line.amount : line.amount);
                row_.text(10, "6").text(11, "RMCJ").text(12, "0001").text(13, number).text(14, "X").text(15, "AS");
                row_.text(16, t.detail).text(17, line.currency).real(18, line.rate);
                row_.text(19, destination ? QByteArray("   4") : t.origin).text(20, "   1").text(21, "ADMIN");
                row_.text(22, t.day + " 18:30:00").text(23, "REMESA:").run();
            }
        }
        Check(sqlite3_exec(db_, "COMMIT TRANSACTION", nullptr, nullptr, nullptr), db_, "commit");
    }

private:
    sqlite3* db_;
    Prepared counter_;
    Prepared control_;
    Prepared row_;
};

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

// The one box the save asks: whether to print the witness. Any other box
// would mean the save did not go as measured.
class NoWitness : public DialogAdapter {
public:
    NoWitness() { previous_ = setDialogAdapter(this); }
    ~NoWitness() override { setDialogAdapter(previous_); }
    NoWitness(const NoWitness&) = delete;
    NoWitness& operator=(const NoWitness&) = delete;

    QString unexpected;
    int msgBox(const QString& prompt, int, const QString&) override {
        if (prompt != QStringLiteral("¿Desea visualizar un testigo de la Remesa?")) unexpected = prompt;
        return vbNo;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override {
        unexpected = prompt;
        return std::nullopt;
    }

private:
    DialogAdapter* previous_ = nullptr;
};

// The header of a transfer from box 1 to box 4 and a grid of 20 lines that
// give the rows the other roads of this file write: the same account, amount
// and day, so that every road dirties the same pages of the ledger.
void FillTransfer(bench::FormOnLedger& f) {
    f.header({{"CajaOrigen", QStringLiteral("1")}, {"CajaDestino", QStringLiteral("4")},
              {"Fecha", QStringLiteral("14/12/2026")}, {"TC", QStringLiteral("RMCJ")}, {"SUCURSAL", QStringLiteral("0001")},
              {"LETRA", QStringLiteral("X")}, {"Detalle", QStringLiteral("Remesas (1-4)")}});
    FrmMvPagos& form = f.form();
    form.LblUNOrigen->setText(QStringLiteral("   1    CASA CENTRAL"));
    form.LblUNDestino->setText(QStringLiteral("   1    CASA CENTRAL"));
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
        voucher = voucherText(bench::NextVoucher());
        form.Campo(QStringLiteral("NUMERO"))->setText(voucher);
        state.ResumeTiming();
        form.ActualizarDatos();
        if (form.HuboError || !answers.unexpected.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("the save failed: ") + answers.unexpected));
            return;
        }
    }
    // What was measured was a whole transfer: the last one's rows are all there.
    sqlite3* db = bench::OpenRaw();
    sqlite3_stmt* st = nullptr;
    const QByteArray count =
        QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND Numero = '%1'").arg(voucher).toUtf8();
    Check(sqlite3_prepare_v2(db, count.constData(), -1, &st, nullptr), db, "count");
    Check(sqlite3_step(st), db, "count");
    const int rows = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rows != 2 * kLines)
        state.SkipWithError(qPrintable(QStringLiteral("the transfer was not saved whole: %1 rows of %2").arg(rows).arg(voucher)));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SaveTransfer)->Unit(benchmark::kMillisecond);

// The reads the form's save makes before it writes, every statement
// prepared once with bound values: the voucher's counter and book, the
// period, the register type, the next entry number and the reconciliation
// lock of each account the transfer moves on its day. The next entry
// number is what they return.
class RawSaveReads {
public:
    explicit RawSaveReads(sqlite3* db)
        : setting_(db, "SELECT VALOR, valoraux FROM TA_CONFIGURACION WHERE CLAVE = ?1"),
          voucherType_(db, "SELECT * FROM V_TA_CPTE WHERE LTRIM(RTRIM(CODIGO)) COLLATE QZTEXT = ?1 LIMIT 1"),
          defaultBranch_(db, "SELECT * FROM V_TA_CPTE WHERE CODIGO = ?1 AND X_SUC_DEFAULT = ?2"),
          book_(db, "SELECT * FROM V_TA_CPTE WHERE CODIGO = ?1 AND TALONARIO = ?2"),
          entryShape_(db, "SELECT * FROM MV_ASIENTOS LIMIT 1"),
          period_(db, "SELECT * FROM MV_EJERCICIOS WHERE \"FECHA DESDE\" <= ?1 AND \"FECHA HASTA\" >= ?1"),
          lastEntry_(db, "SELECT MAX(\"NUMERO ASIENTO\") FROM MV_ASIENTOS WHERE MES_OPERATIVO = ?1 AND TIPO_REG = ?2 "
                         "AND PERIODO = ?3"),
          costCentre_(db, "SELECT \"NUMERO ASIENTO\" FROM MV_ASIENTOSCCOSTO WHERE MES_OPERATIVO = ?1 AND "
                          "TIPO_REG = ?2 AND PERIODO = ?3 AND \"NUMERO ASIENTO\" = ?4"),
          lock_(db, "SELECT * FROM VT_CUENTAS_CONC WHERE CUENTA = ?1 AND FECHAD <= ?2 AND FECHAH >= ?2") {}

    int64_t run(const RawTransfer& t) {
        setting_.text(1, "NUM_RMCJ").read();
        voucherType_.text(1, "RMCJ").read();
        defaultBranch_.text(1, "RMCJ").integer(2, 1).read();
        book_.text(1, "RMCJ").integer(2, 1).read();
        book_.text(1, "RMCJ").integer(2, 1).read();
        entryShape_.read();
        period_.text(1, t.day).read();
        setting_.text(1, "TIPOREGFACTURACION").read();
        const int64_t entry = lastEntry_.integer(1, t.month).text(2, "AS").integer(3, 6).read() + 1;
        costCentre_.integer(1, t.month).text(2, "AS").integer(3, 6).integer(4, entry).read();
        QSet<QByteArray> locked;
        for (const RawLine& line : t.lines)
            if (!locked.contains(line.account)) {
                locked.insert(line.account);
                lock_.text(1, line.account).text(2, t.day).read();
            }
        return entry;
    }

private:
    Prepared setting_;
    Prepared voucherType_;
    Prepared defaultBranch_;
    Prepared book_;
    Prepared entryShape_;
    Prepared period_;
    Prepared lastEntry_;
    Prepared costCentre_;
    Prepared lock_;
};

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
        const QString voucher = voucherText(bench::NextVoucher());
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
            takeOut.text(1, voucherText(voucher).toUtf8()).run();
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
