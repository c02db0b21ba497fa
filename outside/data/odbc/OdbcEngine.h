#pragma once

#include "outside/data/ado/DataEngine.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace qz::ado {

// The SQL a server over ODBC speaks: SQL Server's runs batches as they are
// (after "SET DATEFORMAT dmy"), Oracle's is handed on unchanged, SQLite's
// goes one translated statement per call.
enum class OdbcDialect { SqlServer, Oracle, Sqlite };

struct OdbcOpenRequest {
    QString connectionString;  // attributes already quoted
    QString driverName;        // the driver the string names, to tell when it cannot be loaded
    QString sourceName;        // the error source (the driver's name)
    OdbcDialect dialect = OdbcDialect::SqlServer;
    QString sqliteExtension;   // Sqlite: the program's collation extension, which the string has the driver load
    QString sqliteFile;        // Sqlite: the database file, which the engine checks before it commits into it
    QString catalogName;       // the database the string names
    int loginTimeoutSeconds = 15;
    int commandTimeoutSeconds = 30;
};

// Connects through unixODBC. A refused, lost or unanswered connection is
// reported with native error 11. Throws EngineFailure.
// In SQL Server's dialect the engine sends OdbcSessionStatements right after
// connecting, then every text exactly as it is given, with its parameters
// bound; transactions opened by BeginTrans are the driver's (autocommit off).
// In SQLite's dialect the driver must run on the program's SQLite library:
// the connection it opens is watched as the embedded engine's is (see
// ConnectionFile.h), so nothing is committed into a file that is no longer
// the one the driver opened, nor into one found emptied, overwritten or cut
// short; a connection whose file was deleted or replaced lets go of it.
std::unique_ptr<DataEngine> OpenOdbcEngine(const OdbcOpenRequest& request);

// What the engine sends on a new connection of the dialect before anything else.
QStringList OdbcSessionStatements(OdbcDialect dialect);

// Tests put an engine of their own where the driver would be (one that
// records what a server would receive); an empty function gives the driver
// back.
using OdbcEngineOpener = std::function<std::unique_ptr<DataEngine>(const OdbcOpenRequest&)>;
void SetOdbcEngineOpenerForTest(OdbcEngineOpener opener);

}  // namespace qz::ado
