#include "tests/core/InicioFixture.h"

#include "base/Cp1252.h"
#include "core/Display.h"
#include "core/MascarasConsultas.h"
#include "tests/support/CarpetaDeRed.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <functional>
#include <ostream>

namespace qz {
namespace {

// What a new user meets when the program's database or command line cannot
// be used: one message that names the file and the cause, its line in
// QZERR.LOG, then the login dialog or the end with a status that is not 0.
class InicioSinBaseUtilizable : public IniciaAplicacionTest {
protected:
    QByteArray Log() const { return test::ReadFile(carpeta.filePath(QStringLiteral("QZERR.LOG"))); }
    static QByteArray Huella(const QString& archivo) {
        return QCryptographicHash::hash(test::ReadFile(archivo), QCryptographicHash::Sha256);
    }
    QString LineaCon(const QString& dbName, const QString& caja = QStringLiteral("2")) const {
        return QStringLiteral("@Server=SQLITE; @DbName=") + dbName +
               QStringLiteral("; @Usuario=CAJERO; @Password=cajero; @Caja=") + caja + u';';
    }
};

// A database file the start finds unusable, and the cause the user reads.
struct ArchivoInservible {
    const char* nombre;
    std::function<void(const QString&)> prepara;
    const char* causa;
};

void DaniaEsquema(const QString& archivo) {
    QByteArray bytes = test::ReadFile(archivo);
    ASSERT_GT(bytes.size(), 4096);
    for (int i = 100; i < 4096; ++i) bytes[i] = static_cast<char>(0x5A);
    test::WriteFile(archivo, bytes);
}

const ArchivoInservible kArchivosInservibles[] = {
    {"random_bytes", [](const QString& a) { test::WriteFile(a, test::RandomBytes(200000, 7)); }, "no es una base de datos"},
    {"zero_length", [](const QString& a) { test::WriteFile(a, {}); }, "está vacío"},
    {"missing", [](const QString& a) { QFile::remove(a); }, "No se encuentra la base de datos"},
    {"damaged", DaniaEsquema, "está dañada"},
};

void PrintTo(const ArchivoInservible& archivo, std::ostream* salida) { *salida << archivo.nombre; }

class InicioConArchivoInservible : public InicioSinBaseUtilizable,
                                   public ::testing::WithParamInterface<ArchivoInservible> {};

TEST_P(InicioConArchivoInservible, OneMessageNamesTheFileAndItsCauseThenTheProgramEnds) {
    GetParam().prepara(ruta);
    const QByteArray antes = Huella(ruta);
    dialogos.answer(vbNo);  // "Desea Intentarlo Nuevamente???"
    EXPECT_EQ(Inicia(LineaCon(ruta)), kSalidaInicioFallido);
    ASSERT_EQ(dialogos.count(), 1);
    const QString causa = QString::fromUtf8(GetParam().causa);
    EXPECT_TRUE(dialogos.lastPrompt().contains(ruta)) << dialogos.lastPrompt().toStdString();
    EXPECT_TRUE(dialogos.lastPrompt().contains(causa)) << dialogos.lastPrompt().toStdString();
    EXPECT_TRUE(FromCp1252(Log()).contains(causa)) << Log().constData();
    EXPECT_EQ(Huella(ruta), antes);  // nothing written into it, nothing created
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Archivos, InicioConArchivoInservible, ::testing::ValuesIn(kArchivosInservibles),
                         [](const auto& caso) { return std::string(caso.param.nombre); });

TEST_F(InicioSinBaseUtilizable, AnsweringYesOpensTheLoginDialogOnce) {
    test::WriteFile(ruta, {});
    dialogos.answer(vbYes);
    intentos.push_back(std::nullopt);  // the user cancels it
    EXPECT_EQ(Inicia(LineaCon(ruta)), kSalidaLoginCancelado);
    EXPECT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_EQ(QFileInfo(ruta).size(), 0);
}

// "Conectar" registers the connection first, and the registration's own
// opening offers a retry: "Sí" there cannot open a second login dialog over
// the one open. That is no "Cancelar": a start that then fails ends as failed.
TEST_F(InicioSinBaseUtilizable, ALoginRefusedOverTheOpenDialogIsNoCancel) {
    test::WriteFile(ruta, {});
    ConnectionHooks hooks = CurrentConnectionHooks();
    int abiertos = 0;
    hooks.loginDialog = [&](const LoginRequest& pedido) -> std::optional<LoginAnswer> {
        pedidos.push_back(pedido);
        if (abiertos > 0) return std::nullopt;
        ++abiertos;
        gDB().OpenServerADODB(false, 3, QString(), true, true);  // the registration's opening
        --abiertos;
        return LoginAnswer{pedido.dbName, pedido.servidor, 0};
    };
    const ConnectionHooks anteriores = SetConnectionHooks(std::move(hooks));
    dialogos.answer(vbYes).answer(vbYes).answer(vbNo);
    EXPECT_EQ(Inicia(LineaCon(ruta)), kSalidaInicioFallido);
    SetConnectionHooks(anteriores);
    EXPECT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(dialogos.count(), 3);
    for (const ShownDialog& d : dialogos.shown()) EXPECT_TRUE(d.prompt.contains(QStringLiteral("está vacío")));
}

// The statistics database beside the database is a link into a network
// folder: refused as the database itself would be, naming it, and "Sí" opens
// the login dialog, where a database whose statistics are on this computer
// can be named.
TEST_F(InicioSinBaseUtilizable, AStatisticsDatabaseInANetworkFolderIsRefusedAndTheLoginDialogOffered) {
    const test::CarpetaDeRed red;
    if (!red.faltante().isEmpty()) GTEST_SKIP() << red.faltante().toStdString();
    const QString estadisticas = carpeta.filePath(QStringLiteral("QZ_ESTADISTICAS.db"));
    const QDir otra(carpeta.filePath(QStringLiteral("otra")));
    ASSERT_TRUE(otra.mkpath(QStringLiteral(".")));
    for (const QString& archivo : {ruta, estadisticas})
        ASSERT_TRUE(QFile::copy(archivo, otra.filePath(QFileInfo(archivo).fileName())));
    const QString servida = QDir(red.servida()).filePath(QStringLiteral("QZ_ESTADISTICAS.db"));
    ASSERT_TRUE(QFile::rename(estadisticas, servida));
    ASSERT_TRUE(QFile::link(QDir(red.montaje(0)).filePath(QStringLiteral("QZ_ESTADISTICAS.db")), estadisticas));
    const QByteArray antes = Huella(servida);

    dialogos.answer(vbYes);
    intentos.push_back(Intento{QStringLiteral("CAJERO"), QStringLiteral("cajero"), otra.filePath(QStringLiteral("DEMO.db"))});
    EXPECT_EQ(Inicia(LineaCon(ruta)), std::nullopt);
    ASSERT_EQ(dialogos.count(), 1);
    for (const char* dice : {"base de datos de estadísticas", "QZ_ESTADISTICAS.db", "carpeta de red", "fuse.sshfs",
                             "Desea Intentarlo Nuevamente"})
        EXPECT_TRUE(dialogos.lastPrompt().contains(QString::fromUtf8(dice))) << dice << "\n" << dialogos.lastPrompt().toStdString();
    EXPECT_TRUE(FromCp1252(Log()).contains(QStringLiteral("carpeta de red"))) << Log().constData();
    EXPECT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(gDB().gDBName, otra.filePath(QStringLiteral("DEMO.db")));
    EXPECT_TRUE(gDBEstadisticas().gOpenFlag);
    EXPECT_EQ(Huella(servida), antes);
    EXPECT_EQ(QDir(red.servida()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZ_ESTADISTICAS.db")});
}

TEST_F(InicioSinBaseUtilizable, ANameWithFolderPartsIsRefusedWithoutFurtherBoxes) {
    dialogos.answer(vbNo);
    EXPECT_EQ(Inicia(LineaCon(QStringLiteral("../../etc/passwd"))), kSalidaInicioFallido);
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("../../etc/passwd")));
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("no es válido")));
    EXPECT_FALSE(gDB().gOpenFlag);
}

