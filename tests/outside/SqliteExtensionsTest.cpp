/*
 * Checks the SQLite extensions that RegisterSqliteExtensions installs, together with the error
 * mapping done by MapSqliteError, on an in-memory database fed SQL Server text. MemoryDb owns one
 * connection per test and configures it before the extensions are registered. Its run method
 * executes a whole translated batch and stops at the first error, while value reads a single cell
 * of a translated query. Separate tests cover expressions, text comparison and LIKE, and
 * constraint failures, and one more maps messages directly without any database.
 */
#include "outside/data/dialect/SqliteDialect.h"
#include "tests/outside/QtPrinters.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qz::sql {
namespace {

// An in-memory database set up as the embedded engine is: no double-quoted
// texts, foreign keys on, our collation and functions registered.
class MemoryDb {
public:
    MemoryDb() {
        sqlite3_open(":memory:", &db_);
        // With double-quoted strings off, a double-quoted token is always read as an identifier,
        // which is how the translation writes bracketed names, so an unknown name fails instead of
        // quietly becoming a text.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_exec(db_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        // Registered after the connection is configured and before any table is created, since the
        // translated CREATE TABLE statements name the collation it provides.
        RegisterSqliteExtensions(db_);
    }
    ~MemoryDb() { sqlite3_close(db_); }
    MemoryDb(const MemoryDb&) = delete;
    MemoryDb& operator=(const MemoryDb&) = delete;

    // Runs a SQL Server batch; the error of the first failing statement, mapped.
    std::optional<MappedError> run(const QString& sqlServerBatch) {
        for (const QString& s : TranslateBatch(sqlServerBatch).statements) {
            if (sqlite3_exec(db_, s.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return MapSqliteError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), s);
        }
        return std::nullopt;
    }

    // The first column of the first row of a SQL Server query, as text.
    QString value(const QString& sqlServerQuery) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = TranslateToSqlite(sqlServerQuery).toUtf8();
        // A query the engine refuses comes back as "error: " plus its message, so a failing case
        // shows that message in the EXPECT_EQ output.
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return "error: " + QString::fromUtf8(sqlite3_errmsg(db_));
        // "no row" and "NULL" are distinct markers, so neither can be mistaken for the empty text
        // that "RIGHT of nothing" expects.
        QString result = "no row";
        if (sqlite3_step(stmt) == SQLITE_ROW)
            result = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                         ? QStringLiteral("NULL")
                         : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(SqliteExtensions, TranslatedExpressionsGiveSqlServersResults) {
    struct Case {
        const char* name;
        const char* query;
        const char* result;
    };
    // Worked figures: STR(12.6) rounds to 13 and pads it to ten characters, eight blanks then two
    // digits. DATEDIFF(month) from 31/01 to 01/03 gives 2 because it counts the month boundaries
    // crossed. The 19 characters of GETDATE are yyyy-mm-dd hh:mm:ss. 23:00 plus two hours rolls
    // over into the next day.
    const Case cases[] = {
        {"LEN ignores trailing blanks", "SELECT LEN('ab  ')", "2"},
        {"CHARINDEX ignores case", "SELECT CHARINDEX('b', 'ABC')", "2"},
        {"CHARINDEX from a start", "SELECT CHARINDEX('b', 'abcb', 3)", "4"},
        {"CHARINDEX not found from a start", "SELECT CHARINDEX('z', 'abcb', 3)", "0"},
        {"LEFT", "SELECT LEFT('abc', 2)", "ab"},
        {"RIGHT", "SELECT RIGHT('abc', 2)", "bc"},
        {"RIGHT longer than the text", "SELECT RIGHT('abc', 5)", "abc"},
        {"RIGHT of nothing", "SELECT RIGHT('abc', 0)", ""},
        {"SUBSTRING", "SELECT SUBSTRING('abcdef', 2, 3)", "bcd"},
        {"SPACE", "SELECT '[' + SPACE(3) + ']'", "[   ]"},
        {"REPLICATE", "SELECT REPLICATE('ab', 3)", "ababab"},
        {"STR rounds and right-aligns", "SELECT STR(12.6)", "        13"},
        {"ISNULL", "SELECT ISNULL(NULL, 'x')", "x"},
        {"texts joined", "SELECT 'a' + 'b' + 'c'", "abc"},
        {"YEAR of a day/month/year literal", "SELECT YEAR('31/01/2024')", "2024"},
        {"CONVERT style 103", "SELECT CONVERT(varchar, '2024-01-31 10:00:00', 103)", "31/01/2024"},
        {"CONVERT style 120 cut to 10", "SELECT CONVERT(varchar(10), '2024-01-31 10:00:00', 120)", "2024-01-31"},
        {"DATEADD keeps a date a date", "SELECT DATEADD(day, 1, '31/01/2024')", "2024-02-01"},
        {"DATEADD with a time", "SELECT DATEADD(hour, 2, '31/01/2024 23:00')", "2024-02-01 01:00:00"},
        {"DATEDIFF days", "SELECT DATEDIFF(day, '31/01/2024', '02/02/2024')", "2"},
        {"DATEDIFF months", "SELECT DATEDIFF(month, '31/01/2024', '01/03/2024')", "2"},
        {"GETDATE is local date and time", "SELECT LEN(GETDATE())", "19"},
        {"UPPER beyond ASCII", "SELECT UPPER('ñandú')", "ÑANDÚ"},
        {"TOP", "SELECT TOP 1 x FROM (SELECT 2 AS x UNION SELECT 1) t ORDER BY x", "1"},
    };
    // A single database serves every case, since none of them writes.
    MemoryDb db;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db.value(QString::fromUtf8(c.query)), QString::fromUtf8(c.result));
    }
}

