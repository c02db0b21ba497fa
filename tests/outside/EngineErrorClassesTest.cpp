/*
 * Pins how the data layer classes engine failures. Each SQLite result code, and each ODBC
 * diagnostic by SQL state and native number, is checked against the ADO number, native error and
 * SQL state it must carry. The table-driven cases call ErrorsFromSqlite, IsLinkFailure and
 * AdoNumberFor directly. The remaining tests go through a real Connection and read the Errors
 * collection a failed call leaves behind: an oversized blob, a damaged file, a file that is no
 * database, and connection texts that cannot be read.
 */
#include "AdoTestDatabase.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/sqlite/EngineErrors.h"
#include "tests/outside/QtPrinters.h"
#include "tests/outside/SqliteEnglish.h"
#include "tests/support/ErrorOf.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

// Only a failure of the link itself may carry -2147467259 (and native 11):
// the lost-connection roads reconnect on it. Everything else travels with
// the number a SQL Server provider gives it, so that no road reconnects over
// an ordinary error, and SQLite's own codes never pass as server natives.
namespace qz::ado {
namespace {

// Only text: it is handed to ErrorsFromSqlite as the file's name and looked for in descriptions,
// and no file is ever opened at this path.
const QString kFile = QStringLiteral("/datos/EMPRESA.db");

// One row of the SQLite table: the code and message fed in, then the ADO number, native error and
// SQL state expected, and whether the description must name kFile.
struct SqliteCase {
    const char* name;
    int code;
    const char* message;
    int32_t number;
    int32_t native;
    const char* state;
    // True for failures of the file itself (damage, reach, locks, space, read-only), false for
    // faults of the statement, conversions, interruption and memory.
    bool namesTheFile;
};

TEST(EngineErrorClasses, SqliteFailuresTravelWithTheServersNumbersOfTheSameMeaning) {
    // Several rows share a code: SQLITE_ERROR is told apart by its message, so a missing table
    // gives 208, a missing column 207, a syntax error 102 and any other text fault 0. Plain
    // SQLITE_BUSY is a lock wait (1222), while SQLITE_BUSY_SNAPSHOT is a write conflict (1205,
    // 40001).
    const SqliteCase cases[] = {
        {"damaged file", SQLITE_CORRUPT, "database disk image is malformed", kErrCommandText, 824, "HY000", true},
        {"damaged index", SQLITE_CORRUPT_INDEX, "database disk image is malformed", kErrCommandText, 824, "HY000", true},
        {"no database at all", SQLITE_NOTADB, "file is not a database", kErrCommandText, 824, "HY000", true},
        {"file out of reach", SQLITE_IOERR_READ, "disk I/O error", kErrUnspecified, 11, "08S01", true},
        {"file gone", SQLITE_CANTOPEN, "unable to open database file", kErrUnspecified, 11, "08S01", true},
        {"file replaced under the connection", SQLITE_READONLY_DBMOVED, "attempt to write a readonly database",
         kErrUnspecified, 11, "08S01", true},
        {"lock wait", SQLITE_BUSY, "database is locked", kErrTimeout, 1222, "HYT00", true},
        {"table locked", SQLITE_LOCKED, "database table is locked", kErrTimeout, 1222, "HYT00", true},
        {"write conflict", SQLITE_BUSY_SNAPSHOT, "database is locked", kErrTimeout, 1205, "40001", true},
        {"too big", SQLITE_TOOBIG, "string or blob too big", kErrConversion, 0, "22003", false},
        {"type mismatch", SQLITE_MISMATCH, "datatype mismatch", kErrConversion, 0, "22018", false},
        {"disk full", SQLITE_FULL, "database or disk is full", kErrCommandText, 1105, "HY000", true},
        {"read-only file", SQLITE_READONLY, "attempt to write a readonly database", kErrCommandText, 3906, "25000",
         true},
        {"syntax", SQLITE_ERROR, "near \"x\": syntax error", kErrCommandText, 102, "42000", false},
        {"missing table", SQLITE_ERROR, "no such table: T", kErrNoSuchTable, 208, "42S02", false},
        {"missing column", SQLITE_ERROR, "no such column: c", kErrCommandText, 207, "42S22", false},
        {"other text fault", SQLITE_ERROR, "wrong number of arguments to function f()", kErrCommandText, 0, "42000",
         false},
        {"interrupted", SQLITE_INTERRUPT, "interrupted", kErrCommandText, 0, "HY000", false},
        {"out of memory", SQLITE_NOMEM, "out of memory", kErrCommandText, 701, "HY001", false},
        {"trigger refusal", SQLITE_CONSTRAINT_TRIGGER, "caja inexistente", kErrIntegrityViolation, 50000, "23000",
         false},
    };
    for (const SqliteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Error> errors = ErrorsFromSqlite(c.code, QString::fromUtf8(c.message), "src", {}, kFile);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Number(), c.number);
        EXPECT_EQ(errors[0].NativeError(), c.native);
        EXPECT_EQ(errors[0].SQLState(), QString::fromLatin1(c.state));
        // The check compares contains() with namesTheFile, so a row marked false fails if the path
        // does appear.
        EXPECT_EQ(errors[0].Description().contains(kFile), c.namesTheFile) << errors[0].Description().toStdString();
        // SQLite's words reach the user in Spanish (SqliteErrorsInSpanishTest has the wording).
        EXPECT_EQ(qz::test::SqliteEnglishIn(errors[0].Description()), QString()) << errors[0].Description().toStdString();
    }
    // The corrupt case passes the bare message "x" and must still say dañado, so that wording
    // comes from the code and not from SQLite's text.
    EXPECT_TRUE(ErrorsFromSqlite(SQLITE_CORRUPT, "x", "src", {}, kFile)[0].Description().contains(
        QString::fromUtf8("dañado")));
    // A lock kept past the time-out is told in the cashier's words.
    EXPECT_TRUE(ErrorsFromSqlite(SQLITE_BUSY, "database is locked", "src", {}, kFile)[0].Description().contains(
        QString::fromUtf8("bloqueada por otro usuario")));
    // So is a full disk, and that nothing of the batch was kept.
    EXPECT_TRUE(ErrorsFromSqlite(SQLITE_FULL, "database or disk is full", "src", {}, kFile)[0].Description().contains(
        QString::fromUtf8("No hay espacio libre en el disco de la base de datos \"/datos/EMPRESA.db\": no se grabó nada")));
}

// Whatever SQLite reports, native 11 comes only with a lost file, and the
// lost-link number only with native 11.
TEST(EngineErrorClasses, NoSqliteCodeIsALostLinkButALostFile) {
    // Codes that mean the file went out of reach; the check below also counts any extended code
    // whose low byte is SQLITE_IOERR or SQLITE_CANTOPEN.
    const std::vector<int> lostFile{SQLITE_IOERR, SQLITE_IOERR_READ, SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC,
                                    SQLITE_IOERR_SHORT_READ, SQLITE_CANTOPEN, SQLITE_READONLY_DBMOVED};
    // Each primary code 1 to 28 is tried bare and with 1, 2 or 3 in its second byte: 10 | (1 << 8)
    // = 266 is SQLITE_IOERR_READ, a lost file, while 5 | (2 << 8) = 517 is SQLITE_BUSY_SNAPSHOT,
    // which must not be one.
    for (int code = 1; code <= 28; ++code) {
        for (const int extended : {code, code | (1 << 8), code | (2 << 8), code | (3 << 8)}) {
            SCOPED_TRACE(extended);
            const Error e = ErrorsFromSqlite(extended, "m", "src")[0];
            const bool lost = std::find(lostFile.begin(), lostFile.end(), extended) != lostFile.end() ||
                              (extended & 0xff) == SQLITE_IOERR || (extended & 0xff) == SQLITE_CANTOPEN ||
                              extended == SQLITE_READONLY_DBMOVED;
            // SQLITE_IOERR_NOMEM shares the I/O low byte but is kept out of the lost set.
            const bool memory = extended == SQLITE_IOERR_NOMEM;
            // Checked both ways: every lost file carries kNativeLostConnection and
            // kErrUnspecified, and no other code carries either.
            EXPECT_EQ(e.NativeError() == kNativeLostConnection, lost && !memory);
            EXPECT_EQ(e.Number() == kErrUnspecified, lost && !memory);
        }
    }
}

// One ODBC diagnostic: its state and native, whether it came while connecting, whether it is a
// link failure, and the ADO number expected when it is not.
struct OdbcCase {
    const char* name;
    const char* state;
    int32_t native;
    bool connecting;
    bool link;
    int32_t number;  // when not the link
};

TEST(EngineErrorClasses, DriverDiagnosticsByStateAndNative) {
    // Under HY000 or the warning state 01000 the native decides: 20004, 11 and 10054 are link
    // failures, 1222 is a lock wait and 0 is command text. HYT00 is a link failure only while
    // connecting; after login it is a query time-out.
    const OdbcCase cases[] = {
        {"communication link failure", "08S01", 10054, false, true, 0},
        {"refused while connecting", "08001", 20009, true, true, 0},
        {"FreeTDS read failure", "HY000", 20004, false, true, 0},
        {"general network error", "HY000", 11, false, true, 0},
        {"connection reset in a warning", "01000", 10054, false, true, 0},
        {"login time-out while connecting", "HYT00", 0, true, true, 0},
        {"query time-out", "HYT00", 0, false, false, kErrTimeout},
        {"invalid character value for cast", "22018", 245, false, false, kErrConversion},
        {"invalid date", "22007", 241, false, false, kErrConversion},
        {"date out of range", "22008", 242, false, false, kErrConversion},
        {"arithmetic overflow", "22003", 8115, false, false, kErrConversion},
        {"division by zero", "22012", 8134, false, false, kErrConversion},
        {"deadlock", "40001", 1205, false, false, kErrTimeout},
        {"lock wait", "HY000", 1222, false, false, kErrTimeout},
        {"anything else", "HY000", 0, false, false, kErrCommandText},
        {"syntax", "42000", 102, false, false, kErrCommandText},
        {"duplicate key", "23000", 2627, false, false, kErrIntegrityViolation},
        {"missing table", "42S02", 208, false, false, kErrNoSuchTable},
        {"truncation", "22001", 8152, false, false, kErrTruncation},
        {"login refused", "28000", 18456, true, false, kErrLoginFailed},
    };
    for (const OdbcCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString state = QString::fromLatin1(c.state);
        EXPECT_EQ(IsLinkFailure(state, c.native, c.connecting), c.link);
        // AdoNumberFor is checked only for rows that are no link failure; the link rows leave
        // number at 0.
        if (!c.link) {
            EXPECT_EQ(AdoNumberFor(state, c.native), c.number);
        }
    }
}

// SELECT zeroblob(2000000000) once came back as -2147467259, native 18, and
// a read road reconnected over it for ever.
TEST(EngineErrorClasses, AnOrdinaryFailureOfTheEngineIsNoLostLink) {
    test::AdoTestDatabase db;
    auto cn = db.open();
    // The two-billion-byte blob must come back as a conversion, state 22003, as the "too big" row
    // of the table does, and not with the lost-link native.
    EXPECT_EQ(ErrorOf([&] { cn->Execute(QStringLiteral("SELECT zeroblob(2000000000)")); }), kErrConversion);
    ASSERT_EQ(cn->Errors().Count(), 1);
    EXPECT_NE(cn->Errors().Item(0).NativeError(), kNativeLostConnection);
    EXPECT_EQ(cn->Errors().Item(0).SQLState(), QStringLiteral("22003"));
}

// The first error the layer reports for a file, at opening or at its first statement.
Error FirstErrorOf(const QString& file) {
    // Open and Execute fail into the same catch; the tests below tell which one failed by the
    // native, 4060 for a refusal at opening and 824 for damage.
    auto cn = std::make_shared<Connection>();
    try {
        cn->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(file));
        cn->Execute(QStringLiteral("SELECT COUNT(*) FROM T"));
    } catch (const VbError&) {
        // A failure that left the Errors collection empty yields a default Error, and so does a
        // file that opens and answers.
        return cn->Errors().Count() > 0 ? cn->Errors().Item(0) : Error();
    }
    return Error();
}

