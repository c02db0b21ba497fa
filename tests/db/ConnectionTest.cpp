/*
 * Tests how the shared database object opens, on the fixture's embedded database. The cases cover
 * who becomes administrator, how a path with connection-text separators is carried, the Yes/No
 * failure box and its log line, a refused name, the login hook choosing server and provider, and
 * picking a local file through the chooser. Each test reopens gDB() and checks gOpenFlag, the
 * connection text and how many scripted boxes appeared.
 */
#include "DbFixture.h"

#include "base/StepRunner.h"
#include "db/ConnectionHooks.h"
#include "outside/components/DialogoArchivo.h"

#include "tests/support/TestFiles.h"

#include <QDir>

namespace qz {
namespace {

class Connection : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Run(QStringLiteral("CREATE TABLE TA_USUARIOS (nombre varchar(20) NOT NULL, Administrador varchar(5) NULL)"));
        // The Administrador values cover three written forms of one ('1', '1.0', '01'), plus zero,
        // two and NULL; the case table expects only the forms of one to give an administrator.
        for (const char* row : {"('ana', '1')", "('uno', '1.0')", "('cero', '01')", "('bob', '0')", "('dos', '2')",
                                "('nulo', NULL)"})
            Run(QStringLiteral("INSERT INTO TA_USUARIOS VALUES ") + QLatin1String(row));
    }

    // An unvalidated user leaves gUsuarioValidado empty, which is enough to deny administrator
    // rights even to a user whose row holds '1'.
    void OpenAs(const QString& user, bool validated) {
        gUsuarioLogeado = user;
        gUsuarioValidado = validated ? user : QString();
        gDB().OpenServerADODB(false, 3, QString(), true, true);
    }
};

TEST_F(Connection, OnlyAValidatedUserCanBeAnAdministrator) {
    struct Case { const char* user; bool validated; bool admin; };
    // "ana" appears twice to show validation alone decides her rights, and "nadie" has no row at
    // all.
    const Case cases[] = {
        {"ana", false, false}, {"ana", true, true}, {"uno", true, true}, {"cero", true, true},
        {"bob", true, false}, {"dos", true, false}, {"nulo", true, false}, {"nadie", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Starting from the opposite of the expected value proves the open wrote gEsAdmin instead
        // of leaving it as it was.
        gDB().gEsAdmin = !c.admin;
        OpenAs(QString::fromUtf8(c.user), c.validated);  // the open connection is closed and reopened quietly
        EXPECT_TRUE(gDB().gOpenFlag);
        EXPECT_EQ(gDB().gEsAdmin, c.admin);
    }
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(Connection, TheLegacyTextIsKeptAndTheValuesTravelQuoted) {
    // The folder name contains ";Server=otro". The expected text keeps it verbatim, yet the last
    // check shows the open reached this file, so the value was not split at the semicolon.
    const QString odd = folder.filePath(QStringLiteral("a;Server=otro"));
    ASSERT_TRUE(QDir().mkpath(odd));
    const QString file = odd + QStringLiteral("/b.db");
    ado::CreateEmbeddedDatabaseFile(file);
    gDB().gCnn->Close();
    gDB().gDBName = file;
    gDB().OpenServerADODB(false, 3, QString(), false, false);
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gConnString, QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =") + file +
                                     QStringLiteral(";UId=;Pwd=;Connect Timeout=5;"));
    EXPECT_FALSE(gDB().ExisteTablaDB("TA_USUARIOS"));  // the new file, not the first database
}

// QZERR.LOG is read from the temporary program folder that the fixture installs.
QByteArray ErrorLogText(const QString& folder) { return test::ReadFile(folder + QStringLiteral("/QZERR.LOG")); }

TEST_F(Connection, AFailureIsShownWithTheProvidersErrorAndCanBeDeclined) {
    gDB().gCnn->Close();
    // A port with no listener makes the connection be refused quickly instead of reaching a
    // server.
    gDB().gServidor = QStringLiteral("127.0.0.1,%1").arg(test::FreePort());
    gDB().gDBName = QStringLiteral("EMPRESA");
    // "No" declines the retry offered by the box, so exactly one box is shown and the object stays
    // closed.
    dialogs.answer(vbNo);
    gDB().OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_FALSE(gDB().gOpenFlag);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_EQ(dialogs.shown()[0].buttons, vbYesNo | vbCritical);
    EXPECT_TRUE(dialogs.shown()[0].prompt.startsWith(QStringLiteral(" Estado de Sql: ")));
    EXPECT_TRUE(dialogs.shown()[0].prompt.endsWith(QStringLiteral(" - Desea Intentarlo Nuevamente??? ")));

    gDB().OpenServerADODB(false, 3, QString(), true, false);  // the statistics road: no message
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_EQ(dialogs.count(), 1);
}

// A database file that cannot be used: one box naming the file and the
// cause, without the server's login hints, and its line in QZERR.LOG.
TEST_F(Connection, AnUnusableDatabaseFileIsNamedWithItsCauseAndLogged) {
    gDB().gCnn->Close();
    const QString broken = folder.filePath(QStringLiteral("DEMO.db"));
    // 5000 bytes of 'x' have no valid database header, so the embedded engine rejects the file.
    test::WriteFile(broken, QByteArray(5000, 'x'));
    gDB().gDBName = broken;
    dialogs.answer(vbNo);
    gDB().OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_FALSE(gDB().gOpenFlag);
    ASSERT_EQ(dialogs.count(), 1);
    const QString prompt = dialogs.lastPrompt();
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("El archivo \"") + broken + QStringLiteral("\" no es una base de datos")))
        << prompt.toStdString();
    // Hints about server instances would mislead for a local file, so the prompt must not contain
    // them.
    EXPECT_FALSE(prompt.contains(QStringLiteral("instancia")));
    EXPECT_TRUE(prompt.endsWith(QStringLiteral(" - Desea Intentarlo Nuevamente??? ")));
    const QByteArray log = ErrorLogText(folder.path());
    EXPECT_TRUE(log.contains("OpenServerADODB")) << log.constData();
    EXPECT_TRUE(log.contains(broken.toUtf8()));
    EXPECT_TRUE(log.contains("Respondi\xF3 : No"));
}

