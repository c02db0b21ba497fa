#pragma once

#include "outside/data/ado/AdoError.h"

#include <QString>

#include <vector>

namespace qz::ado {

// The ADO error number a provider error is raised with, from its SQL state
// and native number (integrity violations, missing objects, lost connections...).
int32_t AdoNumberFor(const QString& sqlState, int32_t nativeError);

// A SQLite failure as SQL Server reports it: the mapped error, followed for
// a refused row (2627, 547, 515) by SQL Server's second entry 3621.
std::vector<Error> ErrorsFromSqlite(int extendedCode, const QString& message, const QString& source,
                                    const QString& statement = {});

// What an engine reports when it is asked to run on a closed connection, and
// when a statement holds more '?' than there are values.
Error ClosedConnectionError(const QString& source);
Error MissingParameterError(const QString& source);

// The extended SQLite code of a failure known only by its message, as the
// SQLite ODBC driver reports it (native 19 for every constraint).
int SqliteCodeFromMessage(int primaryCode, const QString& message);

}  // namespace qz::ado
