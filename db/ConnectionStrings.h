#pragma once

#include <QString>

namespace qz {

// The values a database object connects with.
struct ServerLogin {
    QString servidor;   // a '#' anywhere marks an Oracle connection
    QString dbName;
    QString usuario;
    QString password;
    QString extended;   // appended to the SQL Server form
};

inline const QString kProviderSqlServer = QStringLiteral("SQLOLEDB");
inline const QString kProviderOracle = QStringLiteral("OraOLEDB.Oracle.1");

bool IsOracleServer(const QString& servidor);
// The connection text names Oracle's provider: the text BuildServerConnString
// gives a server written with '#', or the one the start-up builds for it.
bool IsOracleConnString(const QString& text);
// The server "SQLITE" (any case, blanks around it) names the embedded engine,
// whose database is a file.
bool IsEmbeddedServer(const QString& servidor);
// The server names a database that is a SQLite file: the embedded engine's,
// or any server but Oracle when the installation's SQL Server driver is
// SQLite's ODBC driver. A lock there holds the whole file, and the
// statistics database is the file beside the main one.
bool IsFileDatabaseServer(const QString& servidor);

// A value in double quotes, inner ones doubled: the data layer's reader takes
// it whole, so no typed ';' or '=' can end the attribute and add another.
QString QuotedConnValue(const QString& value);

// The legacy connection text the program builds and other code searches.
// It is a record of the values, not their transport: the data layer receives
// the values themselves (see DB_Dll), so a ';' in a name adds no attribute.
QString BuildServerConnString(const ServerLogin& login);

// The same text with every value in double quotes (inner ones doubled): what
// the data layer is handed, so a ';' or '=' in a name stays inside its value.
QString BuildServerTransportText(const ServerLogin& login);

// The legacy text of a local database file.
QString BuildLocalConnString(const QString& provider, const ServerLogin& login, const QString& cadenaID,
                             const QString& cadenaPWD);

}  // namespace qz
