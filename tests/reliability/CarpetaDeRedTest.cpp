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

#include <gtest/gtest.h>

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
            ASSERT_TRUE(puesto.terminaSolo(kPlazoMs)) << puesto.salida().toStdString();
            EXPECT_NE(puesto.proceso().exitCode(), 0) << puesto.salida().toStdString();
            EXPECT_EQ(puesto.cuenta(QStringLiteral("LISTO")), 0) << puesto.salida().toStdString();
            EXPECT_TRUE(puesto.grabadas().empty()) << puesto.salida().toStdString();
            const QStringList mensajes = puesto.lineas().filter(QStringLiteral("MENSAJE"));
            ASSERT_EQ(mensajes.size(), 1) << puesto.salida().toStdString();
            for (const char* dice : {"carpeta de red", "fuse.sshfs", "un disco de esta computadora",
                                     "el servidor de la suite", "No se escribió nada"})
                EXPECT_TRUE(mensajes.first().contains(QString::fromUtf8(dice))) << dice << "\n" << puesto.salida().toStdString();
            EXPECT_TRUE(mensajes.first().contains(base)) << puesto.salida().toStdString();
        }
        EXPECT_EQ(Contenido(red.servida()), antes);  // no log, no index, no access row
    }
}

}  // namespace
}  // namespace qz::test
