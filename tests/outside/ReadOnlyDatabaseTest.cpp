// A SQLite database this process may not write, on both roads to it (the
// embedded engine and SQLite's ODBC driver): SQLite would open a file it may
// not write read-only and say nothing until something is written.
#include "outside/data/sqlite/ReadOnlyDatabase.h"

#include "base/VbError.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "tests/outside/CaminosSqlite.h"
#include "tests/support/ComoUsuarioComun.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace qz::ado {
namespace {

constexpr QFileDevice::Permissions kSoloLectura = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kCarpetaSoloLectura = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kCarpeta = kCarpetaSoloLectura | QFileDevice::WriteOwner;

std::map<QString, QByteArray> Contenido(const QString& carpeta) {
    std::map<QString, QByteArray> archivos;
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files | QDir::Hidden))
        archivos[nombre] = test::ReadFile(QDir(carpeta).filePath(nombre));
    return archivos;
}

// A database with a table, and, when asked, the write-ahead log and its
// index a killed program left beside it.
void CreaBase(const QString& archivo, bool conRegistro) {
    CreateEmbeddedDatabaseFile(archivo);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE NOTAS (Texto varchar(30) NULL)", nullptr, nullptr, nullptr), SQLITE_OK);
    if (conRegistro) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

// What an ordinary user must own for the test to run as one (see
// ComoUsuarioComun): the folder, the one holding it and its files; and the
// drivers' registration made readable by it.
QStringList DelUsuarioComun(const QString& carpeta) {
    if (::geteuid() == 0)
        QFile::setPermissions(qEnvironmentVariable("ODBCSYSINI"), kCarpeta | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QStringList rutas{QFileInfo(carpeta).absolutePath(), carpeta};
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files | QDir::Hidden)) rutas << QDir(carpeta).filePath(nombre);
    return rutas;
}

// Whatever this process may not write (the file, the log or the index a
// killed program left, the folder SQLite creates them in) refuses the opening
// before anything is written, in the same words on both roads, which name
// what may not be written; the program can tell the refusal from others.
TEST(ReadOnlyDatabase, IsRefusedAtTheOpeningAlikeOnBothRoads) {
    struct Caso {
        const char* nombre;
        bool conRegistro;
        const char* soloLectura;  // a file beside the database's name ("" the file itself); nullptr the folder
        const char* dice;         // %1 the file, %2 its folder
    };
    const Caso casos[] = {
        {"the file", false, "", "el archivo \"%1\" es de sólo lectura, y qzremes necesita escribir en él"},
        {"the file, with a log", true, "", "el archivo \"%1\" es de sólo lectura"},
        {"the log", true, "-wal", "el archivo \"%1-wal\" es de sólo lectura"},
        {"the log's index", true, "-shm", "el archivo \"%1-shm\" es de sólo lectura"},
        {"the folder", false, nullptr, "la carpeta \"%2\" es de sólo lectura, y qzremes necesita crear en ella"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::map<QString, QString> dicho;  // by road, the temporary folder left out
        for (const Camino& camino : kCaminos) {
            SCOPED_TRACE(camino.nombre);
            QTemporaryDir dir;
            const QString carpeta = dir.filePath(QStringLiteral("base"));
            ASSERT_TRUE(QDir().mkpath(carpeta));
            const QString archivo = carpeta + QStringLiteral("/DEMO.db");
            CreaBase(archivo, c.conRegistro);
            const qz::test::ComoUsuarioComun usuario(DelUsuarioComun(carpeta));
            if (c.soloLectura) ASSERT_TRUE(QFile::setPermissions(archivo + QLatin1String(c.soloLectura), kSoloLectura));
            else ASSERT_TRUE(QFile::setPermissions(carpeta, kCarpetaSoloLectura));
            const std::map<QString, QByteArray> antes = Contenido(carpeta);

            Connection cn;
            try {
                cn.Open(camino.conexion(archivo));
                ADD_FAILURE() << "opened";
            } catch (const VbError& e) {
                dicho[camino.nombre] = QString(e.description).replace(dir.path(), QStringLiteral("…"));
                const QString dice = QString::fromUtf8(c.dice).replace(QStringLiteral("%1"), archivo).replace(QStringLiteral("%2"), carpeta);
                EXPECT_TRUE(e.description.contains(dice)) << e.description.toStdString();
                ASSERT_GT(cn.Errors().Count(), 0);
                EXPECT_TRUE(IsReadOnlyRefusal(cn.Errors().Item(0)));
                EXPECT_EQ(cn.Errors().Item(0).NativeError(), 4060);  // never a lost connection
            }
            EXPECT_EQ(Contenido(carpeta), antes) << "something was written in the folder";
            QFile::setPermissions(carpeta, kCarpeta);
        }
        EXPECT_EQ(dicho[kCaminos[0].nombre].toStdString(), dicho[kCaminos[1].nombre].toStdString());
    }
}

}  // namespace
}  // namespace qz::ado
