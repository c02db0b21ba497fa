/*
 * Opens the demo database with the plain SQLite library and with the sqlite3 shell, showing that
 * loading the separately built extension supplies the collation and text functions its tables
 * need. The suite creates the database once in a temporary folder and deletes it after the last
 * test. Each test opens the database read-only, so the tests share it without changing it.
 * Consulta reads one cell, or returns the engine's message instead, which lets a test look for a
 * missing collation's name.
 */
#include "outside/demo/DemoDatabase.h"

#include "outside/components/FuncionesGenerales.h"
#include "tests/support/Plazos.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace qz {
namespace {

// The demo database opened by the standard tools, which know nothing of the
// program's collation until the extension is loaded.
class ExtensionCargable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        carpeta_ = new QTemporaryDir;
        // The key transform handed to CreateDemoDatabase returns each key unchanged.
        demo::CreateDemoDatabase(carpeta_->filePath(QStringLiteral("DEMO.db")), QDate(2026, 3, 14),
                                 [](const QString& clave) { return clave; });
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir removes the folder together with DEMO.db.
        delete carpeta_;
        carpeta_ = nullptr;
    }
    static QString Demo() { return carpeta_->filePath(QStringLiteral("DEMO.db")); }
    static QString Extension() { return QStringLiteral(QZ_SQLITE_EXTENSION); }

private:
    static inline QTemporaryDir* carpeta_ = nullptr;
};

// One value of a query, or the engine's message.
QString Consulta(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return QString::fromUtf8(sqlite3_errmsg(db));
    QString valor;
    if (sqlite3_step(st) == SQLITE_ROW) valor = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else valor = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return valor;
}

TEST_F(ExtensionCargable, GivesThePlainEngineTheProgramsCollationAndFunctions) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Demo().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const char* usuario = "SELECT count(*) FROM TA_USUARIOS WHERE NOMBRE = 'cajero  '";
    EXPECT_TRUE(Consulta(db, usuario).contains(QStringLiteral("QZTEXT")));  // what an administrator meets today

    // Extension loading is off on a new connection and must be enabled before
    // sqlite3_load_extension is allowed.
    ASSERT_EQ(sqlite3_enable_load_extension(db, 1), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_load_extension(db, Extension().toUtf8().constData(), nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    struct Caso {
        const char* nombre;
        const char* sql;
        const char* esperado;
    };
    const Caso casos[] = {
        {"the collation ignores case and trailing blanks", usuario, "1"},
        {"LIKE ignores case beyond ASCII", "SELECT 'Ñandú' LIKE 'ñAN%'", "1"},
        {"UPPER beyond ASCII", "SELECT upper('ñandú')", "ÑANDÚ"},
        {"LOWER beyond ASCII", "SELECT lower('ÑANDÚ')", "ñandú"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Consulta(db, c.sql), QString::fromUtf8(c.esperado));
    }
    sqlite3_close(db);
}

// What the README tells an administrator to type.
TEST_F(ExtensionCargable, TheSqlite3ShellLoadsIt) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // The test is skipped rather than failed when no shell is found on the path.
    if (shell.isEmpty()) GTEST_SKIP() << "the sqlite3 shell is not installed";
    QProcess sqlite;
    sqlite.start(shell, {QStringLiteral("-readonly"), Demo()});
    ASSERT_TRUE(sqlite.waitForStarted(test::kPlazoMs));
    // chopped(3) drops the last three characters of the absolute path, and SQLite tries the
    // platform's library suffix itself when the bare name is not found.
    sqlite.write(".load " + QFileInfo(Extension()).absoluteFilePath().chopped(3).toUtf8() + "\n");
    sqlite.write("SELECT count(*) FROM TA_USUARIOS WHERE NOMBRE = 'Cajero';\n");
    // Closing stdin ends the shell's input, so it exits and waitForFinished can return.
    sqlite.closeWriteChannel();
    ASSERT_TRUE(sqlite.waitForFinished(test::kPlazoMs));
    // The count is 1 only if the loaded collation makes 'Cajero' equal to the stored name.
    EXPECT_EQ(sqlite.readAllStandardOutput().trimmed(), QByteArray("1")) << sqlite.readAllStandardError().constData();
}

}  // namespace
}  // namespace qz
