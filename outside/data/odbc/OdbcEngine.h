#pragma once

#include "outside/data/ado/DataEngine.h"

#include <memory>

namespace qz::ado {

// The SQL a server over ODBC speaks: SQL Server's runs batches as they are
// (after "SET DATEFORMAT dmy"), Oracle's is handed on unchanged, SQLite's
// goes one translated statement per call.
enum class OdbcDialect { SqlServer, Oracle, Sqlite };

struct OdbcOpenRequest {
    QString connectionString;  // attributes already quoted
    QString sourceName;        // the error source (the driver's name)
    OdbcDialect dialect = OdbcDialect::SqlServer;
    QString catalogName;       // the database the string names
    int loginTimeoutSeconds = 15;
    int commandTimeoutSeconds = 30;
};

// Connects through unixODBC. A refused, lost or unanswered connection is
// reported with native error 11. Throws EngineFailure.
std::unique_ptr<DataEngine> OpenOdbcEngine(const OdbcOpenRequest& request);

}  // namespace qz::ado
