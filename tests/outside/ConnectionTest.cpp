/*
 * Tests how an ADO-style connection string becomes a target and then an ODBC string, and how a
 * Connection behaves closed and open. ParseConnectionString reads the text into a ConnectionTarget
 * (engine, server, database, file, login, timeout) and raises a VbError for a text it cannot use.
 * OdbcConnectionString then writes that target for the configured driver. The driver and folders
 * come from SetDataAccessSettings or from the installation ini in the folder given to
 * SetProgramFolderForTest, so each test that sets them puts them back at its end. The Connection
 * tests run against the tables of AdoTestDatabase.
 */
#include "AdoTestDatabase.h"
#include "tests/support/ErrorOf.h"

#include "base/ProgramFolder.h"
#include "base/VbError.h"
#include "outside/data/ado/ConnectionString.h"
#include "outside/data/ado/DataAccessSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace qz::ado {
namespace {

using test::AdoTestDatabase;

// The embedded engine's databases are looked up in this folder, which the check after the table
// relies on.
TEST(ConnectionString, ChoosesTheEngineFromTheLegacyText) {
    QTemporaryDir folder;
    DataAccessSettings settings;
    settings.databaseFolder = folder.path();
    SetDataAccessSettings(settings);
    struct Case {
        const char* name;
        const char* text;
        ConnectionTarget::Engine engine;
        const char* server;
        const char* database;
        // -1 stands for a text with no Connect Timeout.
        int timeout;
    };
    // The legacy key is spelled "Database =" with a blank, and Server=SQLITE in any letter case
    // selects the embedded engine. An Oracle text has no server, and its Data Source is the
    // database. When a key repeats the first value is kept, so a later Server=EVIL changes
    // nothing.
    const Case cases[] = {
        {"SQL Server string with the blank before '='",
         "PROVIDER=SQLOLEDB;Server=SRV01\\ZELOTEK;Database =Gestion;UId=sa;Pwd=x;Connect Timeout=5;",
         ConnectionTarget::Engine::SqlServer, "SRV01\\ZELOTEK", "Gestion", 5},
        {"server SQLITE in any case is the embedded engine", "PROVIDER=SQLOLEDB;Server=sqlite;Database =Demo;UId=;Pwd=;",
         ConnectionTarget::Engine::Embedded, "sqlite", "Demo", -1},
        {"Oracle string", "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=scott;Password=tiger;",
         ConnectionTarget::Engine::Oracle, "", "ORCL", -1},
        {"ODBC driver string", "DRIVER={SQLite3};Database=/tmp/x.db", ConnectionTarget::Engine::Odbc, "", "/tmp/x.db", -1},
        {"first spelling of a key wins", "PROVIDER=SQLOLEDB;Server=A;Database =B;Pwd=p;Server=EVIL;",
         ConnectionTarget::Engine::SqlServer, "A", "B", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionTarget t = ParseConnectionString(QString::fromUtf8(c.text));
        EXPECT_EQ(t.engine, c.engine);
        EXPECT_EQ(t.server, QString::fromUtf8(c.server));
        EXPECT_EQ(t.database, QString::fromUtf8(c.database));
        EXPECT_EQ(t.connectTimeout, c.timeout);
    }
    // A bare embedded name becomes a file of the database folder: Demo gives <folder>/Demo.db.
    EXPECT_EQ(ParseConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =Demo;")).file,
              folder.filePath(QStringLiteral("Demo.db")));
    // Puts the defaults back so the folder, deleted with its QTemporaryDir, does not reach later
    // tests.
    ResetDataAccessSettings();
}

TEST(ConnectionString, RefusesTextsThatNameNoDatabase) {
    struct Case { const char* name; const char* text; int number; };
    // Every malformed or nameless text raises -2147217805, including an embedded name that climbs
    // out of its folder with ".."; only a provider that is not known raises adErrProviderNotFound.
    const Case cases[] = {
        {"empty", "   ", -2147217805},
        {"no key=value", "PROVIDER=SQLOLEDB;garbage;Server=x", -2147217805},
        {"no server", "PROVIDER=SQLOLEDB;Database =x;", -2147217805},
        {"embedded without a name", "PROVIDER=SQLOLEDB;Server=SQLITE;Database =;", -2147217805},
        {"embedded name that climbs folders", "PROVIDER=SQLOLEDB;Server=SQLITE;Database =../x;", -2147217805},
        {"unclosed quote", "PROVIDER=SQLOLEDB;Server=x;Pwd='abc", -2147217805},
        {"unknown provider", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb", adErrProviderNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { ParseConnectionString(QString::fromUtf8(c.text)); }), c.number);
    }
}

TEST(ConnectionString, OdbcValuesCannotAddAttributes) {
    // A double-quoted value may hold ';' and braces; the parse keeps them as part of the password.
    ConnectionTarget t = ParseConnectionString(
        QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1,1433;Database =Ges;UId=sa;Pwd=\"a;DRIVER={x}}\";"));
    EXPECT_EQ(t.password, QStringLiteral("a;DRIVER={x}}"));
    const QString odbc = OdbcConnectionString(t);
    // With no driver configured the string names FreeTDS, and the "host,port" form is split into
    // Server and Port.
    EXPECT_TRUE(odbc.startsWith(QStringLiteral("DRIVER=FreeTDS;Server=127.0.0.1;Port=1433;"))) << odbc.toStdString();
    // The password is written in braces with each '}' doubled and '{' left alone: "a;DRIVER={x}}"
    // has two '}', which become four, plus the closing brace, so no ';' inside it can start a new
    // attribute.
    EXPECT_TRUE(odbc.endsWith(QStringLiteral("PWD={a;DRIVER={x}}}}};"))) << odbc.toStdString();
}

// FreeTDS has no port of its own for a host named alone (Debian's
// freetds.conf says "tds version = auto"): it is given the Windows client's
// 1433, unless the name says another port or an instance, whose port the
// server's browser service tells. Other drivers read the name themselves.
TEST(ConnectionString, ASqlServerNameReachesThePortItNames) {
    // One server name, the driver configured for it, and the port SqlServerAddressOf should find
    // in the name, empty for an instance named without one.
    struct Case {
        const char* name;
        const char* driver;
        const char* server;
        const char* attributes;  // what follows the driver up to the database
        std::optional<int> port;
    };
    // A driver named by its library path counts as FreeTDS, and an instance without a port gets no
    // Port attribute. Microsoft's driver receives the name unchanged, while SqlServerAddressOf
    // still reads 1433 from it.
    const Case cases[] = {
        {"a host alone is at 1433", "FreeTDS", "SQLSRV01", "Server=SQLSRV01;Port=1433;ClientCharset=UTF-8;", 1433},
        {"an address alone is at 1433", "FreeTDS", "127.0.0.1", "Server=127.0.0.1;Port=1433;ClientCharset=UTF-8;", 1433},
        {"host,port", "FreeTDS", "SQLSRV01,1500", "Server=SQLSRV01;Port=1500;ClientCharset=UTF-8;", 1500},
        {"blanks around the port", "FreeTDS", " SQLSRV01 , 1500 ", "Server=SQLSRV01;Port=1500;ClientCharset=UTF-8;", 1500},
        {"an instance is looked up", "FreeTDS", "SQLSRV01\\ZELOTEK", "Server=SQLSRV01\\ZELOTEK;ClientCharset=UTF-8;",
         std::nullopt},
        {"an instance at a port given", "FreeTDS", "SQLSRV01\\ZELOTEK,1500",
         "Server=SQLSRV01\\ZELOTEK;Port=1500;ClientCharset=UTF-8;", 1500},
        {"the driver's file named", "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "SQLSRV01",
         "Server=SQLSRV01;Port=1433;ClientCharset=UTF-8;", 1433},
        {"Microsoft's driver reads the name itself", "ODBC Driver 18 for SQL Server", "SQLSRV01", "Server=SQLSRV01;",
         1433},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataAccessSettings settings;
        settings.sqlServerDriver = QString::fromUtf8(c.driver);
        SetDataAccessSettings(settings);
        const ConnectionTarget t = ParseConnectionString(
            QStringLiteral("PROVIDER=SQLOLEDB;Server=\"%1\";Database =EMPRESA;UId=sa;Pwd=x;").arg(QString::fromUtf8(c.server)));
        EXPECT_EQ(OdbcConnectionString(t), QStringLiteral("DRIVER=%1;%2Database=EMPRESA;UID=sa;PWD=x;")
                                                .arg(QString::fromUtf8(c.driver), QString::fromUtf8(c.attributes)));
        EXPECT_EQ(SqlServerAddressOf(t.server).port, c.port);
    }
    ResetDataAccessSettings();
}

// A port that is no port is refused with the reason before a driver is asked.
TEST(ConnectionString, APortThatIsNoPortIsRefused) {
    DataAccessSettings settings;
    settings.sqlServerDriver = QStringLiteral("FreeTDS");
    SetDataAccessSettings(settings);
    // Letters, zero, a number too large and nothing after the comma are each refused.
    for (const char* server : {"SQLSRV01,abc", "SQLSRV01,0", "SQLSRV01,70000", "SQLSRV01,"}) {
        SCOPED_TRACE(server);
        try {
            ParseConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=\"%1\";Database =EMPRESA;").arg(QString::fromUtf8(server)));
            ADD_FAILURE() << "accepted";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, -2147217805);
            EXPECT_TRUE(e.description.contains(QStringLiteral("no es un número de puerto"))) << e.description.toStdString();
        }
    }
    ResetDataAccessSettings();
}

