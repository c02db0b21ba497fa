/*
 * Drives the program's start (Inicia, IniciaAplicacion) through the IniciaAplicacionTest fixture
 * and checks what it leaves behind. Each test queues the answers for message boxes in dialogos and
 * the login dialog's attempts in intentos, runs the start, then reads back the global state (gDB,
 * gUsuarioLogeado, gCaja, gSeccionPuesto and others), the access rows, the failed-attempt count
 * and QZERR.LOG. Most tests also require the notice window to be closed at the end. Tests that
 * install connection or access hooks save the previous ones first and put them back after the
 * start returns.
 */
#include "core/IniciaAplicacion.h"

#include "tests/core/InicioFixture.h"
#include "tests/support/SinTempNiTmp.h"
#include "base/Program.h"
#include "core/Configuracion.h"
#include "core/Display.h"
#include "db/ConnectionHooks.h"
#include "db/EnganchesAcceso.h"
#include "db/RegistroConexion.h"
#include "db/frmAcceso.h"
#include "outside/components/ArchivoIni.h"
#include "outside/components/DatosEquipo.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QDir>
#include <QFile>

#include <optional>
#include <vector>

namespace qz {
namespace {

// A correct user and password on the command line: no message box, no login dialog request, the
// connection stays open, and one access row is written for this program's task.
TEST_F(IniciaAplicacionTest, ValidCommandLineStartsAndLogsTheAccess) {
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("CAJERO"))), std::nullopt);  // case ignored
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_TRUE(pedidos.empty());
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("CAJERO"));
    // Linea supplies @Caja=2 by default. The next test passes a different trailing text and the
    // box falls back to 1.
    EXPECT_EQ(gCaja, QStringLiteral("2"));
    // The global time-out must match the value actually set on the open connection, not only a
    // value read from settings.
    EXPECT_EQ(gTimeOut, gDB().gCnn->CommandTimeout());
    EXPECT_EQ(FilasAcceso(QStringLiteral("Usuario = 'CAJERO' AND Formulario = 'QZREMES' AND "
                                         "Tarea = 'REMESAS ENTRE CAJAS' AND NombreUsuario = 'CAJERO'")),
              1);
    // The mask file is created in the program folder. With 11 records of 1202 bytes each, its
    // expected size is 13222 bytes.
    EXPECT_EQ(rutaMascaras, carpeta.filePath(QStringLiteral("consultas.qzd")));
    EXPECT_EQ(QFileInfo(rutaMascaras).size(), 11 * 1202);
    EXPECT_EQ(gDisplay().ventana(), nullptr);  // the notice is closed
}

// An empty @UsuarioLogeado does not clear the logged user: the user from the string's own
// credentials is kept. A missing @Caja gives "1", and a missing extra parameter gives an empty
// text.
TEST_F(IniciaAplicacionTest, DefaultsOfTheParameterString) {
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("cajero"), QStringLiteral("@UsuarioLogeado = ;"))),
              std::nullopt);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("CAJERO"));
    EXPECT_EQ(gCaja, QStringLiteral("1"));
    EXPECT_TRUE(gParametroAdicional.isEmpty());
}

