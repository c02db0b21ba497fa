/*
 * Keeps the single database-access settings record in a function-local static; it is read by
 * reference and replaced whole by SetDataAccessSettings, so holders of the reference see later
 * replacements. EmbeddedDatabaseFolder falls back to the program folder when no folder is set.
 */
#include "outside/data/DataAccessSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qz::ado {

namespace {

DataAccessSettings& settingsStore() {
    static DataAccessSettings settings;
    return settings;
}

// The program folder: QZREMES_HOME when set, else the executable's folder.
QString programFolder() {
    const QString home = qEnvironmentVariable("QZREMES_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(home);
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // With no application object yet, the executable's folder is read through the process's own
    // link in /proc.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace

const DataAccessSettings& CurrentDataAccessSettings() { return settingsStore(); }

void SetDataAccessSettings(const DataAccessSettings& settings) { settingsStore() = settings; }

QString EmbeddedDatabaseFolder() {
    const QString& folder = settingsStore().databaseFolder;
    return folder.isEmpty() ? programFolder() : folder;
}

}  // namespace qz::ado
