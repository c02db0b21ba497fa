#include "db/frmAcceso.h"
#include "db/RegistroConexion.h"

#include "db/ConnectionHooks.h"
#include "db/EnganchesAcceso.h"
#include "db/SessionGlobals.h"

#include "tests/support/AparienciaDelPrograma.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "base/StepRunner.h"
#include "outside/components/DatosEquipo.h"
#include "outside/data/ado/DataAccessSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace qz {
namespace {

// gDB as the dialog sees it: which roads connect is set by the test.
class ConexionFalsa : public ConexionCompartida {
public:
    // The five arguments are recorded before anything else, so a test sees the attempt even when
    // it throws; errorDePrueba wins over both answers, then alProbar, then pruebaConecta.
    bool ExisteBaseDeDatos(const QString& s, const QString& d, const QString& u, const QString& c,
                           const QString& p) override {
        pruebas << QStringList{s, d, u, c, p};
        if (errorDePrueba) throw VbError(errorDePrueba, "falla de prueba");
        return alProbar ? alProbar() : pruebaConecta;
    }
    // The server and database are taken by reference: the values are recorded as the dialog passed
    // them, then overwritten with the retry's when set, so the dialog can be checked to register
    // what the retry opened.
    bool AbreConDatosTecleados(QString& s, const QString& u, const QString& c, QString& d) override {
        aperturas << QStringList{s, u, c, d};
        // The retry offered on failure may take another server and database.
        if (!reintentoServidor.isEmpty()) s = reintentoServidor;
        if (!reintentoBase.isEmpty()) d = reintentoBase;
        return aperturaConecta;
    }
    // Counted so tests can check the shared connection is closed before a second road and left
    // closed after registering.
    void Cierra() override { ++cierres; }

