#include "db/EnganchesAcceso.h"
#include "db/ObjetoRecuperable.h"
#include "db/RegistroConexion.h"

#include "base/Dialogs.h"
#include "base/Program.h"
#include "base/ProgramFolder.h"
#include "base/StepRunner.h"
#include "db/ConnectionHooks.h"
#include "db/DB_Dll.h"
#include "db/SessionGlobals.h"
#include "db/frmAcceso.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "tests/support/OdbcDrivers.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>


namespace qz {
namespace {

// The embedded engine opens existing database files only.
QString creaBase(const QString& archivo) {
    ado::CreateEmbeddedDatabaseFile(archivo);
    return archivo;
}

QString textoSqlite(const QString& archivo) {
    return "PROVIDER=SQLOLEDB;Server=SQLITE;Database =" + archivo + ";UId=;Pwd=;";
}

class Enganches : public ::testing::Test {
protected:
    void SetUp() override {
        anteriores = SetConnectionHooks({});
        contexto = ContextoAccesoActual();
        SetProgramFolderForTest(dir.path());
        InstalaAccesoYReconexion();
    }
    void TearDown() override {
        SetConnectionHooks(anteriores);
        ContextoAccesoActual() = contexto;
        SetProgramFolderForTest({});
    }
    // The database object opens its connection as the start does; every
    // login dialog that appears gets "Conectar", after `alConectar` ran.
    // How many login dialogs appeared.
    static int AbreConectandoCadaDialogo(const std::function<void()>& alConectar = {}) {
        const QString usuarioAntes = gUsuarioLogeado;
        int dialogos = 0;
        QPointer<frmAcceso> ultimo;
        QTimer conectar;
        QObject::connect(&conectar, &QTimer::timeout, [&] {
            auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
            if (!f || f == ultimo) return;
            ultimo = f;
            ++dialogos;
            if (alConectar) alConectar();
            QTest::mouseClick(f->bcAceptar, Qt::LeftButton);
        });
        conectar.start(1);
        gDB().OpenServerADODB(false, 3, QString(), true, true);
        conectar.stop();
        gUsuarioLogeado = usuarioAntes;
        return dialogos;
    }

    QTemporaryDir dir;
    ConnectionHooks anteriores;
    ContextoAcceso contexto;
};

TEST_F(Enganches, ReconnectionPutsBackTheConnectionSettings) {
    DB_Dll db;
    db.gConnString = textoSqlite(creaBase(dir.filePath("a.db")));
    db.gCnn->Open(db.gConnString);
    db.gCnn->setCommandTimeout(45);
    db.gCnn->setIsolationLevel(ado::adXactSerializable);
    ObjetoRecuperable objeto(db);

    const QString bueno = db.gConnString;
    db.gConnString = textoSqlite("/no/such/folder/a.db");
    EXPECT_FALSE(objeto.ReintentaConectar());  // a failed try leaves its 10 seconds behind
    db.gConnString = bueno;
    ASSERT_TRUE(objeto.ReintentaConectar());
    EXPECT_TRUE(objeto.OpenFlag());
    EXPECT_EQ(db.gCnn->CommandTimeout(), 45);
    EXPECT_EQ(db.gCnn->IsolationLevel(), ado::adXactSerializable);
    EXPECT_EQ(db.gCnn->ConnectionTimeout(), 5);
}

TEST_F(Enganches, RefusedServerReachesTheReconnectQuestion) {
    DB_Dll db;
    db.gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1,%1;Database =EMPRESA;UId=sa;Pwd=x;"
                                    "Connect Timeout=3;")
                         .arg(test::FreePort());
    ScriptedDialogs dialogos;
    dialogos.answer(vbNo);
    ThrowOnEndProgram fin;
    EXPECT_THROW(db.AsegurarConexion(), ProgramEnded);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QString::fromUtf8("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (")));
    EXPECT_EQ(dialogos.shown()[0].buttons, vbYesNo | vbCritical);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_FALSE(db.preguntaEnPantalla);
}

TEST_F(Enganches, TestOfAClosedConnectionIsNotAFailure) {
    DB_Dll& db = gDB();
    const bool antes = db.gOpenFlag;
    db.gOpenFlag = true;  // set while the connection is closed, as after a registration
    if (db.gCnn->State() == ado::adStateOpen) db.gCnn->Close();
    ConexionCompartida& conexion = *ContextoAccesoActual().conexion;
    // A typed value cannot add attributes: the quote and semicolons stay in the password.
    EXPECT_TRUE(conexion.ExisteBaseDeDatos("SQLITE", creaBase(dir.filePath("b.db")), "sa",
                                           "p\";Database =/x/y.db", "SQLOLEDB"));
    EXPECT_EQ(db.gCnn->State(), ado::adStateClosed);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_FALSE(conexion.ExisteBaseDeDatos("SQLITE", "/no/such/folder/c.db", "", "", "SQLOLEDB"));
    db.gOpenFlag = antes;
}