// The workstation's INI section is named from the computer name and USERNAME, both upper-cased and
// joined by '|', and cut to 50 characters. Its FlatToolbars key sets gFlatToolbars.
TEST_F(IniciaAplicacionTest, WorkstationSectionAndItsFlatToolbars) {
    const QString equipo = gDatosEquipo().NombreEquipo().toUpper();
    const QByteArray usuarioAntes = qgetenv("USERNAME");
    const struct {
        const char* name;
        QByteArray usuario;
        const char* flat;  // nullptr: no key
        double esperado;
    } kCasos[] = {
        {"missing key gives 1", "u1", nullptr, 1},
        {"0 gives 0", "u1", "0", 0},
        {"a text gives 0", "u1", "x", 0},
        {"a number is read", "u1", "2", 2},
        {"a long section is cut to 50 characters", QByteArray(60, 'a'), "0", 0},
    };
    // The cases share the program folder, so each one resets the state and deletes kx000tm.ini
    // before writing its own key.
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.name);
        Reinicia();
        QFile::remove(carpeta.filePath(QStringLiteral("kx000tm.ini")));
        qputenv("USERNAME", c.usuario);
        // For example, with the 60-'a' user, the computer name plus '|' plus 60 characters is
        // longer than 50, so left(50) keeps only the first 50. The start must build the same
        // section name.
        const QString seccion = (equipo + u'|' + QString::fromLatin1(c.usuario).toUpper()).left(50);
        if (c.flat) {
            ASSERT_TRUE(gArchivoIni().GrabaValor(QStringLiteral("kx000tm.ini"), seccion, QStringLiteral("FlatToolbars"),
                                                 QString::fromLatin1(c.flat)));
        }
        EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("cajero"))), std::nullopt);
        EXPECT_EQ(gSeccionPuesto, seccion);
        // A missing key gives 1, a non-numeric text gives 0, and a number such as "2" is read as
        // it stands.
        EXPECT_EQ(gFlatToolbars, c.esperado);
    }
    qputenv("USERNAME", usuarioAntes);
}

// The database section is the computer name, '|', the upper-cased user and "BaseDeDatos".
// TextoParametrosIni rebuilds a parameter string from that section.
TEST_F(IniciaAplicacionTest, ParameterTextFromTheIniFile) {
    const QByteArray usuarioAntes = qgetenv("USERNAME");
    qputenv("USERNAME", "u1");
    const QString seccion = gDatosEquipo().NombreEquipo().toUpper() + QStringLiteral("|U1BaseDeDatos");
    const auto graba = [&](const char* clave, const QString& valor) {
        ASSERT_TRUE(gArchivoIni().GrabaValor(QStringLiteral("kx000tm.ini"), seccion, QString::fromLatin1(clave), valor));
    };
    // Values containing '|' come back with the bar removed ("SRV|1" becomes "SRV1"). The user and
    // password are stored through CodificaTexto and return in plain text.
    graba("Servidor", QStringLiteral("SRV|1"));
    graba("DbName", QStringLiteral("EMPRESA"));
    graba("Usuario", FuncionesGenerales().CodificaTexto(QStringLiteral("A|NA")));
    graba("UserPassWord", FuncionesGenerales().CodificaTexto(QStringLiteral("cl|ave")));
    EXPECT_EQ(TextoParametrosIni(), QStringLiteral("@server=SRV1; @dbname= EMPRESA; @usuario= ANA; @Password= clave; "
                                                   "@ParametroAdicional=; @Caja=1;zelq@"));
    qputenv("USERNAME", usuarioAntes);
}

