// Reading a write-ahead log as SQLite reads it: only frames whose salts and
// running checksum hold, up to the last one that ends a transaction.
#include "outside/data/sqlite/WriteAheadLog.h"

#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace qz::ado {
namespace {

using qz::test::ReadFile;
using qz::test::WriteFile;

constexpr int kPagina = 4096;
constexpr int kCabecera = 32;
constexpr int kCabeceraMarco = 24;
constexpr int kMarco = kCabeceraMarco + kPagina;

// A database in WAL mode whose log keeps three transactions (nothing copied
// into the file): a table that grows the file, a row, a row. Returns the log.
QByteArray TresTransacciones(const QString& archivo, int* paginas) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    const char* sql = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                      "CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT);"
                      "INSERT INTO t (b) SELECT hex(randomblob(500)) FROM (WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                      "SELECT x + 1 FROM n WHERE x < 40) SELECT x FROM n);"
                      "INSERT INTO t (b) VALUES ('uno'); INSERT INTO t (b) VALUES ('dos');";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr);
    sqlite3_step(st);
    *paginas = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const QByteArray log = ReadFile(archivo + QStringLiteral("-wal"));
    // Left open: closing would copy the log into the file and delete it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    return log;
}

std::optional<WriteAheadLog> Lee(const QByteArray& bytes) {
    return ReadWriteAheadLog(bytes.size(), [&](qint64 desde, char* en, qint64 cuantos) {
        if (desde + cuantos > bytes.size()) return false;
        std::copy_n(bytes.constData() + desde, cuantos, en);
        return true;
    }, true);
}

// The frames that end a transaction, by their place in the log.
std::vector<int> Confirmaciones(const QByteArray& log) {
    std::vector<int> fines;
    for (int i = 0; kCabecera + (i + 1) * kMarco <= log.size(); ++i) {
        const auto* f = reinterpret_cast<const unsigned char*>(log.constData() + kCabecera + i * kMarco);
        if ((f[4] | f[5] | f[6] | f[7]) != 0) fines.push_back(i);
    }
    return fines;
}

// The log of three transactions, where each ends, and the database's size.
struct LogOfThreeTransactions : ::testing::Test {
    void SetUp() override {
        log = TresTransacciones(dir.filePath(QStringLiteral("base.db")), &paginas);
        fines = Confirmaciones(log);
        ASSERT_GE(fines.size(), 3u);
    }
    QTemporaryDir dir;
    int paginas = 0;
    QByteArray log;
    std::vector<int> fines;
};

TEST_F(LogOfThreeTransactions, ReadsTheCommittedFramesOfALogSqliteWrote) {
    const auto leido = Lee(log);
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(leido->pageSize, static_cast<quint32>(kPagina));
    EXPECT_EQ(leido->frames.size(), static_cast<size_t>(fines.back() + 1));
    EXPECT_EQ(leido->databasePages(), static_cast<quint32>(paginas));
    EXPECT_TRUE(leido->holds(static_cast<quint32>(paginas)));
    EXPECT_FALSE(leido->holds(static_cast<quint32>(paginas + 1)));
    // Page 1 travels with the transaction that grew the file: a copy of the
    // database's header, its page count among it.
    const auto primera = std::find_if(leido->frames.cbegin(), leido->frames.cend(),
                                      [](const WriteAheadLog::Frame& f) { return f.page == 1; });
    ASSERT_NE(primera, leido->frames.cend());
    EXPECT_TRUE(primera->firstPage.startsWith("SQLite format 3"));
}

// What SQLite would not read is not read: each case spoils the log from one
// frame on, and the log keeps the transactions committed before it.
TEST_F(LogOfThreeTransactions, StopsWhereSqliteStops) {
    ASSERT_GT(fines[0], 0) << "the first transaction writes several pages";
    const int ultima = fines[fines.size() - 1];
    const int penultima = fines[fines.size() - 2];
    struct Caso {
        const char* nombre;
        std::function<void(QByteArray&)> estropea;
        int marcos;  // what is left
    };
    const auto marco = [](int i) { return kCabecera + i * kMarco; };
    const Caso casos[] = {
        {"a byte of the last page changed", [&](QByteArray& l) { l[marco(ultima) + kCabeceraMarco + 100] ^= 1; },
         penultima + 1},
        {"the last frame of another generation (its salt)", [&](QByteArray& l) { l[marco(ultima) + 8] ^= 1; },
         penultima + 1},
        {"the last frame cut short", [&](QByteArray& l) { l.truncate(marco(ultima) + 100); }, penultima + 1},
        {"a transaction cut after its first frame", [&](QByteArray& l) { l.truncate(marco(1)); }, 0},
        {"a frame of page 0", [&](QByteArray& l) { std::fill_n(l.data() + marco(ultima), 4, '\0'); }, penultima + 1},
        {"the first frame spoilt", [&](QByteArray& l) { l[marco(0) + kCabeceraMarco] ^= 1; }, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QByteArray estropeado = log;
        c.estropea(estropeado);
        const auto leido = Lee(estropeado);
        ASSERT_TRUE(leido.has_value());
        EXPECT_EQ(leido->frames.size(), static_cast<size_t>(c.marcos));
    }
}

TEST_F(LogOfThreeTransactions, AHeaderThatDoesNotHoldTogetherIsNoLog) {
    struct Caso {
        const char* nombre;
        int byte;
    };
    for (const Caso& c : {Caso{"magic number", 0}, Caso{"version", 7}, Caso{"page size", 10}, Caso{"salt", 17},
                          Caso{"checksum", 27}}) {
        SCOPED_TRACE(c.nombre);
        QByteArray estropeado = log;
        estropeado[c.byte] = static_cast<char>(estropeado[c.byte] ^ 0x40);
        EXPECT_FALSE(Lee(estropeado).has_value());
    }
    EXPECT_FALSE(Lee(log.left(31)).has_value());
    // A header alone is a log with nothing committed.
    const auto cabecera = Lee(log.left(kCabecera));
    ASSERT_TRUE(cabecera.has_value());
    EXPECT_TRUE(cabecera->empty());
    EXPECT_EQ(cabecera->databasePages(), 0u);
    // Read from its path as from its bytes.
    const QString archivo = dir.filePath(QStringLiteral("copia-wal"));
    WriteFile(archivo, log);
    const auto desdeArchivo = ReadWriteAheadLogAt(archivo);
    ASSERT_TRUE(desdeArchivo.has_value());
    EXPECT_EQ(desdeArchivo->frames.size(), Lee(log)->frames.size());
    EXPECT_FALSE(ReadWriteAheadLogAt(dir.filePath(QStringLiteral("ninguno-wal"))).has_value());
}

}  // namespace
}  // namespace qz::ado
