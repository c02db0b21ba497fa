#pragma once

#include <QString>

#include <optional>

namespace qz::ado {

// Where a legacy connection string leads.
struct ConnectionTarget {
    enum class Engine { Embedded, SqlServer, Oracle, Odbc };
    Engine engine = Engine::Embedded;
    QString server;          // SQL Server host (host, host,port or host\instance); Oracle: empty
    QString database;        // database name (as written), or Oracle data source
    QString file;            // Embedded: the database file
    QString user;
    QString password;
    QString driver;          // Odbc: the driver the string names, or the installation's SQLite driver
    QString sqliteExtension; // Odbc to SQLite: the program's collation extension, for the driver to load
    int connectTimeout = -1; // seconds; -1 when the string names none
};

// Reads "PROVIDER=SQLOLEDB;Server=…;Database =…;UId=…;Pwd=…;Connect Timeout=5;",
// "Provider=OraOLEDB.Oracle.1;Data Source=…;User Id=…;Password=…;" and
// "DRIVER={…};Database=…". Keys ignore case and surrounding blanks. A server
// "SQLITE" (any case) is the embedded engine: its database is "<name>.db" in
// the embedded database folder, or an absolute path. Any other server goes
// over ODBC with the installation's SQL Server driver; when that driver is
// SQLite's (IsSqliteOdbcDriver), the database is a file named as for the
// embedded engine, and the program's collation extension (qzsqlite.so, from
// the program folder or the executable's) goes with it. Raises VbError for a
// string that cannot be read or names no engine, and for a SQLite driver
// without the extension.
ConnectionTarget ParseConnectionString(const QString& connectionString);

// The driver is SQLite's ODBC driver (libsqliteodbc's "SQLite3"): its name,
// or the file registered, says "sqlite".
bool IsSqliteOdbcDriver(const QString& driver);

// An ODBC attribute value that cannot end its attribute and add others: a
// value holding ';', '=', braces or edge blanks goes in braces with its
// closing braces doubled.
QString OdbcQuoted(const QString& value);

// The ODBC connection string for a SqlServer, Oracle or Odbc target. The
// SQLite driver reads a value up to the next ';' and knows no braces: a
// value of its own holding ';' (or ',' in the extension's path, its list
// separator) cannot be written and raises VbError.
QString OdbcConnectionString(const ConnectionTarget& target);

// The port a SQL Server named by its host alone listens on, as the suite's
// Windows client assumes.
inline constexpr int kSqlServerDefaultPort = 1433;

// Where a SQL Server name leads, read as the suite's Windows client reads it:
// "host" (port 1433), "host,port", "host\instance" (the port the server's
// browser service gives for the instance) or "host\instance,port" (the
// port given; the instance is not looked up).
struct SqlServerAddress {
    QString host;             // the name before any ',', with "\instance" when one is named
    QString instance;         // empty when none is named
    std::optional<int> port;  // none: the browser service tells the instance's port
};
// Raises VbError for a port that is not a number from 1 to 65535.
SqlServerAddress SqlServerAddressOf(const QString& server);

// The ODBC driver a SqlServer, Oracle or Odbc target goes through: the one
// the target names, else the installation's for its kind of server.
QString OdbcDriverName(const ConnectionTarget& target);

// How long the SQLite ODBC driver itself waits for another program's lock
// before it reports the database busy (its "Timeout", kept short: the
// engine tries again for as long as the command time-out says).
inline constexpr int kSqliteDriverLockWaitMs = 100;

// The target speaks SQLite's dialect (the embedded engine, or an ODBC driver for SQLite).
bool SpeaksSqlite(const ConnectionTarget& target);

}  // namespace qz::ado