// A connection text the layer refuses leaves the object closed, not open.
TEST_F(Connection, ARefusedConnectionTextLeavesTheObjectClosed) {
    gDB().gCnn->Close();
    // With a name holding parent-folder parts, the single box answered with OK is the only
    // outcome; the name still reaches the error log.
    gDB().gDBName = QStringLiteral("../../etc/passwd");
    dialogs.answer(vbOK);
    gDB().OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(ErrorLogText(folder.path()).contains("etc/passwd"));
}

TEST_F(Connection, TheLoginDialogChoosesServerAndPlatform) {
    ConnectionHooks login;
    // The hook stands in for the login dialog: it checks it receives the logged user and answers
    // with data source XE, server SRV and platform 1.
    login.loginDialog = [](const LoginRequest& request) {
        EXPECT_EQ(request.usuario, QStringLiteral("ana"));
        return std::optional<LoginAnswer>(LoginAnswer{QStringLiteral("XE"), QStringLiteral("SRV"), 1});
    };
    const ConnectionHooks previous = SetConnectionHooks(login);
    gUsuarioLogeado = QStringLiteral("ana");
    gDB().gCnn->Close();
    gDB().gUsuario = QStringLiteral("scott");
    gDB().gUserPassWord = QStringLiteral("tiger");
    // The Oracle driver is not installed here: the open fails quietly.
    gDB().OpenServerADODB(true, 3, QStringLiteral("ignored"), true, false);
    // Platform 1 marks the server with '#' and selects the Oracle provider; user and password come
    // from gUsuario and gUserPassWord, not from the "ignored" argument.
    EXPECT_EQ(gDB().gServidor, QStringLiteral("#SRV"));
    EXPECT_EQ(gDB().gProveedor, QStringLiteral("OraOLEDB.Oracle.1"));
    EXPECT_EQ(gDB().gConnString,
              QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=scott;Password=tiger;"));
    // A reopen with an empty argument keeps the '#'-marked server rather than prefixing it again.
    gDB().OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_EQ(gDB().gServidor, QStringLiteral("#SRV"));

    SetConnectionHooks(ConnectionHooks());  // the default login counts as cancelled
    gDB().OpenServerADODB(true, 3, QString(), true, true);
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_EQ(dialogs.count(), 0);
    SetConnectionHooks(previous);
}

TEST_F(Connection, ALocalFileIsChosenThroughTheObjectsDialogAndOpensOnTheEmbeddedEngine) {
    QStringList titles;
    std::optional<QString> choice = path;
    // The chooser records each title it is asked with and returns `choice`, which the second half
    // resets to stand for a cancelled choice.
    DialogoArchivo::SetChooserForTest([&](const QString& title, const QString&) {
        titles << title;
        return choice;
    });
    // A fresh DB_Dll, separate from gDB(), proves that the fixture's file itself holds
    // TA_USUARIOS.
    DB_Dll local;
    local.OpenLocalADODB();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Buscar Base de Datos")});
    ASSERT_TRUE(local.CmdDlg);
    EXPECT_EQ(local.gDBName, path);
    EXPECT_EQ(local.gCnn->State(), ado::adStateOpen);
    EXPECT_TRUE(local.gConnString.contains(path));
    EXPECT_TRUE(local.ExisteTablaDB(QStringLiteral("TA_USUARIOS")));

    DB_Dll cancelled;
    choice.reset();
    cancelled.OpenLocalADODB();
    EXPECT_NE(cancelled.gCnn->State(), ado::adStateOpen);
    EXPECT_TRUE(cancelled.gConnString.isEmpty());
    EXPECT_EQ(dialogs.count(), 0);
    // The default chooser is restored so that later tests do not reuse this lambda, which captures
    // locals.
    DialogoArchivo::SetChooserForTest({});
}

}  // namespace
}  // namespace qz
