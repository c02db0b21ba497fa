#pragma once

#include "tests/core/StartupFixture.h"
#include "tests/support/BrokenLinkVfs.h"
#include "tests/support/ClavesEnClaro.h"

#include "base/Program.h"
#include "core/AvisoAlOperador.h"
#include "core/Globals.h"
#include "core/IniciaAplicacion.h"
#include "core/StatementBatch.h"
#include "db/ConnectionHooks.h"
#include "db/EnganchesAcceso.h"
#include "db/RegistroConexion.h"
#include "db/SessionGlobals.h"
#include "db/frmAcceso.h"
#include "entries/ImpresionReportes.h"
#include "entries/ImprimirAsiento.h"
#include "outside/components/ArchivoIni.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace qz {

// The roads on which the program handles passwords, run on a copy of the
// demo database in a private program folder with a private home (desktop,
// user log): the start-up with a wrong password on the command line, the
// real login dialog (a failed login, the registration of the connection in
// BASES.TXT, a desktop entry, then the right password), the printed witness
// of an entry, and, through the database class, a statement batch the
// database refuses and one saved while the link to the database is cut. Afterwards NingunaClaveEnClaro() looks for every
// password in every file written under the program folder and the home, and
// in every row of the databases.
//
// A test of another save road (the transfer form's own) runs the start-up,
// then its failing save (refused by the database, or with the link cut by
// CortaElEnlace()), then NingunaClaveEnClaro().
class RecorridoDeClaves : public StartupTest {
protected:
    // The application user's passwords (right, and two wrong ones) and the
    // installation's database login password.
    static inline const QString kClaveUsuario = QStringLiteral("Tesoro#Clave-2026");
    static inline const QString kClaveErrada = QStringLiteral("Mal!Tipeada-77");
    static inline const QString kOtraClaveErrada = QStringLiteral("Otra?Errada-88");
    static inline const QString kClaveBase = QStringLiteral("BaseSecreta$91");
    static inline const QString kUsuario = QStringLiteral("TESORERO");

