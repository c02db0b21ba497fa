#include "base/ProgramFolder.h"
#include "base/VbError.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/DemoDatabase.h"
#include "tests/outside/TriesCounted.h"
#include "tests/support/OdbcDrivers.h"
#include "tests/support/SueltaAlEsperar.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace qz::ado {
namespace {

// The SQLite ODBC driver opens the file itself, without this layer's
// collation, so its schema is written plainly.
QString createPlainDatabase(const QTemporaryDir& dir) {
    const QString file = dir.filePath(QStringLiteral("odbc.db"));
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE TA_CAJAS (IdCajas char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL);"
                 "CREATE TABLE MV_MOVS (Id int NOT NULL PRIMARY KEY, Fecha datetime NULL, Importe money NULL, "
                 "Nota varchar(20) NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

TEST(OdbcRoad, RunsTheSqlServerDialectThroughTheSqliteDriver) {
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    auto cn = std::make_shared<Connection>();
    cn->Open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file));
    ASSERT_EQ(cn->State(), adStateOpen);
    long affected = 0;
    cn->Execute(QStringLiteral("INSERT INTO TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', N'Caja ''A''')\r\n"
                               "INSERT INTO MV_MOVS (Id, Fecha, Importe, Nota) VALUES (1, '31/01/2024', 10.25, '31/01/2024')"),
                &affected);
    EXPECT_EQ(affected, 2);
    auto rs = cn->Execute(QStringLiteral("SELECT TOP 1 c.Descripcion, m.Fecha, m.Importe, m.Nota FROM TA_CAJAS c "
                                         "with(nolock), MV_MOVS m"));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("descripcion")).Value()), QStringLiteral("Caja 'A'"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Fecha")).Value(), Variant(QDateTime(QDate(2024, 1, 31), QTime(0, 0))));
    EXPECT_EQ(rs->Fields(QStringLiteral("Importe")).Value(), Variant(Currency::fromRaw(102500)));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Nota")).Value()), QStringLiteral("31/01/2024"));  // a text stays one

    try {
        cn->Execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO MV_MOVS (Id) VALUES (2) "
                                   "INSERT INTO TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', 'dup')"));
        ADD_FAILURE() << "the duplicate was accepted";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, kErrIntegrityViolation);
    }
    ASSERT_EQ(cn->Errors().Count(), 2);
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), kNativeDuplicateKey);
    EXPECT_EQ(cn->Errors().Item(1).NativeError(), kNativeStatementTerminated);
    cn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    auto count = cn->Execute(QStringLiteral("SELECT COUNT(*) FROM MV_MOVS"));
    EXPECT_EQ(CLng(count->Fields(0).Value()), 1);
    cn->Close();
}

