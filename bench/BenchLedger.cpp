#include "bench/BenchLedger.h"

#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoData.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/DemoSchema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace qz::bench {

namespace {

// Raised whenever the generator changes what it writes: older kept files
// are then left alone and generated anew.
constexpr int kGeneratorVersion = 2;
constexpr int kBoxes = 20;
const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2026, 12, 31);

const char* const kAccounts[] = {"11101", "11102", "11103", "11104", "11105"};
const char* const kCounterAccount = "41101";

// Picks `wanted` of `total` items, evenly spread: item i is picked when the
// running share passes a whole number there.
bool evenlyPicked(int64_t i, int64_t wanted, int64_t total) { return (i + 1) * wanted / total != i * wanted / total; }

// Which box each entry (a pair of rows) goes to: box 1 a fixed number of
// entries, box 2 a fixed share, the others at random.
class BoxPlan {
public:
    explicit BoxPlan(int entries)
        : entries_(entries), fixed_(kFixedBoxRows / 2), shared_(static_cast<int64_t>(entries) * kSharedBoxPercent / 100) {}

    int boxOf(int entry, uint64_t dice) {
        const bool fixed = evenlyPicked(entry, fixed_, entries_);
        if (evenlyPicked(entry, shared_, entries_)) ++pendingShared_;
        if (fixed) return kFixedBox;
        if (pendingShared_ > 0) {
            --pendingShared_;
            return kSharedBox;
        }
        return 3 + static_cast<int>(dice % (kBoxes - 2));
    }

private:
    int64_t entries_;
    int64_t fixed_;
    int64_t shared_;
    int pendingShared_ = 0;
};

// The indexes of the ledger, dropped while it fills and built again after:
// building an index over sorted keys is much faster than growing it row by row.
QStringList dropLedgerIndexes(sqlite3* db) {
    QStringList create;
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND "
                                 "tbl_name = 'MV_ASIENTOS' AND sql IS NOT NULL", -1, &st, nullptr),
          db, "indexes");
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW) {
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        create << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    for (const QString& name : names)
        Check(sqlite3_exec(db, qPrintable(QStringLiteral("DROP INDEX \"%1\"").arg(name)), nullptr, nullptr, nullptr), db,
              "drop index");
    return create;
}

// Pairs of rows (the payment account's side and its counterpart), in date
// order over three years, both rows of a pair in one box; dollars at a rate
// of the month. Written straight into the file: the setup is not measured.
void fillLedger(const QString& path, int rows) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(qPrintable(path), &db), db, "open");
    sql::RegisterSqliteExtensions(db);
    Check(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; "
                           "DELETE FROM MV_ASIENTOS",
                       nullptr, nullptr, nullptr),
          db, "prepare the file");
    const QStringList indexes = dropLedgerIndexes(db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,[NUMERO ASIENTO],Cuenta,"
                             "Secuencia,CABImporte,[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,"
                             "Detalle,Moneda,Cotizacion,IdCajas,UNegocio,ESRESUMEN) VALUES "
                             "(?1,?1,?2,?3,?4,?5,?6,?7,?6,?8,'FC','0001',?9,'B','AS','VENTAS',?10,?11,?12,'   1',0)",
                             -1, &st, nullptr),
          db, "prepare");
    const int days = static_cast<int>(kFirstDay.daysTo(kLastDay)) + 1;
    const int entries = rows / 2;
    BoxPlan plan(entries);
    uint64_t dice = 7;
    QByteArray boxes[kBoxes + 1];
    for (int b = 1; b <= kBoxes; ++b) boxes[b] = qz::demo::BoxCode(b).toUtf8();
    for (int e = 0; e < entries; ++e) {
        dice = dice * 6364136223846793005ULL + 1442695040888963407ULL;
        const QDate day = kFirstDay.addDays(static_cast<int64_t>(e) * days / entries);
        const QByteArray iso = day.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const QByteArray& box = boxes[plan.boxOf(e, dice >> 20)];
        const int account = static_cast<int>((dice >> 30) % 5);
        const bool dollars = account == 1;
        const double rate = dollars ? 800.0 + 10 * (day.year() - 2024) * 12 + day.month() : 1.0;
        const double amount = static_cast<double>((dice >> 40) % 500000) / 100.0 + 1.0;
        const bool income = ((dice >> 50) % 4) != 0;
        char number[16];
        std::snprintf(number, sizeof number, "%08d", e + 1);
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
            sqlite3_bind_text(st, 9, number, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 10, dollars ? 2 : 1);
            sqlite3_bind_double(st, 11, rate);
            sqlite3_bind_text(st, 12, box.constData(), -1, SQLITE_STATIC);
            Check(sqlite3_step(st), db, "insert");
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    for (const QString& index : indexes)
        Check(sqlite3_exec(db, index.toUtf8().constData(), nullptr, nullptr, nullptr), db, "create index");
    // As the program's own databases: write-ahead logging, statistics for the planner.
    Check(sqlite3_exec(db, "ANALYZE; PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db, "analyze");
    sqlite3_close(db);
}

// The kept file's name: the ledger's parameters and what it was built from.
QString cachedName(int rows) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& statement : qz::demo::DemoSchemaStatements()) hash.addData(statement.toUtf8());
    hash.addData(QByteArray::number(kGeneratorVersion));
    return QStringLiteral("ledger-%1rows-box%2-share%3-%4.db")
        .arg(rows)
        .arg(kFixedBoxRows)
        .arg(kSharedBoxPercent)
        .arg(QString::fromLatin1(hash.result().toHex().left(10)));
}

QString generate(int rows) {
    const QString folder = QStringLiteral(QZ_BENCH_CACHE_DIR);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(cachedName(rows));
    if (QFile::exists(path)) return path;
    // Built beside its final name and moved there only when complete: an
    // interrupted run leaves no half-built ledger to be taken for a whole one.
    const QString building = path + QStringLiteral(".building");
    for (const QString& leftover : {building, building + QStringLiteral("-wal"), building + QStringLiteral("-shm")})
        QFile::remove(leftover);
    std::fprintf(stderr, "Generando un mayor de %d renglones en %s...\n", rows, qPrintable(path));
    QElapsedTimer timer;
    timer.start();
    qz::demo::CreateDemoDatabase(building, kLastDay, [](const QString& p) { return p; });
    fillLedger(building, rows);
    if (!QFile::rename(building, path)) throw std::runtime_error("cannot keep " + path.toStdString());
    std::fprintf(stderr, "Generado en %.1f s.\n", static_cast<double>(timer.elapsed()) / 1000.0);
    return path;
}

// This run's writable copy of the million-row ledger.
class WorkingLedger {
public:
    WorkingLedger() {
        path_ = dir_.filePath(QStringLiteral("BENCH.db"));
        if (!QFile::copy(CachedLedger(kMillion), path_)) throw std::runtime_error("cannot copy the ledger");
        QFile(path_).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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

QString CachedLedger(int rows) {
    static QHash<int, QString> kept;
    auto it = kept.find(rows);
    if (it == kept.end()) it = kept.insert(rows, generate(rows));
    return *it;
}

const QString& LedgerPath() {
    static const WorkingLedger instance;
    return instance.path();
}

sqlite3* OpenRaw(const QString& path) {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(qPrintable(path), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    sql::RegisterSqliteExtensions(db);
    Check(sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), db, "foreign keys");
    return db;
}

int NextVoucher() {
    static int voucher = 100000;
    return ++voucher;
}

}  // namespace qz::bench
