#include "core/IniciaAplicacion.h"

#include "StartupFixture.h"
#include "base/Program.h"
#include "core/Configuracion.h"
#include "core/Display.h"
#include "db/ConnectionHooks.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <vector>

namespace qz {
namespace {

// What the login dialog is scripted to do on one attempt: the user and
// password "Conectar" writes, and the database and server it hands back;
// nullopt for "Cancelar".
struct Intento {
    QString usuario;
    QString clave;
    QString dbName;  // empty: the database in use
};

class IniciaAplicacionTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        SetExecutableNameForTest(QStringLiteral("qzremes"));
        demo_ = carpeta.filePath(QStringLiteral("DEMO.db"));
        ConnectionHooks hooks;
        hooks.loginDialog = [this](const LoginRequest& pedido) -> std::optional<LoginAnswer> {
            pedidos.push_back(pedido);
            if (intentos.empty()) return std::nullopt;
            const std::optional<Intento> i = intentos.front();
            intentos.erase(intentos.begin());
            if (!i) return std::nullopt;
            gUsuarioLogeado = i->usuario;
            gClaveUsuario = i->clave;
            return LoginAnswer{i->dbName.isEmpty() ? pedido.dbName : i->dbName, pedido.servidor, 0};
        };
        anteriores_ = SetConnectionHooks(std::move(hooks));
        FijaEnlacesInicio({[this](const QString&, const QString& ruta) { rutaMascaras = ruta; }, {}});
    }
    void TearDown() override {
        SetConnectionHooks(anteriores_);
        FijaEnlacesInicio({});
        SetExecutableNameForTest({});
        StartupTest::TearDown();
    }

    // The suite's parameter string for the demo database of this test.
    QString Linea(const QString& usuario, const QString& clave, const QString& resto = QStringLiteral("@Caja=2;")) {
        return QStringLiteral("@Server=SQLITE; @DbName=") + demo_ + QStringLiteral("; @Usuario=") + usuario +
               QStringLiteral("; @Password=") + clave + QStringLiteral("; ") + resto;
    }
    // Runs the start-up; the code the program ended with, or nullopt.
    std::optional<int> Inicia(const QString& linea) {
        ThrowOnEndProgram fin;
        QString conn;
        try {
            IniciaAplicacion(false, linea, conn, 3);
        } catch (const ProgramEnded& e) {
            return e.code;
        }
        return std::nullopt;
    }
    int FilasAcceso(const QString& condicion = QStringLiteral("1=1")) {
        return Cuenta(QStringLiteral("Control_Acceso"), condicion);
    }
    int IntentosFallidos() {
        return Cuenta(QStringLiteral("V_MV_CPTEACCIONES"), QStringLiteral("SYSTEMUSER = 'Intento de inicio de sesion fallido'"));
    }
    void NadieVioLaClave(const QString& clave) {
        for (const ShownDialog& d : dialogos.shown()) EXPECT_FALSE(d.prompt.contains(clave)) << d.prompt.toStdString();
    }

    std::vector<std::optional<Intento>> intentos;
    std::vector<LoginRequest> pedidos;
    QString rutaMascaras;

private:
    QString demo_;
    ConnectionHooks anteriores_;
};

TEST_F(IniciaAplicacionTest, ValidCommandLineStartsAndLogsTheAccess) {
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("CAJERO"))), std::nullopt);  // case ignored
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_TRUE(pedidos.empty());
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("CAJERO"));
    EXPECT_EQ(gCaja, QStringLiteral("2"));
    EXPECT_EQ(gTimeOut, gDB().gCnn->CommandTimeout());
    EXPECT_EQ(FilasAcceso(QStringLiteral("Usuario = 'CAJERO' AND Formulario = 'QZREMES' AND "
                                         "Tarea = 'REMESAS ENTRE CAJAS' AND NombreUsuario = 'CAJERO'")),
              1);
    EXPECT_EQ(rutaMascaras, carpeta.filePath(QStringLiteral("consultas.qzd")));
    EXPECT_EQ(QFileInfo(rutaMascaras).size(), 11 * 1202);
    EXPECT_EQ(gDisplay().ventana(), nullptr);  // the notice is closed
}

