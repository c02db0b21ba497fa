#include "outside/data/ado/DataAccessSettings.h"

#include "base/ProgramFolder.h"
#include "outside/components/ArchivoIni.h"

#include <optional>

namespace qz::ado {

namespace {

std::optional<DataAccessSettings>& injected() {
    static std::optional<DataAccessSettings> settings;
    return settings;
}

QString installationValue(const char* key, const QString& fallback) {
    const QString value = LeeInstalacion(QString::fromLatin1(key), fallback).trimmed();
    return value.isEmpty() ? fallback : value;
}

}  // namespace

DataAccessSettings CurrentDataAccessSettings() {
    if (injected()) return *injected();
    DataAccessSettings settings;
    settings.sqlServerDriver = installationValue("DriverSqlServer", settings.sqlServerDriver);
    settings.oracleDriver = installationValue("DriverOracle", settings.oracleDriver);
    settings.preparedStatements = installationValue("SentenciasPreparadas", QStringLiteral("SI"))
                                      .compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
    return settings;
}

void SetDataAccessSettings(const DataAccessSettings& settings) { injected() = settings; }

void ResetDataAccessSettings() { injected().reset(); }

QString EmbeddedDatabaseFolder() {
    const QString folder = injected() ? injected()->databaseFolder : QString();
    return folder.isEmpty() ? ProgramFolder() : folder;
}

}  // namespace qz::ado
