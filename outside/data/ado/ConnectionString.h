#pragma once

#include <QString>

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
    QString driver;          // Odbc: the driver the string names
    int connectTimeout = -1; // seconds; -1 when the string names none
};

// Reads "PROVIDER=SQLOLEDB;Server=…;Database =…;UId=…;Pwd=…;Connect Timeout=5;",
// "Provider=OraOLEDB.Oracle.1;Data Source=…;User Id=…;Password=…;" and
// "DRIVER={…};Database=…". Keys ignore case and surrounding blanks. A server
// "SQLITE" (any case) is the embedded engine: its database is "<name>.db" in
// the embedded database folder, or an absolute path. Raises VbError for a
// string that cannot be read or names no engine.
ConnectionTarget ParseConnectionString(const QString& connectionString);

// An ODBC attribute value that cannot end its attribute and add others: a
// value holding ';', '=', braces or edge blanks goes in braces with its
// closing braces doubled.
QString OdbcQuoted(const QString& value);

// The ODBC connection string for a SqlServer, Oracle or Odbc target.
QString OdbcConnectionString(const ConnectionTarget& target);

// The target speaks SQLite's dialect (the embedded engine, or an ODBC driver for SQLite).
bool SpeaksSqlite(const ConnectionTarget& target);

}  // namespace qz::ado