TEST_F(IniciaAplicacionTest, DefaultsOfTheParameterString) {
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("cajero"), QStringLiteral("@UsuarioLogeado = ;"))),
              std::nullopt);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("CAJERO"));
    EXPECT_EQ(gCaja, QStringLiteral("1"));
    EXPECT_TRUE(gParametroAdicional.isEmpty());
}

TEST_F(IniciaAplicacionTest, ThreeWrongPasswordsLeaveThreeAuditRowsAndEndTheProgram) {
    for (int i = 0; i < 3; ++i) intentos.push_back(Intento{QStringLiteral("CAJERO"), QStringLiteral("mala"), {}});
    for (int i = 0; i < 5; ++i) dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("otra"))), 1);
    ASSERT_EQ(dialogos.count(), 5);
    EXPECT_EQ(dialogos.shown()[0].prompt,
              QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"));
    EXPECT_EQ(dialogos.shown()[1].prompt, QStringLiteral("Usuario o Clave incorrecta"));
    EXPECT_EQ(dialogos.shown()[1].title, QStringLiteral("Atencion"));
    EXPECT_EQ(dialogos.shown()[4].prompt,
              QStringLiteral("Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas"));
    EXPECT_EQ(dialogos.shown()[4].buttons, vbCritical);
    EXPECT_EQ(IntentosFallidos(), 3);
    EXPECT_EQ(FilasAcceso(), 0);
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].usuario, QStringLiteral("CAJERO"));
    EXPECT_EQ(pedidos[0].clave, QStringLiteral("otra"));
    NadieVioLaClave(QStringLiteral("mala"));
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

TEST_F(IniciaAplicacionTest, CancelEndsWithoutAnAuditRow) {
    intentos.push_back(std::nullopt);
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("otra"))), 0);
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_EQ(IntentosFallidos(), 0);
    EXPECT_EQ(FilasAcceso(), 0);
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

TEST_F(IniciaAplicacionTest, ValidUserOnAnotherDatabaseReconnectsAndValidatesThere) {
    const QString otra = carpeta.filePath(QStringLiteral("OTRA.db"));
    ASSERT_TRUE(QFile::copy(carpeta.filePath(QStringLiteral("DEMO.db")), otra));
    intentos.push_back(Intento{QStringLiteral("CAJERO"), QStringLiteral("cajero"), otra});
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("otra"))), std::nullopt);
    EXPECT_EQ(gDB().gDBName, otra);
    EXPECT_EQ(FilasAcceso(QStringLiteral("Usuario = 'CAJERO'")), 1);  // on the new connection
    Cierra(gDB());
    gDB().gServidor = QStringLiteral("SQLITE");
    gDB().gDBName = carpeta.filePath(QStringLiteral("DEMO.db"));
    gDB().OpenServerADODB(false, 3, QString(), false, false);
    EXPECT_EQ(FilasAcceso(), 0);
}

TEST_F(IniciaAplicacionTest, AnotherUserOnTheSameDatabaseGetsOwnSettings) {
    Conecta();
    Ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET UNegocio = '   2' WHERE NOMBRE = 'CAJERO'"));
    Cierra(gDB());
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
    QDir(carpeta.path()).mkpath(QStringLiteral("consultas.qzd/x"));
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("cajero"))), std::nullopt);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral("No se pudo crear el archivo de consultas")));
    EXPECT_EQ(FilasAcceso(), 1);
}

TEST_F(IniciaAplicacionTest, FailureShowsTheErrorLogsItAndEndsTheProgram) {
    Conecta();
    Ejecuta(QStringLiteral("DROP TABLE TA_USUARIOS"));
    Cierra(gDB());
    for (int i = 0; i < 6; ++i) dialogos.answer(vbAbort);
    EXPECT_EQ(Inicia(Linea(QStringLiteral("CAJERO"), QStringLiteral("s3creta"))), 1);
    ASSERT_GE(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("No se puede iniciar qzremes.")));
    EXPECT_EQ(dialogos.shown().back().buttons, vbCritical);
    QFile log(carpeta.filePath(QStringLiteral("QZERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lineas = log.readAll();
    EXPECT_TRUE(lineas.contains("IniciaAplicacion"));
    EXPECT_FALSE(lineas.contains("s3creta"));
    NadieVioLaClave(QStringLiteral("s3creta"));
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

}  // namespace
}  // namespace qz
