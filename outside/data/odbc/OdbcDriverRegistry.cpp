#include "outside/data/odbc/OdbcDriverRegistry.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace qz::ado {

namespace {

// One key of one section of an INI file as unixODBC reads it: "[section]"
// headers, "key = value" lines, lines starting with '#' or ';' left out.
std::optional<QString> valueIn(const QString& file, const QString& section, const QString& key) {
    QFile ini(file);
    if (!ini.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    bool inSection = false;
    while (!ini.atEnd()) {
        const QString line = QString::fromLocal8Bit(ini.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            inSection = line.mid(1, close < 0 ? -1 : close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inSection && equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

}  // namespace

QString SystemOdbcinstIni() {
    const QString folder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    return folder + u'/' + qEnvironmentVariable("ODBCINSTINI", QStringLiteral("odbcinst.ini"));
}

QString RegisteredDriverLibrary(const QString& driver) {
    if (driver.trimmed().isEmpty()) return {};
    const QString files[] = {SystemOdbcinstIni(), QDir::home().filePath(QStringLiteral(".odbcinst.ini"))};
    for (const char* key : {"Driver64", "Driver"}) {
        for (const QString& file : files) {
            const std::optional<QString> library = valueIn(file, driver, QString::fromLatin1(key));
            if (library && !library->isEmpty()) return *library;
        }
    }
    return {};
}

}  // namespace qz::ado
