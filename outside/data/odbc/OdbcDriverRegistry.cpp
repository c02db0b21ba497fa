#include "outside/data/odbc/OdbcDriverRegistry.h"

#include "outside/components/ArchivoIni.h"

#include <QDir>
#include <QFileInfo>

namespace qz::ado {

QString SystemOdbcinstIni() {
    const QString folder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    return folder + u'/' + qEnvironmentVariable("ODBCINSTINI", QStringLiteral("odbcinst.ini"));
}

namespace {

// The value of a key of odbcinst.ini as unixODBC finds it: the system's
// file, else the user's ~/.odbcinst.ini.
QString odbcinstValue(const QString& section, const QString& key) {
    // Absolute: a bare name would be looked for in the program folder.
    const QString files[] = {QFileInfo(SystemOdbcinstIni()).absoluteFilePath(),
                             QDir::home().filePath(QStringLiteral(".odbcinst.ini"))};
    for (const QString& file : files) {
        const QString value = gArchivoIni().LeeValor(file, section, key);
        if (!value.isEmpty()) return value;
    }
    return {};
}

}  // namespace

QString RegisteredDriverLibrary(const QString& driver) {
    if (driver.trimmed().isEmpty()) return {};
    for (const char* key : {"Driver64", "Driver"})
        if (const QString library = odbcinstValue(driver, QString::fromLatin1(key)); !library.isEmpty()) return library;
    return {};
}

}  // namespace qz::ado