TEST(EngineErrorClasses, ADamagedFileIsReportedAsDamagedNamingTheFile) {
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("DANADA.db"));
    // A page size of 4096 keeps the schema on page 1 and puts table T's rows on page 2, so the
    // overwrite below can hit the data and leave the schema whole.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(damaged.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "PRAGMA page_size = 4096; CREATE TABLE T (a int); INSERT INTO T VALUES (1), (2);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(raw);
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(4096));  // the table's page
    file.write(QByteArray(4096, '\xA5'));
    file.close();

    const QString notADatabase = dir.filePath(QStringLiteral("TEXTO.db"));
    QFile text(notADatabase);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // About 2.5 KB of plain text with no SQLite header.
    text.write(QByteArray("esto no es una base de datos, es un texto cualquiera de prueba ").repeated(40));
    text.close();

    // A table page damaged under an intact schema is found by the statement.
    const Error damage = FirstErrorOf(damaged);
    // 824 is the native that the table above gives SQLITE_CORRUPT, and the number must not be the
    // lost-link one.
    EXPECT_EQ(damage.NativeError(), 824);
    EXPECT_NE(damage.Number(), kErrUnspecified);
    EXPECT_TRUE(damage.Description().contains(damaged)) << damage.Description().toStdString();
    // A file that is no database at all is refused at the opening already.
    const Error refusal = FirstErrorOf(notADatabase);
    // 4060 and not 824: a file with no database header is already refused by Open, before any
    // statement runs.
    EXPECT_EQ(refusal.NativeError(), 4060);
    EXPECT_TRUE(refusal.Description().contains(notADatabase)) << refusal.Description().toStdString();
}

