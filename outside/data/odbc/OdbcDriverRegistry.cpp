/*
 * Finds the library a driver name is registered with by reading odbcinst.ini files directly, the
 * system file located through ODBCSYSINI and ODBCINSTINI with defaults, then the user's
 * ~/.odbcinst.ini.
 */
#include "outside/data/odbc/OdbcDriverRegistry.h"

#include "outside/components/ArchivoIni.h"

#include <QDir>
#include <QFileInfo>

namespace qz::ado {

QString SystemOdbcinstIni() {
    const QString folder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    return folder + u'/' + qEnvironmentVariable("ODBCINSTINI", QStringLiteral("odbcinst.ini"));
}

QString RegisteredDriverLibrary(const QString& driver) {
    // A blank or all-space name returns empty without reading any file.
    if (driver.trimmed().isEmpty()) return {};
    // Absolute: a bare name would be looked for in the program folder.
    const QString files[] = {QFileInfo(SystemOdbcinstIni()).absoluteFilePath(),
                             QDir::home().filePath(QStringLiteral(".odbcinst.ini"))};
    // Key order outranks file order, so a Driver64 in the user's file wins over a Driver in the
    // system file.
    for (const char* key : {"Driver64", "Driver"}) {
        for (const QString& file : files) {
            const QString library = gArchivoIni().LeeValor(file, driver, QString::fromLatin1(key));
            if (!library.isEmpty()) return library;
        }
    }
    return {};
}

}  // namespace qz::ado
