// What an installer meets when a workstation's folder is not ready for the
// shared SQLite file over the SQLite ODBC driver: one message that names the
// file, the driver or the extension and the cause, never the login; nothing
// created; the start ends with a status that is not 0.
#include "tests/core/InicioFixture.h"

#include "tests/support/OdbcDrivers.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <ostream>

namespace qz {
namespace {

// How the folder is left, the database named on the command line, and what
// the one message must say.
struct CarpetaIncompleta {
    const char* nombre;
    std::function<void(const QDir& carpeta)> prepara;
    const char* dbName;  // empty: the copy of the demo database, by its path
    std::function<QStringList(const QDir& carpeta)> dice;
};

void SinNada(const QDir&) {}

// The installation names a driver that unixODBC does not know: SQLite's
// (the shared file's road) or another (SQL Server's road).
void NombraControlador(const QDir& carpeta, const QByteArray& controlador) {
    const QString ini = carpeta.filePath(QStringLiteral("kx000tm.ini"));
    QByteArray texto = test::ReadFile(ini);
    ASSERT_TRUE(texto.contains("DriverSqlServer=" + test::kSqliteOdbcDriver.toLatin1() + "\r\n"));
    texto.replace("DriverSqlServer=" + test::kSqliteOdbcDriver.toLatin1(), "DriverSqlServer=" + controlador);
    test::WriteFile(ini, texto);
}

QStringList DiceQueNoEstaRegistrado(const QString& controlador) {
    return {QStringLiteral("El controlador ODBC \"%1\" no está registrado").arg(controlador),
            qEnvironmentVariable("ODBCSYSINI") + QStringLiteral("/odbcinst.ini"), QStringLiteral("odbcinst -q -d"),
            QStringLiteral("DriverSqlServer de [Instalacion]")};
}

void ExtensionVacia(const QDir& carpeta) { test::WriteFile(carpeta.filePath(QStringLiteral("qzsqlite.so")), {}); }

const CarpetaIncompleta kCarpetas[] = {
    {"missing_file_by_path", SinNada, "NOEXISTE.db",
     [](const QDir& c) {
         return QStringList{QStringLiteral("No se encuentra la base de datos \"%1\"").arg(c.filePath("NOEXISTE.db"))};
     }},
    {"missing_file_by_name", SinNada, "@NOEXISTE",
     [](const QDir& c) {
         return QStringList{QStringLiteral("No se encuentra la base de datos \"%1\"").arg(c.filePath("NOEXISTE.db"))};
     }},
    {"empty_file", [](const QDir& c) { test::WriteFile(c.filePath("VACIA.db"), {}); }, "VACIA.db",
     [](const QDir& c) { return QStringList{c.filePath("VACIA.db"), QStringLiteral("está vacío")}; }},
    {"sqlite_driver_not_registered", [](const QDir& c) { NombraControlador(c, "SQLite3Ausente"); }, "",
     [](const QDir&) { return DiceQueNoEstaRegistrado(QStringLiteral("SQLite3Ausente")); }},
    {"server_driver_not_registered", [](const QDir& c) { NombraControlador(c, "TDSAusente"); }, "@EMPRESA",
     [](const QDir&) { return DiceQueNoEstaRegistrado(QStringLiteral("TDSAusente")); }},
    {"extension_not_a_library", ExtensionVacia, "",
     [](const QDir& c) {
         return QStringList{QStringLiteral("La extensión \"%1\" ").arg(c.filePath("qzsqlite.so")),
                            QStringLiteral("no es una extensión que se pueda cargar: no es una biblioteca (%1:")
                                .arg(c.filePath("qzsqlite.so"))};
     }},
};

void PrintTo(const CarpetaIncompleta& c, std::ostream* salida) { *salida << c.nombre; }

class CaminoOdbc : public IniciaAplicacionTest {
protected:
    void SetUp() override {
        IniciaAplicacionTest::SetUp();
        const QString falla = test::PreparaCaminoSqliteOdbc(carpeta.path());
        ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    }
    // "@NAME" is the name alone, looked for in the program folder; any other
    // text a file of the folder, by its path.
    QString Linea(const QString& dbName) const {
        const QString base = dbName.isEmpty()     ? ruta
                             : dbName.startsWith(u'@') ? dbName.mid(1)
                                                      : carpeta.filePath(dbName);
        return QStringLiteral("@Server=QZODBC; @DbName=") + base +
               QStringLiteral("; @Usuario=CAJERO; @Password=cajero; @Caja=2;");
    }
};

class InicioPorOdbc : public CaminoOdbc, public ::testing::WithParamInterface<CarpetaIncompleta> {};

TEST_P(InicioPorOdbc, OneMessageNamesWhatIsMissingAndNeverBlamesTheLogin) {
    const QDir dir(carpeta.path());
    GetParam().prepara(dir);
    const QStringList antes = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    dialogos.answer(vbNo);  // "Desea Intentarlo Nuevamente???"
    EXPECT_EQ(Inicia(Linea(QString::fromUtf8(GetParam().dbName))), kSalidaInicioFallido);
    ASSERT_EQ(dialogos.count(), 1);
    const QString dicho = dialogos.lastPrompt();
    for (const QString& parte : GetParam().dice(dir)) EXPECT_TRUE(dicho.contains(parte)) << dicho.toStdString();
    for (const char* culpa : {"Verifique el Usuario", "contraseña", "connect failed", "qzsqlite.so.so"})
        EXPECT_FALSE(dicho.contains(QString::fromUtf8(culpa))) << dicho.toStdString();
    // Nothing created beside the files that were there (a log line only).
    QStringList despues = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    despues.removeAll(QStringLiteral("QZERR.LOG"));
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("VACIA.db"))).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Carpetas, InicioPorOdbc, ::testing::ValuesIn(kCarpetas),
                         [](const auto& caso) { return std::string(caso.param.nombre); });

// The driver cannot be handed a path holding ";": the refusal says so and,
// as every refusal of a database, offers the retry, whose login dialog may
// name a usable one.
TEST_F(CaminoOdbc, APathTheDriverCannotTakeIsRefusedWithTheRetry) {
    const QDir dir(carpeta.path());
    ASSERT_TRUE(dir.mkdir(QStringLiteral("con;punto")));
    const QString conPunto = dir.filePath(QStringLiteral("con;punto/DEMO.db"));
    ASSERT_TRUE(QFile::copy(ruta, conPunto));
    intentos.push_back(Intento{QStringLiteral("CAJERO"), QStringLiteral("cajero"), conPunto});
    intentos.push_back(Intento{QStringLiteral("CAJERO"), QStringLiteral("cajero"), ruta});
    dialogos.answer(vbYes).answer(vbYes);  // "Desea Intentarlo Nuevamente???"
    EXPECT_EQ(Inicia(Linea(QStringLiteral("NOEXISTE.db"))), std::nullopt);
    ASSERT_EQ(dialogos.count(), 2);
    const ShownDialog& rechazo = dialogos.shown()[1];
    EXPECT_EQ(rechazo.buttons, vbYesNo | vbCritical);
    EXPECT_TRUE(rechazo.prompt.contains(QStringLiteral("no admite \";\" en \"%1\"").arg(conPunto)))
        << rechazo.prompt.toStdString();
    EXPECT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(gDB().gDBName, ruta);
    EXPECT_TRUE(gDB().gOpenFlag);
}

}  // namespace
}  // namespace qz