// Another program holds the file's write lock: a statement waits for it as
// long as the command time-out says, and goes through when it is released.
TEST(OdbcRoad, AStatementWaitsForAnotherProgramsLockAsLongAsTheCommandTimeOut) {
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &otro), SQLITE_OK);
    auto cn = std::make_shared<Connection>();
    cn->Open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file));
    const QString insert = QStringLiteral("INSERT INTO TA_CAJAS (IdCajas, Descripcion) VALUES ('%1', 'x')");

    cn->setCommandTimeout(1);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_THROW(cn->Execute(insert.arg(1)), VbError);
    EXPECT_GE(reloj.elapsed(), 1000);
    EXPECT_LT(reloj.elapsed(), 30000);  // not the driver's own 100 seconds
    ASSERT_GE(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), 1222);
    EXPECT_EQ(cn->Errors().Item(0).Number(), kErrTimeout);
    EXPECT_TRUE(cn->Errors().Item(0).Description().contains(QStringLiteral("bloqueada")))
        << cn->Errors().Item(0).Description().toStdString();

    // Released once the statement is known to wait for it: the next try goes through.
    cn->setCommandTimeout(30);
    TriesCounted counted;
    std::atomic<int> triesBeforeTheRelease{0};
    {
        const qz::test::SueltaAlEsperar suelta([&] { return counted.tries > 0; },
                                           [&] {
                                               sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
                                               triesBeforeTheRelease = counted.tries.load();
                                           });
        EXPECT_NO_THROW(cn->Execute(insert.arg(2)));
    }
    EXPECT_GT(triesBeforeTheRelease.load(), 0) << "the statement did not wait";
    // A try under way as the lock went may still fail; the one after it may not.
    EXPECT_LE(counted.tries - triesBeforeTheRelease, 1);
    EXPECT_EQ(CLng(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM TA_CAJAS"))->Fields(0).Value()), 1);
    cn->Close();
    sqlite3_close(otro);
}

// A table another connection of the process locks (SQLite's shared cache:
// "database table is locked") is not a wait for another program's lock: the
// engine gives such a failure no time, so trying it again would only spin.
// It fails at once, as it would on the embedded engine.
TEST(OdbcRoad, ALockedTableIsNotTriedAgain) {
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    ASSERT_EQ(sqlite3_enable_shared_cache(1), SQLITE_OK);
    sqlite3* mismo = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &mismo), SQLITE_OK);
    auto cn = std::make_shared<Connection>();
    cn->Open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file));
    ASSERT_EQ(sqlite3_exec(mismo, "BEGIN; INSERT INTO TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', 'x')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    cn->setCommandTimeout(2);
    {
        TriesCounted counted;
        EXPECT_THROW(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM TA_CAJAS")), VbError);
        EXPECT_EQ(counted.tries.load(), 0);
    }
    ASSERT_GE(cn->Errors().Count(), 1);
    EXPECT_TRUE(cn->Errors().Item(0).Description().contains(QStringLiteral("bloqueada por otra conexión")))
        << cn->Errors().Item(0).Description().toStdString();
    sqlite3_exec(mismo, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_EQ(CLng(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM TA_CAJAS"))->Fields(0).Value()), 0);
    cn->Close();
    sqlite3_close(mismo);
    sqlite3_enable_shared_cache(0);
}

// BeginTrans, CommitTrans and RollbackTrans on the driver's connection.
TEST(OdbcRoad, TheConnectionsTransactionsKeepOrUndoWhatTheyHold) {
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    auto cn = std::make_shared<Connection>();
    cn->Open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file));
    const auto cuenta = [&] { return CLng(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM MV_MOVS"))->Fields(0).Value()); };
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO MV_MOVS (Id) VALUES (1)"));
    cn->RollbackTrans();
    EXPECT_EQ(cuenta(), 0);
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO MV_MOVS (Id) VALUES (2)"));
    cn->CommitTrans();
    EXPECT_EQ(cuenta(), 1);
    cn->Close();
}

// The demo database read on both roads, the program's collation extension
// in the program folder: the same fields, values and types. The driver
// hands an expression back as text or as the type of its first value; the
// layer types it as the embedded engine does.
TEST(OdbcRoad, HandsBackValuesTypedAsTheEmbeddedEngineDoes) {
    QTemporaryDir dir;
    SetProgramFolderForTest(dir.path());
    const QString base = dir.filePath(QStringLiteral("DEMO.db"));
    demo::CreateDemoDatabase(base);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_SQLITE_EXTENSION), dir.filePath(QStringLiteral("qzsqlite.so"))));
    const char* const consultas[] = {
        "SELECT SUM(IMPORTE) AS Suma, MIN(IMPORTE) AS Menor, AVG(IMPORTE) AS Promedio, MAX(FECHA) AS Ultima, "
        "COUNT(*) AS Filas FROM MV_ASIENTOS",
        "SELECT TOP 3 FECHA, IMPORTE, COTIZACION, MONEDA, [NUMERO ASIENTO], Fechahora_Grabacion, ESRESUMEN FROM MV_ASIENTOS "
        "ORDER BY [NUMERO ASIENTO]",
        "SELECT '0001' AS Texto, 12 AS Entero, 1.5 AS Real, NULL AS Nada, CONVERT(datetime, '31/01/2024') AS Fecha",
        "SELECT LTRIM(RTRIM(IdCajas)) AS Caja, Descripcion FROM V_TA_Cajas WHERE IdCajas = '   2'",
        "SELECT * FROM V_TA_CPTE WHERE CODIGO = 'RMCJ'",
        "SELECT Nombre, Administrador FROM TA_USUARIOS WHERE NOMBRE = 'cajero  '",  // the collation at work
    };
    const auto lee = [&](const QString& conexion) {
        auto cn = std::make_shared<Connection>();
        cn->Open(conexion);
        QStringList leido;
        for (const char* consulta : consultas) {
            auto rs = cn->Execute(QString::fromLatin1(consulta));
            for (; !rs->EOF_(); rs->MoveNext())
                for (int i = 0; i < rs->Fields().Count(); ++i) {
                    const Variant v = rs->Fields(i).Value();
                    leido << QStringLiteral("%1=%2 (%3, %4)")
                                 .arg(rs->Fields(i).Name(), v.isNull() ? QStringLiteral("Null") : CStr(v))
                                 .arg(static_cast<int>(v.type()))
                                 .arg(rs->Fields(i).Type());
                }
        }
        cn->Close();
        return leido;
    };
    const QStringList embebido = lee(demo::EmbeddedConnectionString(base));
    const QStringList odbc = lee(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(base));
    SetProgramFolderForTest({});
    ASSERT_EQ(odbc.size(), embebido.size());
    EXPECT_TRUE(embebido.contains(QStringLiteral("Texto=0001 (8, 200)")));
    for (qsizetype i = 0; i < odbc.size(); ++i) EXPECT_EQ(odbc[i], embebido[i]);
}

// A sum of a money column is money on both roads; once the column is made
// again as a real number by a statement of the connection, the same sum
// reads as one.
TEST(OdbcRoad, ASumOfMoneyFollowsItsColumnAcrossASchemaChange) {
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    for (const QString& conexion : {demo::EmbeddedConnectionString(file),
                                    QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file)}) {
        SCOPED_TRACE(conexion.toStdString());
        auto cn = std::make_shared<Connection>();
        cn->Open(conexion);
        cn->Execute(QStringLiteral("CREATE TABLE T_SUMA (Importe money NULL)"));
        cn->Execute(QStringLiteral("INSERT INTO T_SUMA (Importe) VALUES (1.5)"));
        const QString suma = QStringLiteral("SELECT SUM(Importe) AS Total FROM T_SUMA");
        EXPECT_EQ(cn->Execute(suma)->Fields(0).Type(), adCurrency);
        cn->Execute(QStringLiteral("DROP TABLE T_SUMA"));
        cn->Execute(QStringLiteral("CREATE TABLE T_SUMA (Importe float NULL)"));
        cn->Execute(QStringLiteral("INSERT INTO T_SUMA (Importe) VALUES (1.5)"));
        EXPECT_EQ(cn->Execute(suma)->Fields(0).Type(), adDouble);
        cn->Execute(QStringLiteral("DROP TABLE T_SUMA"));
        cn->Close();
    }
}

// The driver lets SQL load any library it is given (it loads the program's
// extension itself): a statement that calls load_extension, however it
// spells the name, is refused before it reaches the driver. The word in a
// text or a comment is nothing.
TEST(OdbcRoad, NoStatementLoadsALibrary) {
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    SetProgramFolderForTest(dir.path());
    const QString extension = dir.filePath(QStringLiteral("qzsqlite.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_SQLITE_EXTENSION), extension));
    auto cn = std::make_shared<Connection>();
    cn->Open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file));
    SetProgramFolderForTest({});
    for (const QString& sql :
         {QStringLiteral("SELECT load_extension('%1')"), QStringLiteral("SELECT LOAD_EXTENSION ( '%1', 'x' )"),
          QStringLiteral("SELECT \"load_extension\"('%1')"), QStringLiteral("SELECT [Load_Extension]('%1')"),
          QStringLiteral("SELECT load_extension/* */('%1')"),
          QStringLiteral("SELECT COUNT(*) FROM TA_CAJAS WHERE Descripcion = load_extension('%1')")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(cn->Execute(sql.arg(extension)), VbError);
        ASSERT_GE(cn->Errors().Count(), 1);
        EXPECT_TRUE(cn->Errors().Item(0).Description().contains(QStringLiteral("load_extension")))
            << cn->Errors().Item(0).Description().toStdString();
        EXPECT_EQ(cn->Errors().Item(0).NativeError(), 229);
    }
    auto rs = cn->Execute(QStringLiteral("SELECT 'load_extension(x)' AS Texto -- load_extension('y')\r\n"));
    EXPECT_EQ(CStr(rs->Fields(0).Value()), QStringLiteral("load_extension(x)"));
    cn->Close();
}

// The driver opens the file even when it cannot load the extension; without
// it every comparison of the tables' texts fails, so the opening says why.
TEST(OdbcRoad, AnExtensionTheDriverCannotLoadIsToldAtTheOpening) {
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    SetProgramFolderForTest(dir.path());
    QFile falsa(dir.filePath(QStringLiteral("qzsqlite.so")));
    ASSERT_TRUE(falsa.open(QIODevice::WriteOnly));
    falsa.write("not a library");
    falsa.close();
    auto cn = std::make_shared<Connection>();
    EXPECT_THROW(cn->Open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file)), VbError);
    SetProgramFolderForTest({});
    EXPECT_EQ(cn->State(), adStateClosed);
    ASSERT_GE(cn->Errors().Count(), 1);
    EXPECT_TRUE(cn->Errors().Item(0).Description().contains(QStringLiteral("qzsqlite.so")))
        << cn->Errors().Item(0).Description().toStdString();
}

