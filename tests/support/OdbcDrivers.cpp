#include "tests/support/OdbcDrivers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qz::test {

namespace {

QString sqliteDriverFile() { return QStringLiteral(QZ_SQLITE_ODBC_DRIVER); }
QString freeTdsDriverFile() { return QStringLiteral(QZ_FREETDS_ODBC_DRIVER); }

bool found(const QString& file) { return !file.endsWith(QStringLiteral("-NOTFOUND")) && QFileInfo(file).isFile(); }

}  // namespace

bool SqliteOdbcDriverInstalled() { return found(sqliteDriverFile()); }

QString ExtensionSqliteCompilada() { return QStringLiteral(QZ_SQLITE_EXTENSION); }

QString PreparaCaminoSqliteOdbc(const QString& carpeta) {
    if (!SqliteOdbcDriverInstalled())
        return QStringLiteral("the SQLite ODBC driver (libsqliteodbc) is not installed: run scripts/install-deps.sh");
    const QDir dir(carpeta);
    QFile ini(dir.filePath(QStringLiteral("kx000tm.ini")));
    if (!ini.open(QIODevice::Append))
        return QStringLiteral("cannot write ") + ini.fileName();
    ini.write("\r\n[Instalacion]\r\nDriverSqlServer=" + kSqliteOdbcDriver.toLatin1() + "\r\n");
    ini.close();
    const QString extension = dir.filePath(QStringLiteral("qzsqlite.so"));
    QFile::remove(extension);
    if (!QFile::copy(ExtensionSqliteCompilada(), extension))
        return QStringLiteral("cannot copy the extension ") + ExtensionSqliteCompilada();
    return {};
}

void RegisterOdbcDriversForTests() {
    static QTemporaryDir folder;  // lives as long as the test program
    if (!folder.isValid()) return;
    QByteArray ini;
    const auto add = [&ini](const char* name, const QString& file) {
        if (!found(file)) return;
        ini += QByteArray("[") + name + "]\nDriver=" + QFile::encodeName(file) + "\n\n";
    };
    add("SQLite3", sqliteDriverFile());
    add("FreeTDS", freeTdsDriverFile());
    QFile file(folder.filePath(QStringLiteral("odbcinst.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size()) return;
    file.close();
    qputenv("ODBCSYSINI", QFile::encodeName(folder.path()));
    qputenv("ODBCINSTINI", "odbcinst.ini");
}

}  // namespace qz::test