TEST_F(IniciaAplicacionTest, OracleServerBuildsTheOracleConnectionText) {
    // Ten cancel answers are queued so no message box is left without an answer. ThrowOnEndProgram
    // turns the program's end into a ProgramEnded exception, so the test can still inspect conn
    // afterwards.
    for (int i = 0; i < 10; ++i) dialogos.answer(vbCancel);
    ThrowOnEndProgram fin;
    QString conn;
    EXPECT_THROW(IniciaAplicacion(false, QStringLiteral("@Server=#A/B:1; @DbName=XE; @Usuario=scott; @Password=ti=ger;"),
                                  conn, 3),
                 ProgramEnded);
    // A server starting with '#' selects the Oracle text. The password keeps its own '=' because
    // only the first '=' of each pair splits name from value.
    EXPECT_EQ(conn, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=scott;Password=ti=ger;"));
    // From "#A/B:1" only "B" is kept as the server.
    EXPECT_EQ(gDB().gServidor, QStringLiteral("B"));
    EXPECT_EQ(gDB().gDBName, QStringLiteral("XE"));
    EXPECT_EQ(gDisplay().ventana(), nullptr);
    NadieVioLaClave(QStringLiteral("ti=ger"));
}

// No Oracle driver here: "Sí" to the refusal opens the login dialog on the
// Oracle road it was given (the server written with '#', the row naming
// Oracle alone), and "Conectar" tries Oracle again, never the SQL Server
// driver.
TEST_F(IniciaAplicacionTest, TheRetryOfAnOracleServerKeepsItsRoad) {
    // BASES.TXT lists only a SQLite row. Even so, the login dialog must show Oracle as its single
    // platform.
    test::WriteFile(carpeta.filePath(QStringLiteral("BASES.TXT")), "DEMO / SQLITE,DEMO,u,p,SQLITE\r\n");
    const ConnectionHooks anteriores = CurrentConnectionHooks();
    const ContextoAcceso contexto = ContextoAccesoActual();
    // Installs the real access dialog and reconnection hooks. The previous hooks and context saved
    // just above are restored after the start.
    InstalaAccesoYReconexion();
    QStringList vistos;
    QTimer conectar;
    // The timer fires every millisecond. Once a visible frmAcceso is the active modal widget, it
    // records server, database, platform and platform count, then clicks Aceptar.
    QObject::connect(&conectar, &QTimer::timeout, [&] {
        auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible()) return;
        vistos << f->TxtServidor->text() + u'|' + f->TxtDbName->text() + u'|' + f->CboPlataformaDB->currentText() +
                      u'|' + QString::number(f->CboPlataformaDB->count());
        QTest::mouseClick(f->bcAceptar, Qt::LeftButton);
    });
    conectar.start(1);
    // The first refusal gets Yes, which opens the login dialog. The second gets No, which ends the
    // start with kSalidaInicioFallido.
    dialogos.answer(vbYes).answer(vbNo);  // "Desea Intentarlo Nuevamente???"
    const std::optional<int> salida =
        Inicia(QStringLiteral("@Server=#ORA1; @DbName=XE; @Usuario=CAJERO; @Password=cajero; @Caja=2;"));
    conectar.stop();
    SetConnectionHooks(anteriores);
    ContextoAccesoActual() = contexto;
    EXPECT_EQ(salida, kSalidaInicioFallido);
    // Only one dialog appears, carrying the '#' server and ORACLE as its only platform.
    EXPECT_EQ(vistos, QStringList{QStringLiteral("#ORA1|XE|ORACLE|1")});
    ASSERT_EQ(dialogos.count(), 2);
    for (const ShownDialog& d : dialogos.shown()) {
        // Both refusals are critical Yes/No boxes that name the Oracle driver and never the SQL
        // Server one.
        EXPECT_EQ(d.buttons, vbYesNo | vbCritical);
        EXPECT_TRUE(d.prompt.contains(QStringLiteral("DriverOracle"))) << d.prompt.toStdString();
        EXPECT_FALSE(d.prompt.contains(QStringLiteral("DriverSqlServer"))) << d.prompt.toStdString();
    }
    EXPECT_EQ(gDB().gServidor, QStringLiteral("#ORA1"));
    EXPECT_TRUE(gDB().gConnString.startsWith(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;")));
    NadieVioLaClave(QStringLiteral("cajero"));
}

TEST_F(IniciaAplicacionTest, NoticeStaysOpenWithItsLinesWhileTheLoginDialogIsShown) {
    QString titulo;
    QStringList lineas;
    bool visible = false;
    bool conCancelar = true;
    ConnectionHooks hooks;
    // Instead of showing a dialog, the hook captures the notice window's state at the moment the
    // login dialog would appear. Returning nullopt acts as a cancel.
    hooks.loginDialog = [&](const LoginRequest&) -> std::optional<LoginAnswer> {
        if (Lbf_CtrlDisplay* v = gDisplay().ventana()) {
            visible = v->isVisible();
            conCancelar = v->CmdDisplayCancelar->isVisible();
            titulo = v->windowTitle();
            for (QLabel* l : v->LblCtrol) lineas << l->text();
        }
        return std::nullopt;
    };
    const ConnectionHooks anteriores = SetConnectionHooks(std::move(hooks));
    // The single OK answers the message for the wrong password in the parameter string.
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("otra"))), kSalidaLoginCancelado);
    SetConnectionHooks(anteriores);
    EXPECT_TRUE(visible);
    EXPECT_EQ(titulo, QStringLiteral("Conectando Base de Datos"));
    EXPECT_EQ(lineas, QStringList({QStringLiteral("Iniciando Aplicacion"), QStringLiteral("qzremes"),
                                   QStringLiteral("Espere por favor")}));
    EXPECT_FALSE(conCancelar);
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