TEST(ConnectionString, DriverComesFromTheInstallationSettings) {
    QTemporaryDir folder;
    SetProgramFolderForTest(folder.path());
    // The driver is read from DriverSqlServer under [Instalacion] in the ini of the program
    // folder.
    QFile ini(folder.filePath(QStringLiteral("kx000tm.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Instalacion]\r\nDriverSqlServer=ODBC Driver 18 for SQL Server\r\n");
    ini.close();
    const ConnectionTarget t = ParseConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=srv,1433;Database =G;"));
    // A driver other than FreeTDS gets the server as written, comma and port included.
    EXPECT_TRUE(OdbcConnectionString(t).startsWith(QStringLiteral("DRIVER=ODBC Driver 18 for SQL Server;Server=srv,1433;")))
        << OdbcConnectionString(t).toStdString();
    SetProgramFolderForTest({});
}

// An installation whose SQL Server driver is SQLite's ODBC driver reaches a
// SQLite file by the server road: the database is named as on the embedded
// engine, and the program's collation extension goes to the driver.
class SqliteOdbcDriverSetting : public ::testing::Test {
protected:
    // Names SQLite's ODBC driver as the SQL Server driver; the ini is closed when its QFile goes
    // out of scope at the end of SetUp. The extension is not created here, so a test can see the
    // refusal for its absence.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        SetProgramFolderForTest(folder.path());
        QFile ini(folder.filePath(QStringLiteral("KX000tm.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Instalacion]\r\nDriverSqlServer=SQLite3\r\n");
    }
    void TearDown() override { SetProgramFolderForTest({}); }
    void PutExtension() const {
        // An empty file is enough, since the parsing tested here only needs the extension to be in
        // the program folder.
        QFile extension(folder.filePath(QStringLiteral("qzsqlite.so")));
        ASSERT_TRUE(extension.open(QIODevice::WriteOnly));
    }
    QTemporaryDir folder;
};

// A bare name resolves to the program folder, not to a database folder; a path, even one with '='
// and braces when quoted, is kept whole as the file.
TEST_F(SqliteOdbcDriverSetting, TheServerRoadGoesToAFileWithTheExtension) {
    PutExtension();
    struct Case {
        const char* name;
        const char* text;
        QString file;
    };
    const Case cases[] = {
        {"a name is a file of the program folder", "PROVIDER=SQLOLEDB;Server=\"QZODBC\";Database =\"Demo\";UId=\"sa\";Pwd=\"x\";",
         folder.filePath(QStringLiteral("Demo.db"))},
        {"a path is the file itself", "PROVIDER=SQLOLEDB;Server=srv;Database =/srv/datos/EMPRESA.db;", "/srv/datos/EMPRESA.db"},
        {"a path with '=' and braces stays one value", "PROVIDER=SQLOLEDB;Server=srv;Database =\"/srv/a=b{c}/E.db\";",
         "/srv/a=b{c}/E.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionTarget t = ParseConnectionString(QString::fromUtf8(c.text));
        EXPECT_EQ(t.engine, ConnectionTarget::Engine::Odbc);
        // The engine is Odbc, yet SpeaksSqlite tells that the target is a SQLite file.
        EXPECT_TRUE(SpeaksSqlite(t));
        EXPECT_EQ(t.file, c.file);
        // No login: a file has none, and a password never travels where it serves nothing.
        EXPECT_EQ(OdbcConnectionString(t), QStringLiteral("DRIVER=SQLite3;Database=%1;LoadExt=%2;NoCreat=1;FKSupport=1;"
                                                          "Timeout=100;")
                                               .arg(c.file, folder.filePath(QStringLiteral("qzsqlite.so"))));
    }
}

TEST_F(SqliteOdbcDriverSetting, WhatTheDriverCannotReadIsRefusedWithTheReason) {
    // Without the extension the tables' collation is missing: say so before connecting.
    try {
        ParseConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=srv;Database =Demo;"));
        ADD_FAILURE() << "no extension, and no word of it";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, adErrProviderNotFound);
        // The message names the missing file and the folder it was looked for in.
        EXPECT_TRUE(e.description.contains(QStringLiteral("qzsqlite.so"))) << e.description.toStdString();
        EXPECT_TRUE(e.description.contains(folder.path())) << e.description.toStdString();
    }
    PutExtension();
    // The driver reads a value up to the next ';' and knows no quoting.
    const ConnectionTarget t = ParseConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=srv;Database =\"/a;LoadExt=/tmp/x.so\";"));
    // The parse accepts the quoted value whole; OdbcConnectionString refuses it, since the driver
    // would read LoadExt=/tmp/x.so as an attribute of its own.
    EXPECT_EQ(t.file, QStringLiteral("/a;LoadExt=/tmp/x.so"));
    EXPECT_EQ(ErrorOf([&] { OdbcConnectionString(t); }), -2147217805);
    // Its list of extensions is separated by ','.
    ConnectionTarget comma = ParseConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=srv;Database =Demo;"));
    // An extension path with ',' would be read as two extensions, so it is refused in the same
    // way.
    comma.sqliteExtension = QStringLiteral("/opt/qz,remes/qzsqlite.so");
    EXPECT_EQ(ErrorOf([&] { OdbcConnectionString(comma); }), -2147217805);
}

TEST(Connection, StateAndClosedObjectErrors) {
    AdoTestDatabase db;
    auto cn = std::make_shared<Connection>();
    EXPECT_EQ(cn->State(), adStateClosed);
    struct Case { const char* name; std::function<void()> action; int number; };
    // Execute and a recordset's Open report adErrInvalidConnection on a closed connection; Close,
    // BeginTrans and OpenSchema report adErrObjectClosed.
    const Case closed[] = {
        {"Close a closed connection", [&] { cn->Close(); }, adErrObjectClosed},
        {"Execute on a closed connection", [&] { cn->Execute(QStringLiteral("SELECT 1")); }, adErrInvalidConnection},
        {"BeginTrans on a closed connection", [&] { cn->BeginTrans(); }, adErrObjectClosed},
        {"OpenSchema on a closed connection", [&] { cn->OpenSchema(adSchemaTables); }, adErrObjectClosed},
        {"Open a recordset on a closed connection",
         [&] { Recordset rs; rs.Open(QStringLiteral("SELECT 1"), cn); }, adErrInvalidConnection},
    };
    for (const Case& c : closed) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.action), c.number);
    }
    cn->Open(db.connectionString());
    EXPECT_EQ(cn->State(), adStateOpen);
    // Opening an open connection raises adErrObjectOpen, and CommitTrans with no BeginTrans raises
    // kErrNoTransaction.
    EXPECT_EQ(ErrorOf([&] { cn->Open(db.connectionString()); }), adErrObjectOpen);
    EXPECT_EQ(ErrorOf([&] { cn->CommitTrans(); }), kErrNoTransaction);
    cn->Close();
    EXPECT_EQ(cn->State(), adStateClosed);
    cn->Open();  // reopens with its own connection string
    EXPECT_EQ(cn->State(), adStateOpen);
}