TEST(OdbcRoad, RefusedServerIsReportedAsALostConnection) {
    auto cn = std::make_shared<Connection>();
    try {
        cn->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1,1;Database =Gestion;UId=sa;Pwd=x;Connect Timeout=3;"));
        ADD_FAILURE() << "connected to a port nobody listens on";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, kErrUnspecified);
    }
    EXPECT_EQ(cn->State(), adStateClosed);
    ASSERT_GE(cn->Errors().Count(), 1);
    bool lost = false;
    for (const Error& e : cn->Errors().All()) lost = lost || e.NativeError() == kNativeLostConnection;
    EXPECT_TRUE(lost);
    EXPECT_TRUE(cn->Errors().Item(0).SQLState().startsWith(QStringLiteral("08"))) << cn->Errors().Item(0).SQLState().toStdString();
}

TEST(OdbcRoad, UnknownDriverFailsCleanly) {
    auto cn = std::make_shared<Connection>();
    EXPECT_THROW(cn->Open(QStringLiteral("DRIVER={No Such Driver};Database=x")), VbError);
    EXPECT_EQ(cn->State(), adStateClosed);
    EXPECT_GE(cn->Errors().Count(), 1);
}

// An installer registers the driver the opening said was missing and tries
// again at once: unixODBC still holds its earlier look at odbcinst.ini (for
// some 20 seconds), and the opening connects all the same. A driver that is
// still missing is named again.
TEST(OdbcRoad, ADriverRegisteredAfterAFailedOpeningConnectsAtOnce) {
    if (!test::SqliteOdbcDriverInstalled()) GTEST_SKIP() << "libsqliteodbc is not installed";
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    const QString text = QStringLiteral("DRIVER={SQLite3Reparado};Database=%1").arg(file);
    auto cn = std::make_shared<Connection>();
    EXPECT_THROW(cn->Open(text), VbError);
    ASSERT_GE(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).Number(), adErrProviderNotFound);
    EXPECT_TRUE(cn->Errors().Item(0).Description().contains(QStringLiteral("\"SQLite3Reparado\" no está registrado")))
        << cn->Errors().Item(0).Description().toStdString();
    {
        const test::ControladorRegistrado reparado(QStringLiteral("SQLite3Reparado"));
        cn->Open(text);
        ASSERT_EQ(cn->State(), adStateOpen);
        EXPECT_EQ(CLng(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM TA_CAJAS"))->Fields(0).Value()), 0);
        cn->Close();
    }
    EXPECT_THROW(cn->Open(text), VbError);
    EXPECT_EQ(cn->Errors().Item(0).Number(), adErrProviderNotFound);
}

// With unixODBC's pooling on for the SQLite driver ([ODBC] Pooling, the
// driver's CPTimeout), a disconnected connection would wait in the pool and
// be handed to the next opening with the same text without opening the
// database again: the program could not watch its file through it. The
// program's connections never come from the pool: each opening opens. In a
// process of its own, so that unixODBC reads the pooled settings anew.
TEST(OdbcRoad, WithUnixOdbcPoolingEveryOpeningOpensTheFile) {
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    QByteArray ini = "[ODBC]\nPooling=Yes\n\n";
    QFile registered(QDir(qEnvironmentVariable("ODBCSYSINI")).filePath(qEnvironmentVariable("ODBCINSTINI")));
    ASSERT_TRUE(registered.open(QIODevice::ReadOnly));
    for (const QByteArray& line : registered.readAll().split('\n')) {
        ini += line + '\n';
        if (line.trimmed() == "[SQLite3]") ini += "CPTimeout=60\n";
    }
    QFile pooled(dir.filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(pooled.open(QIODevice::WriteOnly));
    pooled.write(ini);
    pooled.close();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ODBCSYSINI"), dir.path());
    environment.insert(QStringLiteral("ODBCINSTINI"), QStringLiteral("odbcinst.ini"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MIRA_BIN), {QStringLiteral("--abre-por-odbc"), file, QStringLiteral("3")});
    ASSERT_TRUE(program.waitForFinished(qz::test::kPlazoMs));
    const QString said = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(said, QStringLiteral("ABIERTA\nABIERTA\nABIERTA\n"));
}

}  // namespace
}  // namespace qz::ado
