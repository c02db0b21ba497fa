// Two computers reaching one database through a network folder would each
// keep their own index of its write-ahead log and their own locks: each
// would see only its own saves, tell the same voucher numbers and damage the
// file. So a start on a database in a network folder is refused, on both
// roads, before anything opens the file, and nothing is written there.

#include "tests/reliability/Grabador.h"
#include "tests/support/CarpetaDeRed.h"
#include "tests/support/OdbcDrivers.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>

namespace qz::test {
namespace {

// Every file of a folder, hidden ones too, by name, with a digest of what it holds.
std::map<QString, QByteArray> Contenido(const QString& carpeta) {
    std::map<QString, QByteArray> contenido;
    const QDir dir(carpeta);
    for (const QString& archivo : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        contenido[archivo] = QCryptographicHash::hash(ReadFile(dir.filePath(archivo)), QCryptographicHash::Sha256);
    return contenido;
}

QStringList ParametrosConLaBase(const QString& servidor, const QString& base) {
    return {QStringLiteral("@Server=%1;").arg(servidor), QStringLiteral("@DbName=%1;").arg(base),
            QStringLiteral("@Usuario=CAJERO;"), QStringLiteral("@Password=cajero;"), QStringLiteral("@Caja=2;")};
}

// The workstation's start ended refused, nothing saved, with one message
// that says each of `dice`; that message, empty when there was none.
QString RechazadoAlIniciar(Grabador& puesto, std::initializer_list<const char*> dice) {
    if (!puesto.terminaSolo(kPlazoMs)) {
        ADD_FAILURE() << "did not end:\n" << puesto.salida().toStdString();
        return {};
    }
    EXPECT_NE(puesto.proceso().exitCode(), 0) << puesto.salida().toStdString();
    EXPECT_EQ(puesto.cuenta(QStringLiteral("LISTO")), 0) << puesto.salida().toStdString();
    EXPECT_TRUE(puesto.grabadas().empty()) << puesto.salida().toStdString();
    const QStringList mensajes = puesto.lineas().filter(QStringLiteral("MENSAJE"));
    if (mensajes.size() != 1) {
        ADD_FAILURE() << mensajes.size() << " messages:\n" << puesto.salida().toStdString();
        return {};
    }
    for (const char* d : dice)
        EXPECT_TRUE(mensajes.first().contains(QString::fromUtf8(d))) << d << "\n" << puesto.salida().toStdString();
    return mensajes.first();
}

TEST(Reliability, ADatabaseInANetworkFolderIsRefusedOnBothRoadsAndNothingIsWrittenThere) {
    const CarpetaDeRed red;
    if (!red.faltante().isEmpty()) GTEST_SKIP() << red.faltante().toStdString();
    const CarpetaDemo carpeta;
    for (const QString& archivo : {carpeta.base(), carpeta.estadisticas()})
        ASSERT_TRUE(QFile::copy(archivo, QDir(red.servida()).filePath(QFileInfo(archivo).fileName())));
    const QString falla = PreparaCaminoSqliteOdbc(carpeta.ruta());
    ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    const std::map<QString, QByteArray> antes = Contenido(red.servida());

    for (const bool porOdbc : {false, true}) {
        SCOPED_TRACE(porOdbc ? "over ODBC" : "embedded");
        // Workstation A through one computer's mount, B through the other's, at once.
        // Each would save for a second, were it let in.
        QProcessEnvironment entorno;
        entorno.insert(QStringLiteral("QZ_GRABADOR_SEGUNDOS"), QStringLiteral("1"));
        std::vector<std::unique_ptr<Grabador>> puestos;
        for (int computadora = 0; computadora < 2; ++computadora) {
            const QString base = QDir(red.montaje(computadora)).filePath(QStringLiteral("DEMO.db"));
            puestos.push_back(std::make_unique<Grabador>(
                carpeta, entorno,
                ParametrosConLaBase(porOdbc ? QStringLiteral("QZODBC") : QStringLiteral("SQLITE"), base)));
            puestos.back()->inicia();
        }
        for (int computadora = 0; computadora < 2; ++computadora) {
            Grabador& puesto = *puestos[computadora];
            const QString base = QDir(red.montaje(computadora)).filePath(QStringLiteral("DEMO.db"));
            const QString mensaje =
                RechazadoAlIniciar(puesto, {"carpeta de red", "fuse.sshfs", "un disco de esta computadora",
                                            "el servidor de la suite", "No se creó ni se modificó ningún archivo"});
            EXPECT_TRUE(mensaje.contains(base)) << puesto.salida().toStdString();
        }
        EXPECT_EQ(Contenido(red.servida()), antes);  // no log, no index, no access row
    }
}

// A process that sits in a folder (its working folder) while the network
// folder is mounted over it.
class ProcesoEnCarpeta {
public:
    explicit ProcesoEnCarpeta(const QString& carpeta) {
        proceso_.setWorkingDirectory(carpeta);
        proceso_.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        proceso_.waitForStarted();
    }
    ~ProcesoEnCarpeta() {
        proceso_.kill();
        proceso_.waitForFinished();
    }
    ProcesoEnCarpeta(const ProcesoEnCarpeta&) = delete;
    ProcesoEnCarpeta& operator=(const ProcesoEnCarpeta&) = delete;
    bool corre() const { return proceso_.state() == QProcess::Running; }
    // Its working folder named through /proc: the kernel follows the link to
    // the folder the process sits in, now covered; its text names the path,
    // where the mount is.
    QString carpeta() const { return QStringLiteral("/proc/%1/cwd").arg(proceso_.processId()); }

private:
    QProcess proceso_;
};

// The database named through the working folder of a process that sits in a
// local folder, which the network folder then covers: the local folder
// holds a healthy database too, and the kernel reaches it by that name, but
// SQLite would open the file on the mount. Refused on both roads as a
// network folder's; nothing is written in the served folder nor in the
// covered one.
TEST(Reliability, ADatabaseNamedThroughAProcessFolderThatAMountCoversIsRefusedOnBothRoads) {
    const QTemporaryDir local;  // gone after the mount over it
    const CarpetaDemo carpeta;
    CarpetaDeRed red;
    if (!red.faltante().isEmpty()) GTEST_SKIP() << red.faltante().toStdString();
    const QString tapada = local.filePath(QStringLiteral("tapada"));
    ASSERT_TRUE(QDir().mkpath(tapada));
    for (const QString& archivo : {carpeta.base(), carpeta.estadisticas()})
        for (const QString& destino : {tapada, red.servida()})
            ASSERT_TRUE(QFile::copy(archivo, QDir(destino).filePath(QFileInfo(archivo).fileName())));
    const ProcesoEnCarpeta proceso(tapada);
    ASSERT_TRUE(proceso.corre());
    const QString montada = red.montaTambienEn(tapada);
    ASSERT_TRUE(montada.isEmpty()) << montada.toStdString();
    const QString falla = PreparaCaminoSqliteOdbc(carpeta.ruta());
    ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    const QString base = QDir(proceso.carpeta()).filePath(QStringLiteral("DEMO.db"));
    const std::map<QString, QByteArray> antes = Contenido(red.servida());
    const std::map<QString, QByteArray> antesTapada = Contenido(proceso.carpeta());
    ASSERT_EQ(antesTapada.size(), 2u);  // the covered folder, as the kernel follows the link

    for (const bool porOdbc : {false, true}) {
        SCOPED_TRACE(porOdbc ? "over ODBC" : "embedded");
        QProcessEnvironment entorno;
        entorno.insert(QStringLiteral("QZ_GRABADOR_SEGUNDOS"), QStringLiteral("1"));
        Grabador puesto(carpeta, entorno,
                        ParametrosConLaBase(porOdbc ? QStringLiteral("QZODBC") : QStringLiteral("SQLITE"), base));
        puesto.inicia();
        RechazadoAlIniciar(puesto, {"carpeta de red", "fuse.sshfs", "No se creó ni se modificó ningún archivo"});
        EXPECT_EQ(Contenido(red.servida()), antes);
        EXPECT_EQ(Contenido(proceso.carpeta()), antesTapada);
    }
}

// The statistics database beside a local database is a link into a network
// folder: the start is refused as it would be for the database itself,
// naming it, on both roads, and nothing is written in the served folder.
TEST(Reliability, AStatisticsDatabaseInANetworkFolderIsRefusedOnBothRoads) {
    const CarpetaDemo carpeta;
    const CarpetaDeRed red;
    if (!red.faltante().isEmpty()) GTEST_SKIP() << red.faltante().toStdString();
    const QString servida = QDir(red.servida()).filePath(QStringLiteral("QZ_ESTADISTICAS.db"));
    ASSERT_TRUE(QFile::rename(carpeta.estadisticas(), servida));
    ASSERT_TRUE(QFile::link(QDir(red.montaje(0)).filePath(QStringLiteral("QZ_ESTADISTICAS.db")), carpeta.estadisticas()));
    const QString falla = PreparaCaminoSqliteOdbc(carpeta.ruta());
    ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    const std::map<QString, QByteArray> antes = Contenido(red.servida());

    for (const bool porOdbc : {false, true}) {
        SCOPED_TRACE(porOdbc ? "over ODBC" : "embedded");
        Grabador puesto(carpeta, {},
                        ParametrosConLaBase(porOdbc ? QStringLiteral("QZODBC") : QStringLiteral("SQLITE"),
                                            carpeta.base()));
        puesto.inicia();
        RechazadoAlIniciar(puesto, {"base de datos de estadísticas", "QZ_ESTADISTICAS.db", "carpeta de red",
                                    "fuse.sshfs", "Desea Intentarlo Nuevamente"});
        EXPECT_EQ(Contenido(red.servida()), antes);
    }
}

}  // namespace
}  // namespace qz::test
