/*
 * Builds the connection texts for SQL Server, Oracle and local files, and tells the roads apart
 * from server names and texts. A '#' anywhere in the server chooses the Oracle form; the transport
 * text quotes every value and then restores a bare '#' as server so that choice survives quoting.
 */
#include "db/ConnectionStrings.h"

#include "outside/data/ado/ConnectionString.h"
#include "outside/data/ado/DataAccessSettings.h"

#include <QStringList>

namespace qz {

namespace {

ServerLogin QuotedValues(ServerLogin login) {
    login.servidor = QuotedConnValue(login.servidor);
    login.dbName = QuotedConnValue(login.dbName);
    login.usuario = QuotedConnValue(login.usuario);
    login.password = QuotedConnValue(login.password);
    return login;
}

}  // namespace

bool IsOracleServer(const QString& servidor) { return servidor.contains(u'#'); }

bool IsOracleConnString(const QString& text) {
    // Only the first pair whose key is "provider" decides: "Provider=OraOLEDB.Oracle.1;Data
    // Source=X" gives true, "Provider=SQLOLEDB;x=oracle" gives false; a pair starting with '=' is
    // skipped.
    for (const QString& par : text.split(u';')) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual > 0 && par.left(igual).trimmed().compare(QLatin1String("provider"), Qt::CaseInsensitive) == 0)
            return par.mid(igual + 1).contains(QLatin1String("oracle"), Qt::CaseInsensitive);
    }
    return false;
}

bool IsEmbeddedServer(const QString& servidor) {
    return servidor.trimmed().compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0;
}

bool IsFileDatabaseServer(const QString& servidor) {
    if (IsEmbeddedServer(servidor)) return true;
    // An Oracle server never counts as a file, even when the SQL Server driver is SQLite's.
    return !IsOracleServer(servidor) && ado::IsSqliteOdbcDriver(ado::CurrentDataAccessSettings().sqlServerDriver);
}

QString QuotedConnValue(const QString& value) {
    // Example: ab"c becomes "ab""c".
    return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString BuildServerConnString(const ServerLogin& login) {
    // The Oracle form uses dbName as its data source and leaves out the server and extended.
    if (IsOracleServer(login.servidor)) {
        return QStringLiteral("Provider=") + kProviderOracle + QStringLiteral(";Data Source=") + login.dbName +
               QStringLiteral(";User Id=") + login.usuario + QStringLiteral(";Password=") + login.password + u';';
    }
    QString text = QStringLiteral("PROVIDER=") + kProviderSqlServer + u';' + QStringLiteral("Server=") + login.servidor +
                   u';' + QStringLiteral("Database =") + login.dbName + u';' + QStringLiteral("UId=") + login.usuario +
                   u';' + QStringLiteral("Pwd=") + login.password + u';';
    // The check runs before extended is appended, so a timeout inside extended does not keep this
    // one out.
    if (!text.contains(QLatin1String("Connect Timeout="), Qt::CaseInsensitive)) text += QStringLiteral("Connect Timeout=5;");
    return text + login.extended;
}

QString BuildServerTransportText(const ServerLogin& login) {
    const bool oracle = IsOracleServer(login.servidor);
    ServerLogin quoted = QuotedValues(login);
    // The marker is not a value: it must survive quoting to choose the road.
    if (oracle) quoted.servidor = QStringLiteral("#");
    return BuildServerConnString(quoted);
}

QString BuildLocalConnString(const QString& provider, const ServerLogin& login, const QString& cadenaID,
                             const QString& cadenaPWD) {
    // cadenaID and cadenaPWD name the user and password attributes; the values go in unquoted.
    return QStringLiteral("PROVIDER=") + provider + u';' + QStringLiteral("Data Source =") + login.dbName + u';' +
           cadenaID + u'=' + login.usuario + u';' + cadenaPWD + u'=' + login.password + u';' + login.extended;
}

}  // namespace qz