    bool pruebaConecta = true;
    // Takes the place of pruebaConecta for every test while set; used to give a different answer
    // to each test in turn.
    std::function<bool()> alProbar;  // when set, answers each test in its place
    bool aperturaConecta = false;
    // Zero means no error; any other number is thrown as a VbError from the connection test.
    int32_t errorDePrueba = 0;
    QString reintentoServidor;
    QString reintentoBase;
    QList<QStringList> pruebas;
    QList<QStringList> aperturas;
    int cierres = 0;
};

// The login dialog as the program installs it, the installation's driver
// SQLite's ODBC driver; what it changes is put back.
class DialogoDelInicio {
public:
    // hooks_ keeps what SetConnectionHooks({}) returns and contexto_ the current access context,
    // both before the driver is set and InstalaAccesoYReconexion runs; after this the current
    // hooks carry the loginDialog the start-up tests call.
    DialogoDelInicio() : hooks_(SetConnectionHooks({})), contexto_(ContextoAccesoActual()) {
        ado::DataAccessSettings ajustes;
        ajustes.sqlServerDriver = QStringLiteral("SQLite3");
        ado::SetDataAccessSettings(ajustes);
        InstalaAccesoYReconexion();
    }
    // Reinstates the hooks, the access context, the data access settings and the two login globals
    // captured at construction, so one test's start-up cannot leak into the next.
    ~DialogoDelInicio() {
        SetConnectionHooks(hooks_);
        ContextoAccesoActual() = contexto_;
        ado::ResetDataAccessSettings();
        gUsuarioLogeado = usuario_;
        gClaveUsuario = clave_;
    }
    // Copies are refused so the saved state is put back exactly once.
    DialogoDelInicio(const DialogoDelInicio&) = delete;
    DialogoDelInicio& operator=(const DialogoDelInicio&) = delete;

private:
    ConnectionHooks hooks_;
    ContextoAcceso contexto_;
    QString usuario_ = gUsuarioLogeado;
    QString clave_ = gClaveUsuario;
};

// A click on a registered connection, as the user makes it.
void Elige(frmAcceso& f, const char* fila) {
    // ASSERT_EQ requires exactly one row with that exact text; on failure it returns from this
    // helper before clicking.
    const QList<QListWidgetItem*> items = f.lstBases->findItems(QString::fromLatin1(fila), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // The click goes to the viewport at the row's centre, so the list's own click handling runs,
    // not just a change of current row.
    QTest::mouseClick(f.lstBases->viewport(), Qt::LeftButton, {}, f.lstBases->visualItemRect(items[0]).center());
}

class LoginDialog : public ::testing::Test {
protected:
    // The program folder is set first so files the dialog reads at construction come from the
    // temporary directory; the context is saved before being changed so TearDown can restore it.
    void SetUp() override {
        SetProgramFolderForTest(dir.path());
        contexto = ContextoAccesoActual();
        ContextoAcceso& c = ContextoAccesoActual();
        c.conexion = &conexion;
        c.fijaUsuario = [this](const QString& u, const QString& p) { usuario = u; clave = p; };
        // The installation login returned here is what the connection tests are expected to
        // receive first, as "sa_inst"/"clave_inst" in the registration tests.
        c.loginInstalacion = [] { return LoginBaseDatos{"sa_inst", "clave_inst"}; };
        // Each notice is kept as "routine: description" and answered vbIgnore, so the dialog
        // carries on after reporting; the damaged-registry test reads these.
        c.avisoOperador = [this](const VbError& e, const QString& rutina) {
            avisos << rutina + ": " + e.description;
            return static_cast<int>(vbIgnore);
        };
        // No process is started: program and arguments are recorded and a fixed process id is
        // returned.
        DatosEquipo::SetStarterForTest([this](const QString& p, const QStringList& a, const QString&) {
            lanzados << QStringList{p} + a;
            return qint64(4242);
        });
    }
    void TearDown() override {
        ContextoAccesoActual() = contexto;
        DatosEquipo::SetStarterForTest({});
        SetProgramFolderForTest({});
    }
    QString bases() const { return dir.filePath("BASES.TXT"); }
    // Gives an empty array when the registry does not exist, so isEmpty() also covers "nothing was
    // registered".
    QByteArray leeBases() const {
        QFile f(bases());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void escribeBases(const QByteArray& bytes) {
        QFile f(bases());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Creates an executable shell script named ODBC.exe so the dialog finds the tool in the
    // program folder; the starter is faked, so it never runs.
    void creaHerramientaOdbc() {
        QFile f(dir.filePath("ODBC.exe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Clears first, then types key by key, so the dialog reacts to each typed change as with a
    // user.
    static void teclea(QLineEdit* caja, const QString& texto) {
        caja->clear();
        QTest::keyClicks(caja, texto);
    }

    QTemporaryDir dir;
    ContextoAcceso contexto;
    ConexionFalsa conexion;
    QString usuario, clave;
    QStringList avisos;
    QList<QStringList> lanzados;
};

// Checks the state right after construction with no registry: fixed captions, two platform
// choices, the default port and placeholders instead of values.
TEST_F(LoginDialog, BuildsTheControlsWithPlaceholders) {
    frmAcceso f;
    EXPECT_EQ(f.windowTitle(), "Control de Acceso");
    EXPECT_EQ(f.Label1[2]->text(), "Control de Acceso");
    EXPECT_EQ(f.CboPlataformaDB->count(), 2);
    EXPECT_EQ(f.CboPlataformaDB->itemText(0), "SQL Server");
    EXPECT_EQ(f.CboPlataformaDB->itemText(1), "ORACLE");
    EXPECT_EQ(f.TxtPuerto->text(), "1433");
    EXPECT_EQ(f.TxtUserId->text(), "");
    EXPECT_EQ(f.TxtUserId->placeholderText(), "Ingrese el usuario");
    EXPECT_EQ(f.TxtDbName->placeholderText(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.TxtServidor->placeholderText(), "ingrese el nombre del servidor e instancia");
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.lstBases->count(), 0);
    EXPECT_EQ(f.windowType(), Qt::Tool);  // no task bar entry
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
}

// Run twice: with the platform's font, and with every child font of 12 points or less raised to 11
// points through the aplicaLook hook, which the dialog applies to its form; larger fonts such as
// titles keep their size.
TEST_F(LoginDialog, CaptionsAreNotCut) {
    struct Caso {
        const char* nombre;
        qreal puntos;  // 0: the platform's font
    };
    for (const Caso& c : {Caso{"platform font", 0}, Caso{"the user's larger font", 11}}) {
        SCOPED_TRACE(c.nombre);
        ContextoAccesoActual().aplicaLook = [&c](QWidget* forma) {
            if (c.puntos == 0) return;
            for (QWidget* w : forma->findChildren<QWidget*>()) {
                QFont letra = w->font();
                if (letra.pointSizeF() > 12) continue;
                letra.setPointSizeF(c.puntos);
                w->setFont(letra);
            }
        };
        // Each label must be at least as wide as its size hint, every input box must start right
        // of the rightmost label and end inside framAcceso, and each button must fit its caption.
        frmAcceso f;
        int finEtiquetas = 0;
        for (const QLabel* l : {f.Label2, f.Label3, f.Label4, f.Label5, f.Label6}) {
            SCOPED_TRACE(l->text().toStdString());
            EXPECT_GE(l->width(), l->sizeHint().width());
            finEtiquetas = std::max(finEtiquetas, l->geometry().right());
        }
        for (const QWidget* caja : std::initializer_list<const QWidget*>{f.TxtUserId, f.TxtUserPassword,
                                                                        f.TxtDbName, f.TxtServidor,
                                                                        f.CboPlataformaDB}) {
            SCOPED_TRACE(caja->objectName().toStdString());
            EXPECT_GT(caja->x(), finEtiquetas);
            EXPECT_LE(caja->geometry().right(), f.framAcceso->width());
        }
        for (const QPushButton* b : {f.CmdRegistrar, f.CmdLineaComando, f.bcAceptar, f.bcCancelar}) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_GE(b->width(), b->sizeHint().width());
        }
    }
}

// As the start-up shows it, in the program's faces: with the maker's address
// under the name, a registered connection chosen in the list, then typed
// values, then the placeholders of empty boxes.
TEST_F(LoginDialog, ShowsEveryCaptionWholeAndReadable) {
    // The registry holds two connections, and the ini gives the text expected in Label8;
    // test::Defectos must come back empty in each of the three states checked.
    const test::AparienciaDelPrograma aspecto;
    QFile ini(dir.filePath("kx000tm.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Instalacion]\r\nPaginaWeb=www.zelotek.com.ar\r\n");
    ini.close();
    // A registry line holds five comma-separated fields: the shown name "DATABASE / SERVER",
    // database, user, password and server.
    escribeBases("VENTAS / SRV01,VENTAS,u,p,SRV01\r\nCONTABILIDAD HISTORICA / SRV02,CONTABILIDAD HISTORICA,u,p,SRV02\r\n");
    frmAcceso f;
    f.show();
    ASSERT_EQ(f.Label8->text(), "www.zelotek.com.ar");
    ASSERT_EQ(f.lstBases->count(), 2);
    f.lstBases->setCurrentRow(0);
    EXPECT_EQ(test::Defectos(f), "");
    f.TxtUserId->setText("CAJERO");
    f.TxtUserPassword->setText("cajero");
    f.TxtUserId->setFocus();
    f.TxtUserId->selectAll();
    EXPECT_EQ(test::Defectos(f), "");
    for (QLineEdit* caja : {f.TxtUserId, f.TxtUserPassword, f.TxtDbName, f.TxtServidor}) caja->clear();
    EXPECT_EQ(test::Defectos(f), "");
}

// The platform row says what the typed server and database open: SQL Server
// at its port on the server road (Oracle a choice beside it); Oracle alone
// for a server written with '#'; on the embedded engine ("SQLITE"), or a
// server reached through SQLite's ODBC driver, SQLite and the database file
// in the port's place, whole in the program's faces. It follows what is typed.
TEST_F(LoginDialog, ShowsThePlatformTheConnectionRunsOn) {
    const test::AparienciaDelPrograma aspecto;
    struct Caso {
        const char* nombre;
        const char* driver;  // the installation's SQL Server driver
        const char* servidor;
        const char* plataforma;
        bool archivo;
        int opciones;        // the items of the list
        const char* puerto;  // shown on the server road
    };
    const Caso casos[] = {
        {"embedded engine", "FreeTDS", "SQLITE", "SQLite", true, 1, ""},
        {"embedded engine, any case", "FreeTDS", " sqlite ", "SQLite", true, 1, ""},
        {"SQL Server", "FreeTDS", "SRV01", "SQL Server", false, 2, "1433"},
        {"a shared SQLite file through ODBC", "SQLite3", "QZODBC", "SQLite por ODBC", true, 1, ""},
        {"Oracle", "FreeTDS", "#ORA1", "ORACLE", false, 1, ""},
        {"Oracle where the server road reaches SQLite files", "SQLite3", "#ORA1", "ORACLE", false, 1, ""},
    };
    // The full native path of DEMO.db in the embedded database folder is what the file label's
    // tool tip must show for the file cases.
    const QString archivo = QDir::toNativeSeparators(QDir(ado::EmbeddedDatabaseFolder()).filePath(QStringLiteral("DEMO.db")));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ado::DataAccessSettings ajustes;
        // The driver is the only setting changed; with "SQLite3" a server without '#' is reached
        // as a SQLite file through ODBC.
        ajustes.sqlServerDriver = QString::fromLatin1(c.driver);
        ado::SetDataAccessSettings(ajustes);
        frmAcceso f;
        f.TxtDbName->setText(QStringLiteral("DEMO"));
        f.TxtServidor->setText(QString::fromLatin1(c.servidor));
        f.show();
        EXPECT_EQ(f.CboPlataformaDB->currentText(), QString::fromLatin1(c.plataforma));
        EXPECT_EQ(f.CboPlataformaDB->count(), c.opciones);
        // Eleccion reports a positive platform exactly when the row shows ORACLE.
        EXPECT_EQ(f.Eleccion().plataforma > 0, QString::fromLatin1(c.plataforma) == QStringLiteral("ORACLE"));
        // The file cases swap the port box for LblArchivo; the others keep the port box and hide
        // the label.
        EXPECT_EQ(f.TxtPuerto->isVisible(), !c.archivo);
        EXPECT_EQ(f.LblArchivo->isVisible(), c.archivo);
        if (c.archivo) {
            EXPECT_EQ(f.LblArchivo->toolTip(), archivo);
            EXPECT_TRUE(f.LblArchivo->text().endsWith(QStringLiteral("DEMO.db"))) << f.LblArchivo->text().toStdString();
        } else {
            EXPECT_EQ(f.TxtPuerto->text(), QString::fromLatin1(c.puerto));
        }
        EXPECT_EQ(test::Defectos(f), "");
        // Typed over: the row follows the server.
        f.TxtServidor->setText(QStringLiteral("SRV02"));
        // Only checked for drivers without "SQLite", since with the SQLite driver a plain server
        // such as SRV02 is not shown as SQL Server.
        if (!ajustes.sqlServerDriver.contains(QStringLiteral("SQLite"))) {
            EXPECT_EQ(f.CboPlataformaDB->currentText(), QStringLiteral("SQL Server"));
            EXPECT_TRUE(f.TxtPuerto->isVisible());
            EXPECT_FALSE(f.LblArchivo->isVisible());
        }
    }
    // Reset by hand because this test sets the settings itself rather than through
    // DialogoDelInicio.
    ado::ResetDataAccessSettings();
}

// A connection the registry brings at the load is named by its road at once,
// before anything is typed: with the installation's driver as it is.
TEST_F(LoginDialog, ARegisteredConnectionIsNamedByItsRoadFromTheStart) {
    struct Caso {
        const char* nombre;
        const char* driver;
        const char* registro;
        const char* plataforma;
    };
    const Caso casos[] = {
        {"a shared SQLite file through ODBC", "SQLite3", "DEMO / QZODBC,DEMO,u,p,QZODBC\r\n", "SQLite por ODBC"},
        {"the embedded engine", "SQLite3", "DEMO / SQLITE,DEMO,u,p,SQLITE\r\n", "SQLite"},
        {"Oracle", "SQLite3", "XE / #ORA1,XE,u,p,#ORA1\r\n", "ORACLE"},
        {"SQL Server", "FreeTDS", "VENTAS / SRV01,VENTAS,u,p,SRV01\r\n", "SQL Server"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ado::DataAccessSettings ajustes;
        ajustes.sqlServerDriver = QString::fromLatin1(c.driver);
        ado::SetDataAccessSettings(ajustes);
        escribeBases(c.registro);
        frmAcceso f;
        // Checked before show() as well as after, so the platform must be decided at construction
        // from the first registered connection, not by showing the window.
        EXPECT_EQ(f.CboPlataformaDB->currentText(), QString::fromLatin1(c.plataforma));
        f.show();
        EXPECT_EQ(f.CboPlataformaDB->currentText(), QString::fromLatin1(c.plataforma));
        EXPECT_EQ(f.LblArchivo->isVisible(), QString::fromLatin1(c.plataforma).startsWith(QStringLiteral("SQLite")));
    }
    ado::ResetDataAccessSettings();
}

// The dialog as the start opens it with the connections of three roads
// registered, the installation's driver SQLite's: a start without a
// parameter string names no connection, and the highlighted one is shown
// with its database, server and road from the start; each one chosen shows
// its own (the user and password emptied), the row's item whole whichever
// item it held before. "Conectar" hands back what the boxes show.
TEST_F(LoginDialog, OpenedWithNothingNamedShowsTheHighlightedConnection) {
    const test::AparienciaDelPrograma aspecto;
    // Built before the registry is written, so the installed hook and SQLite driver are in place
    // when the dialog opens.
    const DialogoDelInicio inicio;
    escribeBases("ORA,EMPRESA,,,#ORA1\r\nDEMO ODBC,DEMO,,,QZODBC\r\nDEMO EMB,DEMO,,,SQLITE\r\n");
    struct Vista {
        const char* fila;
        const char* base;
        const char* servidor;
        const char* plataforma;
    };
    const Vista vistas[] = {
        {"ORA", "EMPRESA", "#ORA1", "ORACLE"},
        {"DEMO EMB", "DEMO", "SQLITE", "SQLite"},
        {"DEMO ODBC", "DEMO", "QZODBC", "SQLite por ODBC"},
        {"ORA", "EMPRESA", "#ORA1", "ORACLE"},
    };
    // The zero-delay timer fires once loginDialog below has entered the modal dialog's event loop;
    // activeModalWidget then finds the dialog, and the lambda ends the loop by pressing
    // "Conectar".
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
        if (!f) {
            ADD_FAILURE() << "no login dialog";
            return;
        }
        // The requested user "ana" fills the user box when the dialog opens, before any row is
        // chosen.
        EXPECT_EQ(f->TxtUserId->text(), "ana");
        for (const Vista& v : vistas) {
            SCOPED_TRACE(v.fila);
            // The first view is the row highlighted at opening, so a click is only made when the
            // wanted row is not already current; the last view comes back to ORA to show the row's
            // single item is replaced, not added to.
            if (f->lstBases->currentItem()->text() != QString::fromLatin1(v.fila)) Elige(*f, v.fila);
            EXPECT_EQ(f->lstBases->currentItem()->text(), v.fila);
            EXPECT_EQ(f->TxtDbName->text(), v.base);
            EXPECT_EQ(f->TxtServidor->text(), v.servidor);
            EXPECT_EQ(f->CboPlataformaDB->currentText(), v.plataforma);
            EXPECT_EQ(f->CboPlataformaDB->count(), 1);
            EXPECT_EQ(test::Defectos(*f), "");
            // Choosing a connection empties user and password, so only the views after the first
            // expect them empty.
            if (&v != &vistas[0]) {
                EXPECT_EQ(f->TxtUserId->text(), "");
                EXPECT_EQ(f->TxtUserPassword->text(), "");
            }
        }
        teclea(f->TxtUserId, "CAJERO");
        QTest::mouseClick(f->bcAceptar, Qt::LeftButton);
    });
    // The request names no database or server, so the dialog picks the highlighted connection; the
    // answer carries the ORA row's database and '#' server with Oracle as platform 1.
    const auto respuesta = CurrentConnectionHooks().loginDialog(LoginRequest{{}, {}, "ana", "pw"});
    ASSERT_TRUE(respuesta);
    EXPECT_EQ(respuesta->dbName, "EMPRESA");
    EXPECT_EQ(respuesta->ServidorDelCamino(), "#ORA1");
    EXPECT_EQ(respuesta->plataforma, 1);
}

// Opened again after a refused connection, the dialog shows the connection
// that was refused, and the list marks it when it is registered, nothing
// otherwise.
TEST_F(LoginDialog, OpenedOnARefusedConnectionShowsThatConnection) {
    const DialogoDelInicio inicio;
    escribeBases("DEMO EMB,DEMO,,,SQLITE\r\nORA,EMPRESA,,,#ORA1\r\n");
    struct Caso {
        const char* servidor;
        const char* base;
        const char* marcada;  // the registered connection the list marks
        const char* plataforma;
    };
    // The second server is not registered, so no row is marked; it shows as SQLite por ODBC
    // because DialogoDelInicio installs the SQLite driver.
    const Caso casos[] = {
        {"#ORA1", "EMPRESA", "ORA", "ORACLE"},
        {"SQLSRV01,99999", "EMPRESA", "", "SQLite por ODBC"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.servidor);
        // The lambda reads c by reference; the timer fires inside the loginDialog call of the same
        // iteration, while c is still the current case.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
            if (!f) {
                ADD_FAILURE() << "no login dialog";
                return;
            }
            EXPECT_EQ(f->TxtServidor->text(), c.servidor);
            EXPECT_EQ(f->TxtDbName->text(), c.base);
            EXPECT_EQ(f->TxtUserId->text(), "ana");
            EXPECT_EQ(f->CboPlataformaDB->currentText(), c.plataforma);
            const QListWidgetItem* marcada = f->lstBases->currentItem();
            // An empty text stands for no current row or a current row that is not selected.
            EXPECT_EQ(marcada && marcada->isSelected() ? marcada->text() : QString(), c.marcada);
            QTest::mouseClick(f->bcAceptar, Qt::LeftButton);
        });
        const auto respuesta =
            CurrentConnectionHooks().loginDialog(LoginRequest{c.base, c.servidor, "ana", "pw"});
        ASSERT_TRUE(respuesta);
        EXPECT_EQ(respuesta->ServidorDelCamino(), c.servidor);
    }
}

// "Conectar", a registration and a shortcut keep the road the row names: an
// Oracle server is handed on written with '#', however Oracle was chosen.
TEST_F(LoginDialog, OracleChosenTravelsWithTheServer) {
    struct Caso {
        const char* nombre;
        const char* servidor;
        int elegido;  // the list's item picked after typing
    };
    const Caso casos[] = {
        {"written with '#'", "#ora1", 0},
        {"picked in the list", "ora1", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts without a registry, so registering is never refused as a duplicate, and
        // with the fake connection's record and answer reset.
        QFile::remove(bases());
        conexion.pruebas.clear();
        conexion.pruebaConecta = true;
        frmAcceso f;
        teclea(f.TxtDbName, "XE");
        teclea(f.TxtServidor, QString::fromUtf8(c.servidor));
        // Index 1 is ORACLE, so the second case writes the server without '#' and still must be
        // handed on as "#ora1".
        f.CboPlataformaDB->setCurrentIndex(c.elegido);
        const LoginAnswer eleccion = f.Eleccion();
        EXPECT_EQ(eleccion.plataforma, 1);
        EXPECT_EQ(eleccion.ServidorDelCamino(), "#ora1");
        QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
        ASSERT_EQ(conexion.pruebas.size(), 1);
        // The Oracle test is made with the installation's login and the provider
        // "OraOLEDB.Oracle.1".
        EXPECT_EQ(conexion.pruebas[0], (QStringList{"#ora1", "XE", "sa_inst", "clave_inst", "OraOLEDB.Oracle.1"}));
        EXPECT_TRUE(leeBases().endsWith(",#ora1\r\n")) << leeBases().constData();
        EXPECT_EQ(f.CboPlataformaDB->currentText(), "ORACLE");
    }
}

TEST_F(LoginDialog, EnterMovesTheFocusDownToConnectWithoutPressingIt) {
    escribeBases("X / Y,x,u,p,y\r\n");
    frmAcceso f;
    f.show();
    // Activated so key clicks reach the focused box; Enter in each box must move the focus and
    // must not accept.
    f.activateWindow();
    f.TxtUserId->setFocus();
    const std::pair<QWidget*, QWidget*> cadena[] = {{f.TxtUserId, f.TxtUserPassword},
                                                    {f.TxtUserPassword, f.TxtDbName},
                                                    {f.TxtDbName, f.TxtServidor},
                                                    {f.TxtServidor, f.bcAceptar}};
    for (const auto& [desde, hasta] : cadena) {
        SCOPED_TRACE(desde->objectName().toStdString());
        QTest::keyClick(desde, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), hasta);
    }
    EXPECT_FALSE(f.Aceptar);
    EXPECT_TRUE(f.isVisible());
    // At the end of the chain Enter presses "Conectar".
    QTest::keyClick(f.bcAceptar, Qt::Key_Return);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(LoginDialog, ConnectPassesTypedValuesNeverTheHints) {
    escribeBases("X / Y,x,u,p,y\r\n");
    frmAcceso f;
    f.show();
    // With the user box cleared only its placeholder shows, and the user handed on must be empty,
    // not the placeholder.
    f.TxtUserId->clear();
    QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(usuario, "");
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(conexion.pruebas.isEmpty());  // the registry exists: nothing registered
}

TEST_F(LoginDialog, EscapeCancels) {
    frmAcceso f;
    f.show();
    // Preset to true so the check shows Escape clears it rather than leaving it untouched.
    f.Aceptar = true;
    QTest::keyClick(f.TxtDbName, Qt::Key_Escape);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(LoginDialog, ConnectWithoutRegistryRegistersTheTypedConnection) {
    creaHerramientaOdbc();
    ScriptedDialogs dialogos;
    frmAcceso f;
    teclea(f.TxtUserId, "ana");
    teclea(f.TxtUserPassword, "pw");
    // Blanks around database and server are typed on purpose: the test is made with both trimmed
    // and the database upper-cased.
    teclea(f.TxtDbName, " ventas ");
    teclea(f.TxtServidor, " srv01:1433 ");
    QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
    EXPECT_EQ(usuario, "ana");
    EXPECT_EQ(clave, "pw");
    ASSERT_EQ(conexion.pruebas.size(), 1);
    EXPECT_EQ(conexion.pruebas[0], (QStringList{"srv01:1433", "VENTAS", "sa_inst", "clave_inst", "SQLOLEDB"}));
    // The shown name is upper-cased without the port, the database keeps the typed case, and the
    // password is not written as given.
    EXPECT_TRUE(leeBases().startsWith("VENTAS / SRV01,ventas,sa_inst,QZ1."));
    EXPECT_FALSE(leeBases().contains("clave_inst"));
    EXPECT_TRUE(leeBases().endsWith(",srv01:1433\r\n"));
    ASSERT_EQ(lanzados.size(), 1);
    // With ODBC.exe present the tool is launched once with the server and database as arguments.
    EXPECT_EQ(lanzados[0], (QStringList{dir.filePath("ODBC.exe"), "Server=srv01:1433;DB=ventas;"}));
    EXPECT_EQ(conexion.cierres, 1);
    EXPECT_EQ(dialogos.count(), 0);
    // The list is filled again and its first entry shown.
    ASSERT_EQ(f.lstBases->count(), 1);
    EXPECT_EQ(f.TxtServidor->text(), "SRV01");
    EXPECT_EQ(f.TxtPuerto->text(), "1433");
    EXPECT_EQ(f.TxtDbName->text(), "ventas");
    EXPECT_EQ(f.TxtUserId->text(), "");
}

// "Conectar" registers the connection on its way to the caller's, which
// tells why a connection fails: its test with the typed login is quiet too.
TEST_F(LoginDialog, ConnectRegistersQuietly) {
    struct Caso {
        const char* nombre;
        QList<bool> conectan;  // each quiet test in turn
        bool registrada;
    };
    const Caso casos[] = {
        {"with the typed login and the database as typed", {false, true}, true},
        {"by neither road", {false, false}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(bases());
        conexion.pruebas.clear();
        conexion.aperturas.clear();
        QList<bool> respuestas = c.conectan;
        // Each quiet test takes the next answer; the first test fails in both cases, so the
        // second, made with the typed login and database, decides whether the registry is written.
        conexion.alProbar = [&respuestas] { return respuestas.takeFirst(); };
        ScriptedDialogs dialogos;
        frmAcceso f;
        teclea(f.TxtUserId, "ana");
        teclea(f.TxtUserPassword, "pw");
        teclea(f.TxtDbName, "/datos/Demo.db");
        teclea(f.TxtServidor, "QZODBC");
        QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
        EXPECT_TRUE(f.Aceptar);
        // No message is shown either way, and no connection is opened: the caller is left to
        // report why a connection fails.
        EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
        EXPECT_TRUE(conexion.aperturas.isEmpty());
        ASSERT_EQ(conexion.pruebas.size(), 2);
        EXPECT_EQ(conexion.pruebas[1], (QStringList{"QZODBC", "/datos/Demo.db", "ana", "pw", "SQLOLEDB"}));
        EXPECT_EQ(QFile::exists(bases()), c.registrada);
        EXPECT_EQ(f.TxtDbName->text(), "/datos/Demo.db");
    }
}

TEST_F(LoginDialog, SecondRoadWithTheTypedLogin) {
    // The test with the installation login fails and the open with the typed login succeeds, so
    // registration goes by the second road.
    conexion.pruebaConecta = false;
    conexion.aperturaConecta = true;
    ScriptedDialogs dialogos;
    frmAcceso f;
    teclea(f.TxtUserId, " ana ");
    teclea(f.TxtUserPassword, "pw");
    teclea(f.TxtDbName, "ventas");
    teclea(f.TxtServidor, "srv01");
    QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
    ASSERT_EQ(conexion.aperturas.size(), 1);
    // The user is trimmed before the open.
    EXPECT_EQ(conexion.aperturas[0], (QStringList{"srv01", "ana", "pw", "ventas"}));
    EXPECT_EQ(conexion.cierres, 2);  // before opening, and after registering
    EXPECT_TRUE(leeBases().startsWith("VENTAS / SRV01,ventas,"));
    EXPECT_TRUE(lanzados.isEmpty());  // no ODBC.exe in the program folder
}

TEST_F(LoginDialog, SecondRoadRegistersWhatTheRetryOpened) {
    // The retry hands back another server and database; the registry line and the tool's arguments
    // must both use those, not what was typed.
    creaHerramientaOdbc();
    conexion.pruebaConecta = false;
    conexion.aperturaConecta = true;
    conexion.reintentoServidor = "srv02";
    conexion.reintentoBase = "compras";
    frmAcceso f;
    teclea(f.TxtDbName, "ventas");
    teclea(f.TxtServidor, "srvx");
    QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
    EXPECT_TRUE(leeBases().startsWith("COMPRAS / SRV02,compras,"));
    EXPECT_TRUE(leeBases().endsWith(",srv02\r\n"));
    ASSERT_EQ(lanzados.size(), 1);
    EXPECT_EQ(lanzados[0].last(), "Server=srv02;DB=compras;");
}

TEST_F(LoginDialog, RegistrationErrors) {
    struct Caso {
        const char* nombre;
        int32_t numero;
        bool avisa;          // "SQL Server start failed." and straight to the tool
        int aperturas;       // the second road is taken
    };
    // The first two numbers are passed over and the second road is taken; any other is shown in an
    // OK-only message and nothing is opened or registered.
    const Caso casos[] = {
        {"closing a closed connection is passed over", 3704, false, 1},
        {"a service error is passed over", 1056, false, 1},
        {"any other error is shown", 3709, true, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(bases());
        conexion.aperturas.clear();
        conexion.cierres = 0;
        conexion.errorDePrueba = c.numero;
        conexion.aperturaConecta = true;
        ScriptedDialogs dialogos;
        // One OK is queued for the message the failing case shows.
        if (c.avisa) dialogos.answer(vbOK);
        frmAcceso f;
        teclea(f.TxtDbName, "ventas");
        teclea(f.TxtServidor, "srv01");
        QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
        EXPECT_EQ(conexion.aperturas.size(), c.aperturas);
        EXPECT_EQ(dialogos.count(), c.avisa ? 1 : 0);
        if (c.avisa) {
            EXPECT_EQ(dialogos.lastPrompt(), "SQL Server start failed.  \rSQL-DMO error:   3709 falla de prueba");
            EXPECT_EQ(dialogos.shown()[0].buttons, vbOKOnly);
        }
        EXPECT_EQ(leeBases().isEmpty(), c.avisa);
        EXPECT_GE(conexion.cierres, 1);  // the shared connection is left closed
    }
}

TEST_F(LoginDialog, RegistrationRefusals) {
    // The registered entry differs from what is typed next only in the database's case and the
    // server's port, and is still refused as existing, before any test is made.
    escribeBases("VENTAS / SRV01,ventas,sa,x,srv01\r\n");
    const QByteArray antes = leeBases();
    ScriptedDialogs dialogos;
    // Two OKs are queued: one for the duplicate notice and one for the failed-connection notice.
    dialogos.answer(vbOK).answer(vbOK);
    frmAcceso f;
    teclea(f.TxtDbName, "Ventas");
    teclea(f.TxtServidor, "srv01:1500");
    QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
    EXPECT_EQ(dialogos.shown()[0].prompt, "La conexion que intenta registrar ya existe ");
    EXPECT_EQ(dialogos.shown()[0].title, "Atencion");
    EXPECT_EQ(dialogos.shown()[0].buttons, vbInformation);
    EXPECT_TRUE(conexion.pruebas.isEmpty());

    conexion.pruebaConecta = false;
    teclea(f.TxtDbName, "compras");
    // The trailing blank is typed on purpose: the message names the server trimmed.
    teclea(f.TxtServidor, "srv09 ");
    QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
    EXPECT_EQ(dialogos.shown()[1].prompt,
              "NO SE PUDO CONECTAR AL SERVIDOR srv09 VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO");
    EXPECT_EQ(dialogos.shown()[1].title, "AVISO AL OPERADOR");
    // A refused or failed registration leaves the registry byte for byte as it was.
    EXPECT_EQ(leeBases(), antes);
    EXPECT_EQ(conexion.cierres, 1);
}

// The registry's ":port" never reaches the connection, which goes to the
// host at 1433: the port box says so, whatever connection was chosen before.
TEST_F(LoginDialog, ChoosingAConnectionShowsHostAndPort) {
    escribeBases("A / S,a,u,p,s\r\nVENTAS / SRV02,ventas,u,p,srv02:1500\r\n");
    frmAcceso f;
    // The first registered connection fills the boxes at construction, before show().
    EXPECT_EQ(f.TxtServidor->text(), "s");
    EXPECT_EQ(f.TxtPuerto->text(), "1433");
    f.show();
    teclea(f.TxtUserId, "ana");
    QListWidgetItem* item = f.lstBases->item(1);
    QTest::mouseClick(f.lstBases->viewport(), Qt::LeftButton, {}, f.lstBases->visualItemRect(item).center());
    // The registry's server is "srv02:1500", yet the box shows the host upper-cased and the port
    // box still 1433.
    EXPECT_EQ(f.TxtServidor->text(), "SRV02");
    EXPECT_EQ(f.TxtPuerto->text(), "1433");
    EXPECT_EQ(f.TxtDbName->text(), "ventas");
    EXPECT_EQ(f.TxtUserId->text(), "");
    // Going back with the keyboard shows the first connection again, with its port unchanged.
    QTest::keyClick(f.lstBases, Qt::Key_Up);
    EXPECT_EQ(f.TxtServidor->text(), "s");
    EXPECT_EQ(f.TxtPuerto->text(), "1433");
}

// The port box says where the connection to the typed server goes, as the
// driver is told: the port after a comma, else 1433; an instance's port is
// the server's browser service's to tell, Oracle's its data source's. It
// only shows: typing goes into the server's name.
TEST_F(LoginDialog, ThePortBoxSaysThePortTheConnectionUses) {
    const test::AparienciaDelPrograma aspecto;
    struct Caso {
        const char* nombre;
        const char* servidor;
        int plataforma;
        const char* puerto;
        const char* ayuda;  // a part of the box's tool tip
    };
    const Caso casos[] = {
        {"a name alone", "SQLSRV01", 0, "1433", "1433 si no se escribe otro"},
        {"an address alone", "10.0.0.5", 0, "1433", "servidor,puerto"},
        {"host,port", "SQLSRV01,1500", 0, "1500", "servidor,puerto"},
        {"an instance", "SQLSRV01\\ZELOTEK", 0, "", "instancia ZELOTEK lo informa el servicio SQL Server Browser"},
        {"an instance at a port", "SQLSRV01\\ZELOTEK,1500", 0, "1500", "servidor,puerto"},
        {"a port that is no port", "SQLSRV01,abc", 0, "", "no es un número de puerto"},
        {"Oracle", "ORCL", 1, "", "origen de datos"},
        {"Oracle written with '#'", "#ORCL", 0, "", "origen de datos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        frmAcceso f;
        f.show();
        teclea(f.TxtServidor, QString::fromUtf8(c.servidor));
        // The platform is picked after typing, so the port box must follow both the typed server
        // and the chosen platform.
        f.CboPlataformaDB->setCurrentIndex(c.plataforma);
        EXPECT_EQ(f.TxtPuerto->text(), QString::fromUtf8(c.puerto));
        EXPECT_TRUE(f.TxtPuerto->toolTip().contains(QString::fromUtf8(c.ayuda))) << f.TxtPuerto->toolTip().toStdString();
        // Read-only in every case: the port is only shown, never taken from this box.
        EXPECT_TRUE(f.TxtPuerto->isReadOnly());
        EXPECT_EQ(test::Defectos(f), "");
    }
}

TEST_F(LoginDialog, DamagedRegistryIsReportedAndTheDialogStaysUsable) {
    // The second line has only two of the five fields.
    const QByteArray dañado = "A / S,a,u,p,s\r\nB / T,b\r\n";
    escribeBases(dañado);
    frmAcceso f;
    // The damage is reported once, through the operator notice, from FormLoad; the valid first
    // line is still listed and shown.
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith("FormLoad: BASES.TXT"));
    EXPECT_EQ(f.lstBases->count(), 1);
    EXPECT_EQ(f.TxtServidor->text(), "s");
    // The damaged registry is left untouched on disk.
    EXPECT_EQ(leeBases(), dañado);
}

} // namespace
} // namespace qz
