/*
 * Supplies the data access settings and the places of the embedded engine's files. Settings set
 * through SetDataAccessSettings win whole; otherwise each call reads the installation keys anew
 * through LeeInstalacion, so a changed installation file is seen without a restart.
 * EmbeddedDatabaseFolder and SqliteExtensionFile are looked up on every call.
 */
#include "outside/data/ado/DataAccessSettings.h"

#include "base/ProgramFolder.h"
#include "outside/components/ArchivoIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace qz::ado {

namespace {

// A function-local static: one slot per process, made on first use; empty means nothing was set
// and the installation file decides.
std::optional<DataAccessSettings>& injected() {
    static std::optional<DataAccessSettings> settings;
    return settings;
}

// A key that is missing, empty or only blanks gives the default, so an empty "DriverSqlServer="
// still leaves "FreeTDS".
QString installationValue(const char* key, const QString& fallback) {
    const QString value = LeeInstalacion(QString::fromLatin1(key), fallback).trimmed();
    return value.isEmpty() ? fallback : value;
}

}  // namespace

DataAccessSettings CurrentDataAccessSettings() {
    // Set settings replace everything: no installation key is read, not even for fields the set
    // struct leaves at their defaults.
    if (injected()) return *injected();
    DataAccessSettings settings;
    settings.sqlServerDriver = installationValue("DriverSqlServer", settings.sqlServerDriver);
    settings.oracleDriver = installationValue("DriverOracle", settings.oracleDriver);
    // Only "NO", in any case, turns statement preparing off: "no" gives false, while "N", "0" or a
    // missing key give true.
    settings.preparedStatements = installationValue("SentenciasPreparadas", QStringLiteral("SI"))
                                      .compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
    return settings;
}

void SetDataAccessSettings(const DataAccessSettings& settings) { injected() = settings; }

void ResetDataAccessSettings() { injected().reset(); }

QString EmbeddedDatabaseFolder() {
    // The folder comes only from set settings; the installation file never supplies one.
    const QString folder = injected() ? injected()->databaseFolder : QString();
    return folder.isEmpty() ? ProgramFolder() : folder;
}

QString SqliteExtensionFile() {
    const QString name = QStringLiteral("qzsqlite.so");
    const QString inProgramFolder = ProgramFile(name);
    if (QFileInfo(inProgramFolder).isFile()) return inProgramFolder;
    // applicationDirPath needs an application object, so without one only the program folder is
    // searched.
    if (QCoreApplication::instance()) {
        const QString besideExecutable = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo(besideExecutable).isFile()) return besideExecutable;
    }
    return {};
}

}  // namespace qz::ado