TEST(SqliteExtensions, TextComparesIgnoringCaseAndTrailingBlanks) {
    MemoryDb db;
    // One batch holds two statements with no separator between them, and the char(4) key keeps its
    // three leading blanks.
    ASSERT_FALSE(db.run("CREATE TABLE V_TA_CAJAS (IdCajas char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50))"
                        " INSERT INTO V_TA_CAJAS VALUES ('   1', N'Caja Ñandú')"));
    // Trailing blanks are ignored on either side, so '   1  ' equals the stored '   1'.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas = '   1  '"), "1");
    // Case folding reaches beyond ASCII: Ñ and ñ compare equal, as do ú and Ú.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM V_TA_CAJAS WHERE Descripcion = 'CAJA ñANDÚ '"), "1");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM V_TA_CAJAS WHERE Descripcion LIKE 'caja ñ%'"), "1");
    // A bracket set matches its listed characters under case folding only, so [Nn] does not take ñ
    // while [ñn] on the next line does.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM V_TA_CAJAS WHERE Descripcion LIKE '%[Nn]and_'"), "0");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM V_TA_CAJAS WHERE Descripcion LIKE '%[ñn]and_'"), "1");
    // Without a wildcard, LIKE must cover the whole text, so a prefix alone gives no match.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM V_TA_CAJAS WHERE Descripcion LIKE 'Caja'"), "0");
    // '   1 ' differs from the stored key only by a trailing blank, so the primary key treats it
    // as the same value and the insert fails with SQL Server's 2627.
    const auto duplicate = db.run("INSERT INTO V_TA_CAJAS (IdCajas) VALUES ('   1 ')");
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->nativeError, 2627);
}

