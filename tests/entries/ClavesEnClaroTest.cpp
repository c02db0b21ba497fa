/*
 * Checks that no password is left in clear anywhere the program writes. One test drives a failed
 * login, a failing batch, a printed entry and a batch without a connection through the
 * RecorridoDeClaves fixture, then runs the search over what they left. The other proves the search
 * itself by planting passwords in a log file, an SQLite row and a PDF.
 */
#include "tests/entries/RecorridoClaves.h"

#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace qz {
namespace {

TEST_F(RecorridoDeClaves, NoPasswordIsWrittenInClearOnAnyRoad) {
    IniciaConLoginFallidoYRegistro();
    GrabaLoteQueFalla();
    ImprimeUnAsiento();
    GrabaLoteSinConexion();
    NingunaClaveEnClaro();
}

// The check itself finds a password wherever it is written in clear.
TEST(ClavesEnClaro, FindsAPasswordInAFileOrARow) {
    QTemporaryDir dir;
    QFile log(dir.filePath(QStringLiteral("QZERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("12/03/2026 Rutina: x - Pwd=Secreta-1;\r\n");
    log.close();
    const QString base = dir.filePath(QStringLiteral("b.db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(base.toUtf8().constData(), &db), SQLITE_OK);
    // The row stores the password in upper case and is still found, both as a row and as bytes of
    // the database file.
    sqlite3_exec(db, "CREATE TABLE AUX_ERR (Descripcion TEXT); INSERT INTO AUX_ERR VALUES ('SECRETA-2 no es')", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    const QString pdf = dir.filePath(QStringLiteral("reporte.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter.drawText(QPointF(200, 400), QStringLiteral("Clave: Secreta-3"));
    }
    const auto halladas =
        test::ClavesEnClaro({dir.path()}, {base}, {"Secreta-1", "Secreta-2", "Secreta-3", "Ausente-4"});
    QStringList donde;
    for (const auto& h : halladas) donde << h.clave + u' ' + h.donde;
    // Sorted so the comparison does not depend on the order of the findings.
    donde.sort();
    EXPECT_EQ(donde, (QStringList{"Secreta-1 file " + log.fileName(), "Secreta-2 file " + base,
                                  "Secreta-2 row " + base + " AUX_ERR.Descripcion", "Secreta-3 file " + pdf}));
}

}  // namespace
}  // namespace qz
