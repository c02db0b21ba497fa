/*
 * Finds the ODBC driver files whose paths the build supplies and registers them with unixODBC,
 * through an odbcinst.ini of the test program's own that ODBCSYSINI and ODBCINSTINI name.
 * RegisterOdbcDriversForTests sets those variables. ControladorRegistrado and escribe rewrite the
 * same file, so RegisterOdbcDriversForTests must have run before them.
 */
#include "tests/support/OdbcDrivers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qz::test {

namespace {

QString sqliteDriverFile() { return QStringLiteral(QZ_SQLITE_ODBC_DRIVER); }
QString freeTdsDriverFile() { return QStringLiteral(QZ_FREETDS_ODBC_DRIVER); }

// A path ending in -NOTFOUND, or one that is not an existing regular file, counts as absent.
bool found(const QString& file) { return !file.endsWith(QStringLiteral("-NOTFOUND")) && QFileInfo(file).isFile(); }

}  // namespace

bool SqliteOdbcDriverInstalled() { return found(sqliteDriverFile()); }

bool FreeTdsOdbcDriverInstalled() { return found(freeTdsDriverFile()); }

namespace {

QString odbcinstIni() {
    return QDir(qEnvironmentVariable("ODBCSYSINI")).filePath(qEnvironmentVariable("ODBCINSTINI"));
}

void escribe(const QByteArray& contenido) {
    QFile file(odbcinstIni());
    // Replaces the whole file; a file that cannot be opened is left as it was, with no report.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(contenido);
}

}  // namespace

ControladorRegistrado::ControladorRegistrado(const QString& nombre) {
    QFile file(odbcinstIni());
    // antes_ stays empty when there is no file yet. The destructor writes back exactly these
    // bytes, so objects alive at the same time must end in the reverse order of their creation, as
    // scopes end them.
    if (file.open(QIODevice::ReadOnly)) antes_ = file.readAll();
    escribe(antes_ + "\n[" + nombre.toUtf8() + "]\nDriver=" + QFile::encodeName(sqliteDriverFile()) + "\n");
}

ControladorRegistrado::~ControladorRegistrado() { escribe(antes_); }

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
    // QFile::copy does not overwrite an existing file, so an extension left by an earlier run is
    // removed first.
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
        // A driver the build did not find gets no section at all.
        if (!found(file)) return;
        ini += QByteArray("[") + name + "]\nDriver=" + QFile::encodeName(file) + "\n\n";
    };
    add("SQLite3", sqliteDriverFile());
    add("FreeTDS", freeTdsDriverFile());
    QFile file(folder.filePath(QStringLiteral("odbcinst.ini")));
    // On a failed or short write the variables stay unset, which leaves unixODBC to its usual
    // configuration.
    if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size()) return;
    file.close();
    qputenv("ODBCSYSINI", QFile::encodeName(folder.path()));
    qputenv("ODBCINSTINI", "odbcinst.ini");
}

}  // namespace qz::test