TEST_F(Enganches, LoginDialogHandsBackTheTypedConnection) {
    QFile bases(dir.filePath("BASES.TXT"));
    ASSERT_TRUE(bases.open(QIODevice::WriteOnly));
    bases.write("X / Y,x,u,p,y\r\n");
    bases.close();
    const QString usuarioAntes = gUsuarioLogeado;
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->TxtDbName->text(), "EMPRESA");
        EXPECT_EQ(f->TxtUserId->text(), "ana");
        f->TxtServidor->setText("srv");
        f->CboPlataformaDB->setCurrentIndex(1);
        QTest::mouseClick(f->bcAceptar, Qt::LeftButton);
    });
    const auto respuesta = CurrentConnectionHooks().loginDialog(LoginRequest{"EMPRESA", "old", "ana", "pw"});
    ASSERT_TRUE(respuesta);
    EXPECT_EQ(respuesta->dbName, "EMPRESA");
    EXPECT_EQ(respuesta->servidor, "srv");
    EXPECT_EQ(respuesta->plataforma, 1);
    EXPECT_EQ(gUsuarioLogeado, "ana");
    EXPECT_EQ(gClaveUsuario, "pw");
    gUsuarioLogeado = usuarioAntes;
}

TEST_F(Enganches, CancelledLoginGivesNothing) {
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        QTest::mouseClick(f->bcCancelar, Qt::LeftButton);
    });
    EXPECT_FALSE(CurrentConnectionHooks().loginDialog(LoginRequest{"E", "S", "", ""}));
}

// The retry offered by a failed registration asks for the login while the
// dialog that started it is still open: however often the user says yes,
// there is one dialog at a time.
TEST_F(Enganches, OneLoginDialogAtATime) {
    int dialogosAbiertos = 0;
    int maximo = 0;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->TxtServidor->setText("SQLITE");
        f->TxtDbName->setText("NOEXISTE");
        f->TxtUserId->setText("ana");
        QTest::mouseClick(f->bcAceptar, Qt::LeftButton);  // BASES.TXT is missing: it registers first
    });
    const auto cuenta = [&] {
        dialogosAbiertos = 0;
        for (auto* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmAcceso*>(w) && w->isVisible()) ++dialogosAbiertos;
        maximo = std::max(maximo, dialogosAbiertos);
        // A stacked dialog is cancelled, so that the test ends either way.
        if (dialogosAbiertos > 1)
            if (auto* encima = qobject_cast<frmAcceso*>(QApplication::activeModalWidget())) encima->bcCancelar->click();
    };
    ScriptedDialogs dialogos;
    for (int i = 0; i < 20; ++i) dialogos.answer(vbYes);  // "Desea Intentarlo Nuevamente???", again and again
    QTimer contador;
    QObject::connect(&contador, &QTimer::timeout, cuenta);
    contador.start(1);
    try {
        CurrentConnectionHooks().loginDialog(LoginRequest{"EMPRESA", "SQLITE", "ana", "pw"});
    } catch (const UnscriptedDialog&) {
    }
    cuenta();
    EXPECT_LE(maximo, 1);
    EXPECT_EQ(dialogosAbiertos, 0);
    EXPECT_EQ(dialogos.count(), 0);  // the registration on "Conectar" leaves the telling to its caller
}

// A connection refused at the start, then again by "Conectar" in the login
// dialog (no BASES.TXT yet, so it registers on its way): one question per
// failure, and "No" to the second ends the opening. The server is refused
// before any driver is asked, or names Oracle, which no driver serves here.
TEST_F(Enganches, EachRefusedConnectionIsAskedAboutOnce) {
    for (const char* servidor : {"SQLSRV01,99999", "#ORA1"}) {
        SCOPED_TRACE(servidor);
        DB_Dll& db = gDB();
        db.gServidor = QString::fromLatin1(servidor);
        db.gDBName = QStringLiteral("EMPRESA");
        db.gConnString.clear();
        ScriptedDialogs dialogos;
        dialogos.answer(vbYes).answer(vbNo);
        const int login = AbreConectandoCadaDialogo();
        EXPECT_FALSE(db.gOpenFlag);
        EXPECT_EQ(login, 1);
        ASSERT_EQ(dialogos.count(), 2);
        EXPECT_EQ(dialogos.shown()[0].prompt, dialogos.shown()[1].prompt);
        EXPECT_TRUE(dialogos.shown()[1].prompt.endsWith(" - Desea Intentarlo Nuevamente??? "));
        EXPECT_FALSE(QFile::exists(dir.filePath("BASES.TXT")));
        db.gServidor.clear();
        db.gDBName.clear();
    }
}

