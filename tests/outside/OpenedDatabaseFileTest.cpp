// The file SQLite opened is the file the program judges, on both roads to a
// SQLite file: whatever a path led to when the program looked at it, the
// file SQLite holds open is asked about through SQLite's own descriptor
// before the connection's first statement, and refused before anything is
// read or written beside it.
#include "base/VbError.h"
#include "tests/outside/CaminosSqlite.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/CarpetaDeRed.h"
#include "tests/support/DesvioVfs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <map>

namespace qz::ado {
namespace {

using test::CarpetaDeRed;
using test::DesvioVfs;

// A database both roads open as it is, in WAL mode, its log gone with its
// last connection: `NOTAS` holds one row, `marca`.
void CreaBase(const QString& archivo, const char* marca) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = "PRAGMA journal_mode = WAL; CREATE TABLE NOTAS (Texto varchar(30) NULL); "
                           "INSERT INTO NOTAS (Texto) VALUES ('" + QByteArray(marca) + "');";
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

// Every file of a folder, hidden ones too, by name, with a digest of what it holds.
std::map<QString, QByteArray> Contenido(const QString& carpeta) {
    std::map<QString, QByteArray> contenido;
    const QDir dir(carpeta);
    for (const QString& archivo : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(archivo));
        contenido[archivo] = file.open(QIODevice::ReadOnly)
                                 ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                 : QByteArray("ilegible");
    }
    return contenido;
}


// Another file opened where the program looked at one, as when a mount
// covers the folder or a link changes between the look and the opening:
// refused as a file replaced while it opened, and neither file, nor
// anything beside them, is touched.
TEST(OpenedDatabaseFile, AnotherFileOpenedInPlaceOfTheOneLookedAtIsRefusedUntouched) {
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        const QTemporaryDir dir;
        const QString otra = dir.filePath(QStringLiteral("otra"));
        ASSERT_TRUE(QDir().mkpath(otra));
        const QString nombrada = dir.filePath(QStringLiteral("base.db"));
        const QString abierta = QDir(otra).filePath(QStringLiteral("base.db"));
        CreaBase(nombrada, "nombrada");
        CreaBase(abierta, "abierta");
        const std::map<QString, QByteArray> antes = Contenido(dir.path());
        const std::map<QString, QByteArray> antesOtra = Contenido(otra);

        const DesvioVfs desvio(nombrada, abierta);
        const QString motivo = Rechazo([&] { Abre(camino, nombrada); });
        EXPECT_GE(desvio.desviadas(), 1);
        EXPECT_TRUE(motivo.contains(QStringLiteral("fue reemplazado mientras se abría"))) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(u'"' + nombrada + u'"')) << motivo.toStdString();
        EXPECT_EQ(Contenido(dir.path()), antes);
        EXPECT_EQ(Contenido(otra), antesOtra);
    }
}

// The file opened lies in a network folder while the path looked at names a
// local disk: the file SQLite opened decides, on both roads, and nothing is
// written in the served folder.
TEST(OpenedDatabaseFile, AFileOpenedInANetworkFolderIsRefusedWhateverThePathLookedAt) {
    const CarpetaDeRed red;
    if (!red.faltante().isEmpty()) GTEST_SKIP() << red.faltante().toStdString();
    const QTemporaryDir dir;
    const QString nombrada = dir.filePath(QStringLiteral("base.db"));
    CreaBase(nombrada, "local");
    CreaBase(QDir(red.servida()).filePath(QStringLiteral("base.db")), "servida");
    const std::map<QString, QByteArray> antes = Contenido(red.servida());
    const std::map<QString, QByteArray> antesLocal = Contenido(dir.path());

    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        const DesvioVfs desvio(nombrada, QDir(red.montaje(0)).filePath(QStringLiteral("base.db")));
        const QString motivo = Rechazo([&] { Abre(camino, nombrada); });
        EXPECT_GE(desvio.desviadas(), 1);
        for (const char* dice : {"carpeta de red", "fuse.sshfs", "No se creó ni se modificó ningún archivo"})
            EXPECT_TRUE(motivo.contains(QString::fromUtf8(dice))) << dice << "\n" << motivo.toStdString();
        EXPECT_EQ(Contenido(red.servida()), antes);
        EXPECT_EQ(Contenido(dir.path()), antesLocal);
    }
}

}  // namespace
}  // namespace qz::ado