TEST(EngineErrorClasses, AConnectionTextThatCannotBeReadIsInTheErrorList) {
    // Each text fails in its own way: no server, an unclosed quote, an unknown provider, a
    // database name with folder parts for the SQLITE server, and a time-out that is no number.
    const char* const texts[] = {
        "PROVIDER=SQLOLEDB;Server=;Database =EMPRESA;UId=;Pwd=;",
        "PROVIDER=SQLOLEDB;Server=SRV;Database =\"EMPRESA;UId=;",
        "PROVIDER=Nadie;Server=SRV;Database =EMPRESA;",
        "PROVIDER=SQLOLEDB;Server=SQLITE;Database =../otra/EMPRESA;",
        "PROVIDER=SQLOLEDB;Server=SRV;Database =EMPRESA;Connect Timeout=diez;",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto cn = std::make_shared<Connection>();
        const int number = ErrorOf([&] { cn->Open(QString::fromUtf8(text)); });
        EXPECT_NE(number, 0);
        // Exactly one Error is listed, with the very number the failed Open threw and a
        // description that is not empty.
        ASSERT_EQ(cn->Errors().Count(), 1);
        EXPECT_EQ(cn->Errors().Item(0).Number(), number);
        EXPECT_FALSE(cn->Errors().Item(0).Description().isEmpty());
        // A refused text leaves the connection closed, not half open.
        EXPECT_EQ(cn->State(), adStateClosed);
    }
}

}  // namespace
}  // namespace qz::ado