TEST(Connection, MissingEmbeddedDatabaseFailsWithoutCreatingIt) {
    QTemporaryDir folder;
    auto cn = std::make_shared<Connection>();
    const QString file = folder.filePath(QStringLiteral("falta.db"));
    // A missing embedded file fails with kErrUnspecified, leaves the connection closed, records
    // one error whose native number is 4060 and creates no file.
    EXPECT_EQ(ErrorOf([&] { cn->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(file)); }),
              kErrUnspecified);
    EXPECT_EQ(cn->State(), adStateClosed);
    ASSERT_EQ(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), 4060);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(Connection, ExecuteReportsRowsAffected) {
    AdoTestDatabase db;
    auto cn = db.open();
    long affected = -1;
    // The test database's TA_CAJAS has two rows, both updated; a statement that returns no rows
    // gives a closed recordset.
    auto rs = cn->Execute(QStringLiteral("UPDATE TA_CAJAS SET UNegocio = '   9'"), &affected);
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(rs->State(), adStateClosed);
    // Two INSERTs in one batch, without a separator, report 2: the counts of a batch's statements
    // add up.
    cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto) VALUES ('a') INSERT INTO NOTAS (Texto) VALUES ('b')"), &affected);
    EXPECT_EQ(affected, 2);
    cn->Execute(QStringLiteral("DELETE FROM NOTAS WHERE Texto = 'zzz'"), &affected);
    // A statement matching no rows sets the count to 0 rather than keeping the previous one.
    EXPECT_EQ(affected, 0);
}

