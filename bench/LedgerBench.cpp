// The origin box's balance load and the save of a transfer on a ledger of a
// million rows: our data layer against the raw SQLite C API doing the same
// reads, and a 40-row save batch with its counter update in one transaction.

#include "base/Variant.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoData.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/LedgerQueries.h"

#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using namespace qz;

constexpr int kLedgerRows = 1'000'000;
constexpr int kBoxes = 20;
const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2026, 12, 31);
// A month of one box: what a cashier loads before sending the month's cash.
const char* const kFrom = "01/11/2026";
const char* const kTo = "30/11/2026";

const char* const kAccounts[] = {"11101", "11102", "11103", "11104", "11105"};
const char* const kCounterAccount = "41101";

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Pairs of rows (the payment account's side and its counterpart), spread over
// three years, twenty boxes and the five payment-means accounts; dollars at a
// rate of the month. Written straight into the file: the setup is not measured.
void fillLedger(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open(qPrintable(path), &db), db, "open");
    sql::RegisterSqliteExtensions(db);
    check(sqlite3_exec(db, "DELETE FROM MV_ASIENTOS; PRAGMA journal_mode=OFF; BEGIN", nullptr, nullptr, nullptr),
          db, "begin");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,[NUMERO ASIENTO],Cuenta,"
                             "Secuencia,CABImporte,[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,"
                             "Detalle,Moneda,Cotizacion,IdCajas,UNegocio,ESRESUMEN) VALUES "
                             "(?1,?1,?2,?3,?4,?5,?6,?7,?6,?8,'FC','0001',?9,'B','AS','VENTAS',?10,?11,?12,'   1',0)",
                             -1, &st, nullptr),
          db, "prepare");
    const int days = static_cast<int>(kFirstDay.daysTo(kLastDay)) + 1;
    const int entries = kLedgerRows / 2;
    uint64_t dice = 7;
    for (int e = 0; e < entries; ++e) {
        dice = dice * 6364136223846793005ULL + 1442695040888963407ULL;
        const QDate day = kFirstDay.addDays(static_cast<int64_t>(e) * days / entries);
        const QByteArray iso = day.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const QByteArray box = qz::demo::BoxCode(1 + static_cast<int>((dice >> 20) % kBoxes)).toUtf8();
        const int account = static_cast<int>((dice >> 30) % 5);
        const bool dollars = account == 1;
        const double rate = dollars ? 800.0 + 10 * (day.year() - 2024) * 12 + day.month() : 1.0;
        const double amount = static_cast<double>((dice >> 40) % 500000) / 100.0 + 1.0;
        const bool income = ((dice >> 50) % 4) != 0;
        const QByteArray number = QStringLiteral("%1").arg(e + 1, 8, 10, QLatin1Char('0')).toUtf8();
        for (int side = 0; side < 2; ++side) {
            const bool paymentRow = side == 0;
            const char* dh = (paymentRow == income) ? "D" : "H";
            sqlite3_bind_text(st, 1, iso.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, day.month());
            sqlite3_bind_int(st, 3, e + 1);
            sqlite3_bind_text(st, 4, paymentRow ? kAccounts[account] : kCounterAccount, -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 5, side + 1);
            sqlite3_bind_double(st, 6, amount * rate);
            sqlite3_bind_text(st, 7, dh, -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 8, qz::demo::DemoPeriodOf(day));
            sqlite3_bind_text(st, 9, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 10, dollars ? 2 : 1);
            sqlite3_bind_double(st, 11, rate);
            sqlite3_bind_text(st, 12, box.constData(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(st), db, "insert");
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// The demo database's schema and rows, with its ledger replaced by a million
// generated rows; built once per run in a temporary folder.
class BenchLedger {
public:
    BenchLedger() {
        path_ = dir_.filePath(QStringLiteral("BENCH.db"));
        std::fprintf(stderr, "Generando un mayor de %d renglones en %s...\n", kLedgerRows, qPrintable(path_));
        qz::demo::CreateDemoDatabase(path_, kLastDay, [](const QString& p) { return p; });
        fillLedger(path_);
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

const BenchLedger& ledger() {
    static const BenchLedger instance;
    return instance;
}

const QString& totalsQuery(char side) {
    static const QString debit = qz::demo::BalanceTotalsQuery(qz::demo::BoxCode(1), kFrom, kTo, 'D');
    static const QString credit = qz::demo::BalanceTotalsQuery(qz::demo::BoxCode(1), kFrom, kTo, 'H');
    return side == 'D' ? debit : credit;
}

// Both totals queries of the load, each read to its end with every field the
// load uses.
void BM_BalanceLoad_Layer(benchmark::State& state) {
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(qz::demo::EmbeddedConnectionString(ledger().path()));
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
    check(sqlite3_open_v2(qPrintable(ledger().path()), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    sql::RegisterSqliteExtensions(db);
    const QByteArray debit = sql::TranslateToSqlite(totalsQuery('D')).toUtf8();
    const QByteArray credit = sql::TranslateToSqlite(totalsQuery('H')).toUtf8();
    int64_t groups = 0;
    for (auto _ : state) {
        for (const QByteArray* text : {&debit, &credit}) {
            sqlite3_stmt* st = nullptr;
            check(sqlite3_prepare_v2(db, text->constData(), -1, &st, nullptr), db, "prepare");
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

// One saved transfer of 20 lines: the book's counter, the voucher's control
// row and 40 entry rows in the exact form the save writes, sent as one batch
// text in one transaction and committed by a second call.
QString saveBatch(int voucher) {
    QString batch = QStringLiteral("BEGIN TRANSACTION ");
    batch += QStringLiteral(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  %1 WHERE CODIGO = 'RMCJ' AND TALONARIO=1")
                 .arg(voucher + 1);
    batch += QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('RMCJ','0001','%1','X')")
                 .arg(voucher, 8, 10, QLatin1Char('0'));
    int sequence = 0;
    for (int line = 0; line < 20; ++line) {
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
                         .arg(voucher, 8, 10, QLatin1Char('0'))
                         .arg(*side == 'D' ? QStringLiteral("   4") : QStringLiteral("   1"));
        }
    }
    return batch;
}

void BM_SaveBatch(benchmark::State& state) {
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(qz::demo::EmbeddedConnectionString(ledger().path()));
    static int voucher = 100000;  // every run of the case needs numbers of its own
    for (auto _ : state) {
        state.PauseTiming();
        const QString batch = saveBatch(++voucher);
        state.ResumeTiming();
        cn->Execute(batch);
        cn->Execute(QStringLiteral("COMMIT TRANSACTION"));
    }
    cn->Close();
}
BENCHMARK(BM_SaveBatch)->Unit(benchmark::kMillisecond);


}  // namespace

BENCHMARK_MAIN();