TEST_F(InicioSinBaseUtilizable, AnotherProgramsDatabaseIsNeitherWrittenNorUsed) {
    const QString ajena = carpeta.filePath(QStringLiteral("AJENA.db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(ajena.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE fotos (nombre TEXT); INSERT INTO fotos VALUES ('playa');", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const QByteArray antes = Huella(ajena);
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(LineaCon(ajena)), kSalidaInicioFallido);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains(ajena));
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("no es una base de datos de qzremes")));
    EXPECT_TRUE(Log().contains("TA_USUARIOS"));
    EXPECT_EQ(Huella(ajena), antes);
}

TEST_F(InicioSinBaseUtilizable, ABoxCodeLongerThanTheColumnIsRefused) {
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(LineaCon(ruta, QString(100000, u'7'))), kSalidaInicioFallido);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("@Caja"))) << dialogos.lastPrompt().toStdString();
    EXPECT_LT(dialogos.lastPrompt().size(), 300);
    EXPECT_FALSE(gDB().gOpenFlag);  // stopped before connecting
    EXPECT_TRUE(Log().contains("@Caja"));

    dialogos.answer(vbOK);  // four characters are a box code
    EXPECT_EQ(Inicia(LineaCon(ruta, QStringLiteral("   2"))), std::nullopt);
}