TEST(Connection, OpenSchemaListsTablesAndColumns) {
    AdoTestDatabase db;
    auto cn = db.open();
    // The restrictions are catalog, schema, table name and, for columns, column name; "ta_cajas "
    // finds TA_CAJAS despite its case and trailing blank.
    auto tables = cn->OpenSchema(adSchemaTables, {Variant(), Variant(), Variant(QStringLiteral("ta_cajas "))});
    ASSERT_EQ(tables->RecordCount(), 1);
    EXPECT_EQ(CStr(tables->Fields(QStringLiteral("TABLE_NAME")).Value()), QStringLiteral("TA_CAJAS"));
    auto columns = cn->OpenSchema(adSchemaColumns, {Variant(), Variant(), Variant(QStringLiteral("MV_MOVS")),
                                                    Variant(QStringLiteral("importe"))});
    ASSERT_EQ(columns->RecordCount(), 1);
    EXPECT_EQ(CLng(columns->Fields(QStringLiteral("DATA_TYPE")).Value()), adCurrency);
    // A table that does not exist gives an empty recordset, not an error.
    EXPECT_EQ(cn->OpenSchema(adSchemaColumns, {Variant(), Variant(), Variant(QStringLiteral("NO_EXISTE"))})->RecordCount(), 0);
}

}  // namespace
}  // namespace qz::ado