// The parameter string's wrong password, then three more in the login
// dialog: the give-up is told, and QZERR.LOG keeps it once.
TEST_F(IniciaAplicacionTest, ThreeWrongPasswordsLeaveThreeAuditRowsAndEndTheProgram) {
    const test::SinTempNiTmp sinTemp;
    // Three wrong attempts are queued. Five OK answers cover the first wrong-password message, one
    // message per failed attempt, and the final give-up.
    for (int i = 0; i < 3; ++i) intentos.push_back(Intento{QStringLiteral("CAJERO"), QStringLiteral("mala"), {}});
    for (int i = 0; i < 5; ++i) dialogos.answer(vbOK);
    // Giving up after three failed attempts returns 1, not kSalidaLoginCancelado.
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("otra"))), 1);
    ASSERT_EQ(dialogos.count(), 5);
    EXPECT_EQ(dialogos.shown()[0].prompt,
              QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"));
    EXPECT_EQ(dialogos.shown()[0].title, QStringLiteral("Atencion!"));
    EXPECT_EQ(dialogos.shown()[0].buttons, vbCritical);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(dialogos.shown()[i].prompt, QStringLiteral("Usuario o Clave incorrecta"));
        EXPECT_EQ(dialogos.shown()[i].title, QStringLiteral("Atencion"));
        EXPECT_EQ(dialogos.shown()[i].buttons, vbInformation);
    }
    EXPECT_EQ(dialogos.shown()[4].prompt,
              QStringLiteral("Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas"));
    EXPECT_EQ(dialogos.shown()[4].buttons, vbCritical);
    EXPECT_EQ(dialogos.shown()[4].title, QStringLiteral("Atencion!"));
    EXPECT_EQ(IntentosFallidos(), 3);
    // Failed logins write no access row; they count only as failed attempts.
    EXPECT_EQ(FilasAcceso(), 0);
    // Every dialog request is recorded. The first is filled with the parameter string's user and
    // password.
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].usuario, QStringLiteral("CAJERO"));
    EXPECT_EQ(pedidos[0].clave, QStringLiteral("otra"));
    NadieVioLaClave(QStringLiteral("mala"));
    EXPECT_EQ(gDisplay().ventana(), nullptr);
    const QString log = TextoLogErrores();
    EXPECT_EQ(log.count(QStringLiteral("Rutina: - IniciaAplicacion Mensaje Demasiados intentos para iniciar sesión! "
                                       "Comuniquese con el administrador de sistemas Respondió :")),
              1)
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("mala")));
}