    void SetUp() override {
        StartupTest::SetUp();
        for (const char* variable : {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) entorno_.emplace_back(variable, qgetenv(variable));
        ASSERT_TRUE(QDir(carpeta.path()).mkpath(QStringLiteral("casa/Desktop")));
        qputenv("HOME", carpeta.filePath(QStringLiteral("casa")).toLocal8Bit());
        qputenv("XDG_STATE_HOME", carpeta.filePath(QStringLiteral("casa/.local/state")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", carpeta.filePath(QStringLiteral("casa/.config")).toLocal8Bit());
        SetExecutableNameForTest(QStringLiteral("qzremes"));

        anteriores_ = CurrentConnectionHooks();
        contexto_ = ContextoAccesoActual();
        InstalaAccesoYReconexion();
        ContextoAccesoActual().avisoOperador = [](const VbError& error, const QString& rutina) {
            return static_cast<int>(AvisoAlOperador(error, std::nullopt, rutina));
        };

        const FuncionesGenerales fg;
        ASSERT_TRUE(gArchivoIni().GrabaValor(QStringLiteral("kx000tm.ini"), QStringLiteral("Instalacion"),
                                             QStringLiteral("UsuarioBaseDeDatos"), QStringLiteral("sa_remesas")));
        ASSERT_TRUE(gArchivoIni().GrabaValor(QStringLiteral("kx000tm.ini"), QStringLiteral("Instalacion"),
                                             QStringLiteral("ClaveBaseDeDatos"), fg.CodificaTexto(kClaveBase)));
        AgregaUsuario();

        // The definitions the program ships.
        gImpresionReportes().setRutaReportes(QStringLiteral(QZ_SOURCE_DIR "/Reportes"));
        gImpresionReportes().Salida() = report::OutputOptions();
        gImpresionReportes().Salida().defaultPrinter = [] { return QPrinterInfo(); };
        gImpresionReportes().Salida().pdfFolder = carpeta.filePath(QStringLiteral("casa/Documentos"));
    }

    void TearDown() override {
        gImpresionReportes().setRutaReportes(QString());
        gImpresionReportes().Salida() = report::OutputOptions();
        SetConnectionHooks(anteriores_);
        ContextoAccesoActual() = contexto_;
        SetExecutableNameForTest({});
        for (const auto& [variable, valor] : entorno_) qputenv(variable, valor);
        gDSNReportes.clear();
        StartupTest::TearDown();
    }

    void Reinicia() override {
        StartupTest::Reinicia();
        gCampos.clear();
    }

    // The start-up as the suite's menu starts the program, with a wrong
    // password: the program says so and shows the login dialog, where the
    // user first makes a desktop entry and tries another wrong password
    // ("Conectar" registers the connection, BASES.TXT being missing), then
    // types the right one.
    void IniciaConLoginFallidoYRegistro() {
        enDialogo_.push_back([](frmAcceso& f) {
            QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
            f.TxtUserPassword->clear();
            QTest::keyClicks(f.TxtUserPassword, kOtraClaveErrada);
            QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
        });
        enDialogo_.push_back([](frmAcceso& f) {
            f.TxtUserId->clear();
            QTest::keyClicks(f.TxtUserId, kUsuario);
            f.TxtUserPassword->clear();
            QTest::keyClicks(f.TxtUserPassword, kClaveUsuario);
            QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
        });
        // "El usuario o clave en la base de datos es incorrecto!", the desktop
        // entry made, "Usuario o Clave incorrecta".
        dialogos.answer(vbOK).answer(vbOK).answer(vbOK);
        QTimer atiende;
        QObject::connect(&atiende, &QTimer::timeout, [this] { AtiendeDialogo(); });
        atiende.start(5);
        ThrowOnEndProgram fin;
        QString conexion;
        EXPECT_NO_THROW(IniciaAplicacion(false,
                                         QStringLiteral("@Server=SQLITE; @DbName=DEMO; @Usuario=") + kUsuario +
                                             QStringLiteral("; @Password=") + kClaveErrada + QStringLiteral("; @Caja=2;"),
                                         conexion, 3));
        EXPECT_TRUE(enDialogo_.empty()) << "the login dialog was shown fewer times than scripted";
        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(gUsuarioValidado, kUsuario);
        EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso"), QStringLiteral("Usuario = 'TESORERO'")), 1);
        EXPECT_TRUE(QFile::exists(carpeta.filePath(QStringLiteral("BASES.TXT"))));
    }

    // A batch the database refuses (the second row repeats an entry row's
    // key), saved through the database class: rolled back, shown, and
    // recorded in AUX_ERR.
    void GrabaLoteQueFalla() {
        const ListaSentencias lote{FilaDeAsiento(990001), FilaDeAsiento(990001)};
        bool huboError = false;
        int32_t nativo = 0;
        QString sql, error;
        dialogos.answer(vbOK);
        GActualizarDatoScript(lote, huboError, nativo, false, false, sql, error, true);
        EXPECT_TRUE(huboError);
        EXPECT_GE(Cuenta(QStringLiteral("AUX_ERR")), 1);
        // The save's own error dialogs: the database class's and the core's,
        // each with its line in QZERR.LOG.
        const VbError falla(nativo, error, QStringLiteral("GActualizarDatoScript"));
        dialogos.answer(vbIgnore).answer(vbIgnore);
        gDB().TratamientoErrores(falla, std::nullopt, QStringLiteral("GActualizarDatoScript"));
        AvisoAlOperador(falla, std::nullopt, QStringLiteral("ACTUALIZAR DATOS"));
    }

    // The witness of a transfer of the demo history, printed: without a
    // printer it is a PDF in the user's documents.
    void ImprimeUnAsiento() {
        auto rs = Consulta(QStringLiteral(
            "SELECT TOP 1 Numero, Periodo, MES_OPERATIVO, [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC = 'RMCJ' "
            "ORDER BY Numero"));
        ASSERT_FALSE(rs->EOF_());
        dialogos.answer(vbOK);
        ImprimirAsiento(QStringLiteral("RMCJ"), QStringLiteral("0001"), CStr(rs->Fields(0).Value()),
                        QStringLiteral("X"), CStr(rs->Fields(2).Value()), CStr(rs->Fields(3).Value()),
                        rs->Fields(1).Value(), false, false, false);
        EXPECT_FALSE(QDir(carpeta.filePath(QStringLiteral("casa/Documentos"))).isEmpty());
    }

    // The database's file stops reading past its first page, as when the
    // share it lives on goes away: reconnecting does not cure it.
    void CortaElEnlace() {
        OtroProgramaEscribe();
        vfs_.BreakData(1000);
    }
    void RestableceElEnlace() { vfs_.Heal(); }

    // A batch saved while the link is cut: the lost-connection question is
    // answered "No", which ends the program.
    void GrabaLoteSinConexion() {
        CortaElEnlace();
        bool huboError = false;
        int32_t nativo = 0;
        QString sql, error;
        ThrowOnEndProgram fin;
        dialogos.answer(vbNo);  // "SE PERDIÓ LA CONEXION CON EL SERVIDOR": close the program
        try {
            GActualizarDatoScript({FilaDeAsiento(990002), FilaDeAsiento(990002, 2)}, huboError, nativo, false, false,
                                  sql, error, true);
        } catch (const ProgramEnded&) {
        }
        RestableceElEnlace();
        EXPECT_TRUE(huboError);
    }

    // Fails the test for every file or row holding one of the passwords in
    // clear, and for every message that showed one.
    void NingunaClaveEnClaro() {
        // What the connection kept in memory reaches the file.
        if (gDB().gCnn->State() == ado::adStateOpen) gDB().gCnn->Close();
        const QStringList claves{kClaveUsuario, kClaveErrada, kOtraClaveErrada, kClaveBase};
        const QStringList bases{carpeta.filePath(QStringLiteral("DEMO.db")),
                                carpeta.filePath(QStringLiteral("QZ_ESTADISTICAS.db"))};
        for (const test::ClaveHallada& h : test::ClavesEnClaro({carpeta.path()}, bases, claves))
            ADD_FAILURE() << "password \"" << h.clave.toStdString() << "\" in clear in " << h.donde.toStdString();
        for (const ShownDialog& d : dialogos.shown())
            for (const QString& clave : claves)
                EXPECT_FALSE(d.prompt.contains(clave, Qt::CaseInsensitive)) << d.prompt.toStdString();
    }

private:
    void AgregaUsuario() {
        Conecta();
        Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, PassWord, SISTEMA) VALUES ('") + kUsuario +
                QStringLiteral("', '") + FuncionesGenerales().CodificaTexto(kClaveUsuario) +
                QStringLiteral("', 'kx000tm')"));
        gDB().gCnn->Close();
        gDB().gOpenFlag = false;
    }

    // One row of a transfer's entry, as the save writes it.
    static QString FilaDeAsiento(int asiento, int secuencia = 1) {
        return QStringLiteral(
                   "INSERT INTO MV_ASIENTOS (Fecha, FechaSubDiario, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, "
                   "CABImporte, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, letra, Tipo_Reg, Detalle, Moneda, "
                   "Cotizacion, IdCajas, UNegocio, ESRESUMEN) VALUES ('14/03/2026', '14/03/2026', 3, %1, '11101', %2, "
                   "10, 'D', 10, 1, 'RMCJ', '0001', '%3', 'X', 'AS', 'Remesas (   2-   1)', 1, 1, '   2', '   1', 0)")
            .arg(asiento)
            .arg(secuencia)
            .arg(asiento, 8, 10, QLatin1Char('0'));
    }

    // Another program's write makes the connection read the file again.
    void OtroProgramaEscribe() {
        sqlite3* otra = nullptr;
        ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &otra), SQLITE_OK);
        sql::RegisterSqliteExtensions(otra);
        EXPECT_EQ(sqlite3_exec(otra, "UPDATE TA_CONFIGURACION SET VALOR = VALOR WHERE rowid = "
                                     "(SELECT min(rowid) FROM TA_CONFIGURACION); PRAGMA wal_checkpoint(TRUNCATE)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(otra);
    }

    // The next scripted action, once on each login dialog shown.
    void AtiendeDialogo() {
        auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible() || f->property("atendido").toBool() || enDialogo_.empty()) return;
        f->setProperty("atendido", true);
        const auto accion = enDialogo_.front();
        enDialogo_.pop_front();
        accion(*f);
    }

    test::BrokenLinkVfs vfs_;  // installed before any connection opens
    std::deque<std::function<void(frmAcceso&)>> enDialogo_;
    ConnectionHooks anteriores_;
    ContextoAcceso contexto_;
    std::vector<std::pair<const char*, QByteArray>> entorno_;
};

}  // namespace qz