// The database object opens its connection with the installation's SQL
// Server driver, SQLite's ODBC driver under the name `driver`, on a SQLite
// file, as the start does; every login dialog that appears gets "Conectar"
// (BASES.TXT is missing: it registers the connection first), after
// `alConectar` ran.
class ControladorDeLaInstalacion : public Enganches {
protected:
    void Instala(const char* driver) {
        QFile ini(dir.filePath("kx000tm.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[Instalacion]\r\nDriverSqlServer=") + driver + "\r\n");
        ini.close();
        ASSERT_TRUE(QFile::copy(test::ExtensionSqliteCompilada(), dir.filePath("qzsqlite.so")));
    }
    // The login dialogs that appeared.
    int Abre(const std::function<void()>& alConectar = {}) {
        DB_Dll& db = gDB();
        db.gServidor = QStringLiteral("QZODBC");
        const QString archivo = dir.filePath("DEMO.db");
        db.gDBName = QFile::exists(archivo) ? archivo : creaBase(archivo);
        return AbreConectandoCadaDialogo(alConectar);
    }
    void TearDown() override {
        DB_Dll& db = gDB();
        if (db.gCnn->State() == ado::adStateOpen) db.gCnn->Close();
        db.gOpenFlag = false;
        db.gServidor.clear();
        db.gDBName.clear();
        Enganches::TearDown();
    }
};

// A driver the installation names but unixODBC does not know: the start's
// message, its retry through the login dialog ("Sí", then "Conectar", which
// registers the connection first) and the registration's own failure all
// name the driver and where drivers are registered; none blames the user
// name and password, however many times "Sí" is answered. "Conectar"
// registers the connection quietly on its way: each failure is told, and
// asked about, once.
TEST_F(ControladorDeLaInstalacion, ADriverThatCannotBeLoadedIsNeverBlamedOnTheLogin) {
    if (!test::SqliteOdbcDriverInstalled()) GTEST_SKIP() << "libsqliteodbc is not installed";
    Instala("SQLite3Ausente");
    struct Caso {
        const char* nombre;
        std::vector<int> respuestas;
        int dialogosDeLogin;
    };
    const Caso casos[] = {
        {"\"No\" after the dialog", {vbYes, vbNo}, 1},
        {"\"Sí\" once more", {vbYes, vbYes, vbNo}, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ScriptedDialogs dialogos;
        for (int respuesta : c.respuestas) dialogos.answer(respuesta);
        EXPECT_EQ(Abre(), c.dialogosDeLogin);
        EXPECT_FALSE(gDB().gOpenFlag);
        ASSERT_EQ(dialogos.count(), static_cast<int>(c.respuestas.size()));
        for (const ShownDialog& d : dialogos.shown()) {
            EXPECT_TRUE(d.prompt.contains("\"SQLite3Ausente\" no está registrado")) << d.prompt.toStdString();
            EXPECT_TRUE(d.prompt.contains("odbcinst.ini")) << d.prompt.toStdString();
            for (const char* culpa : {"USUARIO Y PASSWORD", "Verifique el Usuario", "inicio de sesion"})
                EXPECT_FALSE(d.prompt.contains(QString::fromUtf8(culpa))) << d.prompt.toStdString();
        }
        for (const ShownDialog& d : dialogos.shown())
            EXPECT_TRUE(d.prompt.endsWith(" - Desea Intentarlo Nuevamente??? ")) << d.prompt.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("BASES.TXT")));
    }
}

// The installer reads the message, registers the driver and answers "Sí",
// then "Conectar": the connection opens, without a restart, though
// unixODBC read odbcinst.ini moments before.
TEST_F(ControladorDeLaInstalacion, ARetryAfterTheDriverIsRegisteredConnects) {
    if (!test::SqliteOdbcDriverInstalled()) GTEST_SKIP() << "libsqliteodbc is not installed";
    Instala("SQLite3Instalado");
    std::optional<test::ControladorRegistrado> registrado;
    ScriptedDialogs dialogos;
    dialogos.answer(vbYes).answer(vbNo);
    EXPECT_EQ(Abre([&] { registrado.emplace(QStringLiteral("SQLite3Instalado")); }), 1);
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gCnn->State(), ado::adStateOpen);
    ASSERT_EQ(dialogos.count(), 1) << dialogos.lastPrompt().toStdString();
    EXPECT_TRUE(dialogos.shown()[0].prompt.contains("\"SQLite3Instalado\" no está registrado"));
    // The registration went through with the typed values.
    EXPECT_TRUE(QFile::exists(dir.filePath("BASES.TXT")));
}

} // namespace
} // namespace qz