// A program folder without the installation's key, or with another
// installation's, cannot unscramble the stored passwords: the start and
// each login attempt say so, and that it is no wrong password, naming the key
// file and no secret, and QZERR.LOG keeps each time the very text shown.
// (The key read is kept per file: the missing key first.)
TEST_F(IniciaAplicacionTest, AKeyMissingOrAnothersIsToldAsSuchNotAsAWrongPassword) {
    // The cases run in order, and each one builds on the previous. The key file is first removed,
    // then replaced by a folder of the same name, which cannot be read as a file. That folder is
    // then removed and 32 bytes of a different key are written.
    const QString llave = carpeta.filePath(QStringLiteral("qzremes.key"));
    const struct {
        const char* nombre;
        std::function<void()> prepara;
        const char* motivo;
    } casos[] = {
        {"missing", [&] { QFile::remove(llave); }, "falta la clave de esta instalación"},
        {"there but unreadable", [&] { ASSERT_TRUE(QDir().mkdir(llave)); }, "no se puede leer la clave de esta instalación"},
        {"another installation's",
         [&] {
             ASSERT_TRUE(QDir().rmdir(llave));
             QFile otra(llave);
             ASSERT_TRUE(otra.open(QIODevice::WriteOnly));
             otra.write(QByteArray(32, 'k'));
         },
         "no se cifró con la clave de esta instalación"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.prepara();
        Reinicia();
        // Dialogs accumulate across cases, so only those shown after this point are checked.
        const size_t mostrados = static_cast<size_t>(dialogos.count());
        intentos.push_back(Intento{QStringLiteral("CAJERO"), QStringLiteral("cajero"), {}});
        // One OK goes to the start's message and one to the single login attempt. Both show the
        // same undecryptable-key text.
        dialogos.answer(vbOK).answer(vbOK);
        EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("cajero"))), kSalidaLoginCancelado);
        ASSERT_EQ(dialogos.shown().size(), mostrados + 2);
        const QString esperado = QStringLiteral("La clave guardada del usuario \"CAJERO\" no se puede descifrar: ") +
                                 QString::fromUtf8(c.motivo) + QStringLiteral(" (") + llave + u')';
        const QString log = TextoLogErrores();
        for (size_t i = mostrados; i < mostrados + 2; ++i) {
            const QString& mostrado = dialogos.shown()[i].prompt;
            EXPECT_TRUE(mostrado.startsWith(esperado)) << mostrado.toStdString();
            EXPECT_TRUE(mostrado.contains(QStringLiteral("No es una clave errada")));
            EXPECT_FALSE(mostrado.contains(QStringLiteral("QZ1.")));
            // The two identical messages give exactly two log entries of that text, each followed
            // by the recorded answer.
            EXPECT_EQ(log.count(QStringLiteral(" Mensaje ") + mostrado + QStringLiteral(" Respondió : ")), 2)
                << log.toStdString();
        }
        NadieVioLaClave(QStringLiteral("cajero"));
        EXPECT_FALSE(log.contains(QStringLiteral("cajero")));
        EXPECT_FALSE(log.contains(QStringLiteral("QZ1.")));
    }
}

// A nullopt attempt is a cancel in the login dialog. Only the first wrong-password message is
// shown, and nothing is counted or recorded.
TEST_F(IniciaAplicacionTest, CancelEndsWithoutAnAuditRow) {
    intentos.push_back(std::nullopt);
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("otra"))), kSalidaLoginCancelado);
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_EQ(IntentosFallidos(), 0);
    EXPECT_EQ(FilasAcceso(), 0);
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

// An attempt that names another database reconnects to it and validates the user there. The access
// row goes to the new connection.
TEST_F(IniciaAplicacionTest, ValidUserOnAnotherDatabaseReconnectsAndValidatesThere) {
    const QString otra = carpeta.filePath(QStringLiteral("OTRA.db"));
    ASSERT_TRUE(QFile::copy(carpeta.filePath(QStringLiteral("DEMO.db")), otra));
    intentos.push_back(Intento{QStringLiteral("CAJERO"), QStringLiteral("cajero"), otra});
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("otra"))), std::nullopt);
    EXPECT_EQ(gDB().gDBName, otra);
    EXPECT_EQ(FilasAcceso(QStringLiteral("Usuario = 'CAJERO'")), 1);  // on the new connection
    // Reopening DEMO.db shows that the original database received no access row.
    test::ResetDatabaseObject(gDB());
    gDB().gServidor = QStringLiteral("SQLITE");
    gDB().gDBName = carpeta.filePath(QStringLiteral("DEMO.db"));
    gDB().OpenServerADODB(false, 3, QString(), false, false);
    EXPECT_EQ(FilasAcceso(), 0);
}

