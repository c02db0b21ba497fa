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
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qz::bench {

namespace {

// Raised whenever the generator changes what it writes: older kept files
// are then left alone and generated anew.
constexpr int kGeneratorVersion = 3;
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
    BoxPlan(int entries, int sharePercent)
        : entries_(entries), fixed_(kFixedBoxRows / 2), shared_(static_cast<int64_t>(entries) * sharePercent / 100) {}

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

uint64_t roll(uint64_t& dice) { return dice = dice * 6364136223846793005ULL + 1442695040888963407ULL; }

// One entry: the payment account's row and its counterpart's, in one box,
// in the currency and at the rate of the payment.
struct Entry {
    QDate day;
    int number;
    const char* account;
    double amount;  // in pesos
    double rate;
    bool dollars;
    bool income;  // the payment account receives
    const QByteArray& box;
};

// The ledger's insert, bound for each row of an entry.
class EntryWriter {
public:
    explicit EntryWriter(sqlite3* db) : db_(db) {
        Check(sqlite3_prepare_v2(db,
                                 "INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,[NUMERO ASIENTO],Cuenta,"
                                 "Secuencia,CABImporte,[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,"
                                 "Detalle,Moneda,Cotizacion,IdCajas,UNegocio,ESRESUMEN) VALUES "
                                 "(?1,?1,?2,?3,?4,?5,?6,?7,?6,?8,'FC','0001',?9,'B','AS','VENTAS',?10,?11,?12,'   1',0)",
                                 -1, &st_, nullptr),
              db, "prepare");
    }
    ~EntryWriter() { sqlite3_finalize(st_); }
    EntryWriter(const EntryWriter&) = delete;
    EntryWriter& operator=(const EntryWriter&) = delete;

    void write(const Entry& e) {
        const QByteArray iso = e.day.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        char number[16];
        std::snprintf(number, sizeof number, "%08d", e.number);
        for (int side = 0; side < 2; ++side) {
            const bool paymentRow = side == 0;
            sqlite3_bind_text(st_, 1, iso.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st_, 2, e.day.month());
            sqlite3_bind_int(st_, 3, e.number);
            sqlite3_bind_text(st_, 4, paymentRow ? e.account : kCounterAccount, -1, SQLITE_STATIC);
            sqlite3_bind_int(st_, 5, side + 1);
            sqlite3_bind_double(st_, 6, e.amount);
            sqlite3_bind_text(st_, 7, (paymentRow == e.income) ? "D" : "H", -1, SQLITE_STATIC);
            sqlite3_bind_int(st_, 8, qz::demo::DemoPeriodOf(e.day));
            sqlite3_bind_text(st_, 9, number, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st_, 10, e.dollars ? 2 : 1);
            sqlite3_bind_double(st_, 11, e.rate);
            sqlite3_bind_text(st_, 12, e.box.constData(), -1, SQLITE_STATIC);
            Check(sqlite3_step(st_), db_, "insert");
            sqlite3_reset(st_);
        }
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// Pairs of rows over three years in date order, each pair in one box;
// dollars at a rate of the month. Entries are numbered from 1.
void fillBoxes(EntryWriter& writer, int entries, int sharePercent) {
    const int days = static_cast<int>(kFirstDay.daysTo(kLastDay)) + 1;
    BoxPlan plan(entries, sharePercent);
    uint64_t dice = 7;
    QByteArray boxes[kBoxes + 1];
    for (int b = 1; b <= kBoxes; ++b) boxes[b] = qz::demo::BoxCode(b).toUtf8();
    for (int e = 0; e < entries; ++e) {
        roll(dice);
        const QDate day = kFirstDay.addDays(static_cast<int64_t>(e) * days / entries);
        const int account = static_cast<int>((dice >> 30) % 5);
        const bool dollars = account == 1;
        const double rate = dollars ? 800.0 + 10 * (day.year() - 2024) * 12 + day.month() : 1.0;
        const double amount = static_cast<double>((dice >> 40) % 500000) / 100.0 + 1.0;
        writer.write({day, e + 1, kAccounts[account], amount * rate, rate, dollars, ((dice >> 50) % 4) != 0,
                      boxes[plan.boxOf(e, dice >> 20)]});
    }
}

// The rates box's year: its dollar purchases spread evenly over the
// business days, each day at a rate of its own, and the other payment
// means' receipts and payments over the same days. Entries are numbered
// from `first`.
void fillRatesBox(sqlite3* db, EntryWriter& writer, int first) {
    const QByteArray box = qz::demo::BoxCode(kRatesBox).toUtf8();
    Check(sqlite3_exec(db,
                       qPrintable(QStringLiteral("INSERT INTO V_TA_Cajas (IdCajas, Descripcion, UnidadNegocio) VALUES "
                                                 "('%1', 'CAJA DE CAMBIO', '   1')")
                                      .arg(QString::fromUtf8(box))),
                       nullptr, nullptr, nullptr),
          db, "rates box");
    std::vector<QDate> days;
    const QDate last = QDate::fromString(QString::fromLatin1(kTo), QStringLiteral("dd/MM/yyyy"));
    for (QDate d = QDate::fromString(QString::fromLatin1(kRatesFrom), QStringLiteral("dd/MM/yyyy")); d <= last; d = d.addDays(1))
        if (d.dayOfWeek() <= Qt::Friday) days.push_back(d);
    const auto dayOf = [&](int i, int count) { return static_cast<size_t>(static_cast<int64_t>(i) * std::ssize(days) / count); };
    uint64_t dice = 11;
    int number = first;
    for (int p = 0; p < kRatesBoxPurchases; ++p) {
        roll(dice);
        const size_t d = dayOf(p, kRatesBoxPurchases);
        const double rate = 1000.0 + 1.25 * static_cast<double>(d);
        const double dollars = static_cast<double>((dice >> 40) % 50000) / 100.0 + 10.0;
        writer.write({days[d], number++, "11102", dollars * rate, rate, true, true, box});
    }
    const char* const others[] = {"11101", "11103", "11104", "11105"};
    for (int o = 0; o < kRatesBoxOtherEntries; ++o) {
        roll(dice);
        const double amount = static_cast<double>((dice >> 40) % 500000) / 100.0 + 1.0;
        writer.write({days[dayOf(o, kRatesBoxOtherEntries)], number++, others[o % std::size(others)], amount, 1.0, false,
                      ((dice >> 50) % 4) != 0, box});
    }
}

// The ledger's rows, both rows of an entry in one box. Written straight
// into the file: the setup is not measured.
void fillLedger(const QString& path, int rows, int sharePercent) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(qPrintable(path), &db), db, "open");
    sql::RegisterSqliteExtensions(db);
    Check(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; "
                           "DELETE FROM MV_ASIENTOS",
                       nullptr, nullptr, nullptr),
          db, "prepare the file");
    const QStringList indexes = dropLedgerIndexes(db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    {
        EntryWriter writer(db);
        const int entries = rows / 2;
        fillBoxes(writer, entries, sharePercent);
        fillRatesBox(db, writer, entries + 1);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    for (const QString& index : indexes)
        Check(sqlite3_exec(db, index.toUtf8().constData(), nullptr, nullptr, nullptr), db, "create index");
    // As the program's own databases: write-ahead logging, statistics for the planner.
    Check(sqlite3_exec(db, "ANALYZE; PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db, "analyze");
    sqlite3_close(db);
}

// The kept file's name: the ledger's parameters and what it was built from.
QString cachedName(int rows, int sharePercent) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& statement : qz::demo::DemoSchemaStatements()) hash.addData(statement.toUtf8());
    hash.addData(QByteArray::number(kGeneratorVersion));
    return QStringLiteral("ledger-%1rows-box%2-share%3-%4.db")
        .arg(rows)
        .arg(kFixedBoxRows)
        .arg(sharePercent)
        .arg(QString::fromLatin1(hash.result().toHex().left(10)));
}

QString generate(int rows, int sharePercent) {
    const QString folder = QStringLiteral(QZ_BENCH_CACHE_DIR);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(cachedName(rows, sharePercent));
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
    fillLedger(building, rows, sharePercent);
    if (!QFile::rename(building, path)) throw std::runtime_error("cannot keep " + path.toStdString());
    std::fprintf(stderr, "Generado en %.1f s.\n", static_cast<double>(timer.elapsed()) / 1000.0);
    return path;
}

// This run's writable copy of a kept ledger.
class WorkingLedger {
public:
    explicit WorkingLedger(const QString& kept) {
        path_ = dir_.filePath(QStringLiteral("BENCH.db"));
        if (!QFile::copy(kept, path_)) throw std::runtime_error("cannot copy the ledger");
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

QString CachedLedger(int rows, int sharePercent) {
    static std::map<std::pair<int, int>, QString> kept;
    QString& path = kept[{rows, sharePercent}];
    if (path.isEmpty()) path = generate(rows, sharePercent);
    return path;
}

const QString& LedgerPath(int rows, int sharePercent) {
    static std::map<std::pair<int, int>, std::unique_ptr<WorkingLedger>> copies;
    std::unique_ptr<WorkingLedger>& copy = copies[{rows, sharePercent}];
    if (!copy) copy = std::make_unique<WorkingLedger>(CachedLedger(rows, sharePercent));
    return copy->path();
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
