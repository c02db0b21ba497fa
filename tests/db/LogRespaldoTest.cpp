/*
 * Checks the fallback error log in the user's state folder, where RutaLogRespaldo names
 * qzremes/QZERR.LOG. AppendErrorLogLine writes one CP1252 line ending in CR LF, gives the file and
 * folder owner-only permissions, and refuses a symbolic link at that path. AnotaErrorLog and
 * TratamientoErrores turn to that file when their own path cannot be written. EstadoTemporal
 * redirects XDG_STATE_HOME for one test and restores the earlier value on destruction.
 */
#include "db/ErrorLog.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "db/DB_Dll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qz {
namespace {

// Points the user's state folder at a temporary folder for one test.
class EstadoTemporal {
public:
    EstadoTemporal() : anterior_(qgetenv("XDG_STATE_HOME")) { qputenv("XDG_STATE_HOME", dir.path().toLocal8Bit()); }
    ~EstadoTemporal() { qputenv("XDG_STATE_HOME", anterior_); }
    QTemporaryDir dir;

private:
    QByteArray anterior_;
};

QByteArray Lee(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned Modo(const QString& ruta) {
    // Zero-initialised so that a failed stat yields mode 0 and the expectation fails instead of
    // reading garbage.
    struct stat datos {};
    ::stat(QFile::encodeName(ruta).constData(), &datos);
    // Only the permission bits are kept, to compare against octal modes such as 0600.
    return datos.st_mode & 0777u;
}

TEST(LogRespaldo, IsTheUsersOwnFileInTheStateFolder) {
    EstadoTemporal estado;
    EXPECT_EQ(RutaLogRespaldo(), estado.dir.filePath(QStringLiteral("qzremes/QZERR.LOG")));
    ASSERT_TRUE(AppendErrorLogLine(RutaLogRespaldo(), QStringLiteral("una línea")));
    // The accented letter is written as its single CP1252 byte, not as UTF-8.
    EXPECT_EQ(Lee(RutaLogRespaldo()), QByteArray("una l\xEDnea\r\n"));
    EXPECT_EQ(Modo(RutaLogRespaldo()), 0600u);
    EXPECT_EQ(Modo(CarpetaLogRespaldo()), 0700u);
}

TEST(LogRespaldo, ALinkPlantedInItsPlaceIsNotFollowed) {
    EstadoTemporal estado;
    QDir().mkpath(CarpetaLogRespaldo());
    const QString victima = estado.dir.filePath(QStringLiteral("otro.txt"));
    QFile(victima).open(QIODevice::WriteOnly);
    // The log path becomes a link to another file; the append must return false and write nothing
    // through it.
    ASSERT_TRUE(QFile::link(victima, RutaLogRespaldo()));
    EXPECT_FALSE(AppendErrorLogLine(RutaLogRespaldo(), QStringLiteral("secreto")));
    EXPECT_TRUE(Lee(victima).isEmpty());
}

TEST(LogRespaldo, TakesTheLineThatTheProgramFolderCannotHold) {
    EstadoTemporal estado;
    QTemporaryDir programa;
    const QString imposible = programa.filePath(QStringLiteral("no-existe/QZERR.LOG"));
    // The given folder does not exist, yet the call succeeds because the line lands in the
    // fallback file.
    EXPECT_TRUE(AnotaErrorLog(imposible, QStringLiteral("primera")));
    EXPECT_EQ(Lee(RutaLogRespaldo()), QByteArray("primera\r\n"));
    const QString posible = programa.filePath(QStringLiteral("QZERR.LOG"));
    EXPECT_TRUE(AnotaErrorLog(posible, QStringLiteral("segunda")));
    EXPECT_EQ(Lee(posible), QByteArray("segunda\r\n"));
    // A line the given path can hold goes there only; the fallback keeps just the first line.
    EXPECT_EQ(Lee(RutaLogRespaldo()), QByteArray("primera\r\n"));
}

TEST(LogRespaldo, TheDatabaseObjectsErrorTreatmentFallsBackToIt) {
    EstadoTemporal estado;
    QTemporaryDir programa;
    DB_Dll db;
    // gLogErr is set directly to a path whose folder does not exist, so the treatment's line can
    // only reach the fallback.
    db.gLogErr = programa.filePath(QStringLiteral("no-existe/QZERR.LOG"));
    ScriptedDialogs dialogos;
    dialogos.answer(vbAbort);
    db.TratamientoErrores(VbError(3219, QStringLiteral("falla"), QStringLiteral("ADODB")), std::nullopt,
                          QStringLiteral("CierraRecordset"));
    EXPECT_TRUE(Lee(RutaLogRespaldo()).contains("CierraRecordset"));
}

}  // namespace
}  // namespace qz
