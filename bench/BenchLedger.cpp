#include "bench/BenchLedger.h"

#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoData.h"
#include "outside/demo/DemoDatabase.h"

#include <QDate>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace qz::bench {

namespace {

constexpr int kLedgerRows = 1'000'000;
constexpr int kBoxes = 20;
const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2026, 12, 31);

const char* const kAccounts[] = {"11101", "11102", "11103", "11104", "11105"};
const char* const kCounterAccount = "41101";


// Pairs of rows (the payment account's side and its counterpart), spread over
// three years, twenty boxes and the five payment-means accounts; dollars at a
// rate of the month. Written straight into the file: the setup is not measured.
void fillLedger(const QString& path) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(qPrintable(path), &db), db, "open");
    sql::RegisterSqliteExtensions(db);
    Check(sqlite3_exec(db, "DELETE FROM MV_ASIENTOS; PRAGMA journal_mode=OFF; BEGIN", nullptr, nullptr, nullptr),
          db, "begin");
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db,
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
            Check(sqlite3_step(st), db, "insert");
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    Check(sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr), db, "commit");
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

}  // namespace

void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

const QString& LedgerPath() {
    static const BenchLedger instance;
    return instance.path();
}

sqlite3* OpenRaw() {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(qPrintable(LedgerPath()), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    sql::RegisterSqliteExtensions(db);
    Check(sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), db, "foreign keys");
    return db;
}

int NextVoucher() {
    static int voucher = 100000;
    return ++voucher;
}

}  // namespace qz::bench