TEST_F(InicioSinBaseUtilizable, AnAccessRowThatCannotBeWrittenEndsTheStart) {
    Conecta();
    Ejecuta(QStringLiteral("CREATE TRIGGER SinAcceso BEFORE INSERT ON Control_Acceso "
                           "BEGIN SELECT RAISE(ABORT, 'no se admiten accesos'); END"));
    test::ResetDatabaseObject(gDB());
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(LineaCon(ruta)), kSalidaInicioFallido);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral("No se pudo registrar el acceso en la base de datos \"") +
                                                 ruta))
        << dialogos.lastPrompt().toStdString();
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("no se admiten accesos")));
    EXPECT_TRUE(Log().contains("no se admiten accesos"));
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

// Whatever ends the program while the start-up runs (a lost connection the
// user gives up, say), the status says the start did not complete.
TEST_F(InicioSinBaseUtilizable, NoEndDuringTheStartReportsSuccess) {
    ConnectionHooks hooks;
    hooks.loginDialog = [](const LoginRequest&) -> std::optional<LoginAnswer> { EndProgram(0); };
    const ConnectionHooks anteriores = SetConnectionHooks(std::move(hooks));
    dialogos.answer(vbOK);
    const std::optional<int> salida = Inicia(LineaCon(ruta).replace(QStringLiteral("cajero"), QStringLiteral("mala")));
    SetConnectionHooks(anteriores);
    EXPECT_EQ(salida, kSalidaInicioFallido);
}

// A torn mask file keeps its whole records; the cashier is told once, and a
// copy of the whole file stays beside it.
TEST_F(InicioSinBaseUtilizable, ATornMaskFileKeepsItsWholeRecords) {
    const QString mascaras = carpeta.filePath(QStringLiteral("consultas.qzd"));
    RegMascaraConsulta propia;
    propia.TituloMascara = QStringLiteral("CAJAS");
    propia.TablaMascara = QStringLiteral("V_TA_Cajas");
    propia.CamposMascara = QStringLiteral("|Descripcion|IdCajas|");
    const QByteArray enteros = propia.bytes() + propia.bytes() + propia.bytes();
    const QByteArray rota = enteros + QByteArray(500, 'z');
    test::WriteFile(mascaras, rota);
    dialogos.answer(vbOK);
    EXPECT_EQ(Inicia(LineaCon(ruta)), std::nullopt);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("estaba dañado"))) << dialogos.lastPrompt().toStdString();
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("Se conservaron sus 3 registros enteros")));
    EXPECT_EQ(test::ReadFile(mascaras), enteros);
    const QStringList copias = QDir(carpeta.path()).entryList({QStringLiteral("consultas.qzd.danado-*")});
    ASSERT_EQ(copias.size(), 1);
    EXPECT_EQ(test::ReadFile(carpeta.filePath(copias.first())), rota);
    EXPECT_TRUE(dialogos.lastPrompt().contains(copias.first()));
    EXPECT_TRUE(Log().contains("consultas.qzd"));

    // The next start finds the file whole and says nothing.
    test::ResetDatabaseObject(gDB());
    EXPECT_EQ(Inicia(LineaCon(ruta)), std::nullopt);
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_EQ(test::ReadFile(mascaras), enteros);
}

// An empty mask file is a file without masks, as the lookups read it: the
// start leaves it alone. A missing one is created with the defaults.
TEST_F(InicioSinBaseUtilizable, AnEmptyMaskFileIsLeftAsItIs) {
    const QString mascaras = carpeta.filePath(QStringLiteral("consultas.qzd"));
    test::WriteFile(mascaras, {});
    EXPECT_EQ(Inicia(LineaCon(ruta)), std::nullopt);
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_EQ(QFileInfo(mascaras).size(), 0);
    EXPECT_TRUE(QDir(carpeta.path()).entryList({QStringLiteral("consultas.qzd.*")}).isEmpty());

    QFile::remove(mascaras);
    test::ResetDatabaseObject(gDB());
    EXPECT_EQ(Inicia(LineaCon(ruta)), std::nullopt);
    EXPECT_EQ(QFileInfo(mascaras).size(), 11 * RegMascaraConsulta::kLargo);
}

}  // namespace
}  // namespace qz