TEST_F(IniciaAplicacionTest, UserKnownOnlyToTheChosenDatabaseIsRefusedOnTheCurrentOne) {
    const QString demo = carpeta.filePath(QStringLiteral("DEMO.db"));
    const QString otra = carpeta.filePath(QStringLiteral("OTRA.db"));
    ASSERT_TRUE(QFile::copy(demo, otra));
    gDB().gServidor = QStringLiteral("SQLITE");
    gDB().gDBName = otra;
    gDB().OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(gDB().gOpenFlag);
    // NUEVO exists only in the copy. Validating it against the current database fails, so the
    // connection does not switch.
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, PassWord, Administrador) VALUES ('NUEVO', "
                           "'kx000tm', NULL, 0)"));
    test::ResetDatabaseObject(gDB());
    intentos.push_back(Intento{QStringLiteral("NUEVO"), QString(), otra});
    // After the refusal, the queued cancel ends the login.
    intentos.push_back(std::nullopt);
    for (int i = 0; i < 2; ++i) dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("otra"))), kSalidaLoginCancelado);
    ASSERT_EQ(dialogos.count(), 2);
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("Usuario o Clave incorrecta"));
    EXPECT_EQ(gDB().gDBName, demo);  // no switch
    // The failed attempt is counted on DEMO.db, where the connection remained.
    EXPECT_EQ(IntentosFallidos(), 1);  // on the current database
}

TEST_F(IniciaAplicacionTest, AnotherUserOnTheSameDatabaseGetsOwnSettings) {
    Conecta();
    // Changing CAJERO's business unit proves that the settings loaded come from the user who
    // actually logs in, not from the parameter string's user.
    Ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET UNegocio = '   2' WHERE NOMBRE = 'CAJERO'"));
    test::ResetDatabaseObject(gDB());
    intentos.push_back(Intento{QStringLiteral("ADMIN"), QStringLiteral("admin"), {}});
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("otra"))), std::nullopt);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
    EXPECT_EQ(gUnidadNegocio, QStringLiteral("   1"));
    EXPECT_TRUE(gEsAdministrador);
    EXPECT_EQ(FilasAcceso(QStringLiteral("Usuario = 'ADMIN'")), 1);
}

TEST_F(IniciaAplicacionTest, UnwritableMaskFileIsReportedAndTheStartGoesOn) {
    // A folder in the way of the file: no record can be written there.
    FijaEnlacesInicio({[this](const QString&, const QString&) { rutaMascaras = QStringLiteral("llamado"); }, {}});
    // A folder with a subfolder occupies the mask file's path, so the file cannot be created.
    QDir(carpeta.path()).mkpath(QStringLiteral("consultas.qzd/x"));
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("cajero"))), std::nullopt);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral("No se pudo crear el archivo de consultas")));
    EXPECT_EQ(FilasAcceso(), 1);
}

TEST_F(IniciaAplicacionTest, FailureShowsTheErrorLogsItAndEndsTheProgram) {
    Conecta();
    // Without TA_USUARIOS the user cannot be validated. The start reports a critical error and
    // ends with 1.
    Ejecuta(QStringLiteral("DROP TABLE TA_USUARIOS"));
    test::ResetDatabaseObject(gDB());
    // Six abort answers cover every message box the failing start may show.
    for (int i = 0; i < 6; ++i) dialogos.answer(vbAbort);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("s3creta"))), 1);
    ASSERT_GE(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("No se puede iniciar qzremes.")));
    EXPECT_EQ(dialogos.shown().back().buttons, vbCritical);
    QFile log(carpeta.filePath(QStringLiteral("QZERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lineas = log.readAll();
    EXPECT_TRUE(lineas.contains("IniciaAplicacion"));
    // The log names the routine but must never contain the password from the parameter string.
    EXPECT_FALSE(lineas.contains("s3creta"));
    NadieVioLaClave(QStringLiteral("s3creta"));
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

}  // namespace
}  // namespace qz