TEST(SqliteExtensions, MapsConstraintFailuresToSqlServersNumbers) {
    MemoryDb db;
    // The schema holds one constraint of each kind the cases break, and the seeded rows are the
    // ones the duplicates collide with.
    ASSERT_FALSE(db.run(
        "CREATE TABLE MA_CUENTAS (CODIGO varchar(15) NOT NULL PRIMARY KEY, TITULO int CHECK (TITULO IN (0, 1)))\n"
        "CREATE TABLE V_MV_CTROL_CPTE (TC char(4) NOT NULL, SUCURSAL char(4) NOT NULL, NUMERO char(8) NOT NULL,"
        " LETRA char(1) NOT NULL, CONSTRAINT PK_V_MV_CTROL_CPTE PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA))\n"
        "CREATE TABLE MV_ASIENTOS (Cuenta varchar(15) NOT NULL REFERENCES MA_CUENTAS (CODIGO), IMPORTE money)\n"
        "CREATE UNIQUE INDEX UQ_TITULO ON MA_CUENTAS (TITULO)\n"
        "INSERT INTO MA_CUENTAS VALUES ('1.1.01', 0)\n"
        "INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('PGFP','0001','00000123','X')"));
    struct Case {
        const char* name;
        const char* batch;
        int native;
        const char* description;
    };
    // The first case differs from the seeded row only in letter case ('pgfp', 'x'), so the
    // collation makes it a duplicate of the composite key. Each expected text is SQL Server's
    // Spanish message with the dbo. owner filled in.
    const Case cases[] = {
        {"duplicate voucher control row",
         "INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('pgfp','0001','00000123','x')", 2627,
         "Infracción de la restricción PRIMARY KEY 'PK_V_MV_CTROL_CPTE'. No se puede insertar una clave duplicada en "
         "el objeto 'dbo.V_MV_CTROL_CPTE'."},
        {"duplicate in a unique index", "INSERT INTO MA_CUENTAS VALUES ('1.1.02', 0)", 2627,
         "Infracción de la restricción UNIQUE KEY 'UQ_MA_CUENTAS'. No se puede insertar una clave duplicada en el "
         "objeto 'dbo.MA_CUENTAS'."},
        {"unknown account", "INSERT INTO MV_ASIENTOS (Cuenta, IMPORTE) VALUES ('9.9.99', 1)", 547,
         "Instrucción INSERT en conflicto con la restricción FOREIGN KEY."},
        {"check", "UPDATE MA_CUENTAS SET TITULO = 5", 547,
         "Instrucción UPDATE en conflicto con la restricción CHECK \"TITULO IN (0, 1)\"."},
        {"missing value", "INSERT INTO MV_ASIENTOS (IMPORTE) VALUES (1)", 515,
         "No se puede insertar el valor NULL en la columna 'Cuenta', tabla 'dbo.MV_ASIENTOS'; la columna no admite "
         "valores NULL. Error de INSERT."},
        // SQLite's own code (1) never passes as a native: SQL Server's number of the same meaning does.
        {"a missing table in the server's words", "SELECT * FROM NO_SUCH_TABLE", 208,
         "El nombre de objeto 'NO_SUCH_TABLE' no es válido."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = db.run(QString::fromUtf8(c.batch));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->nativeError, c.native);
        EXPECT_EQ(error->description, QString::fromUtf8(c.description));
        // The SQLSTATE follows the number: 42S02 for the missing object (208) and 23000 for every
        // constraint failure.
        EXPECT_EQ(error->sqlState, c.native == 208 ? "42S02" : "23000");
    }
}

TEST(SqliteExtensions, MapsTheOdbcDriversPlainConstraintCode) {
    // A plain SQLITE_CONSTRAINT carries no kind, so the kind is read from the message text. Here
    // it is still found behind a bracketed prefix and before a trailing code in parentheses.
    const MappedError e = MapSqliteError(SQLITE_CONSTRAINT, "[SQLite]UNIQUE constraint failed: T.a (19)");
    EXPECT_EQ(e.nativeError, 2627);
    EXPECT_EQ(MapSqliteError(SQLITE_CONSTRAINT, "NOT NULL constraint failed: T.a").nativeError, 515);
    EXPECT_EQ(MapSqliteError(SQLITE_CONSTRAINT, "FOREIGN KEY constraint failed").nativeError, 547);
}

}  // namespace
}  // namespace qz::sql
