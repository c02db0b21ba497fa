#pragma once

#include "outside/data/ado/AdoError.h"

#include <QString>

#include <vector>

namespace qz::ado {

// The ADO error number a provider error is raised with, from its SQL state
// and native number, as a SQL Server provider gives it: -2147467259 only for
// a failure of the link itself (the lost-connection roads reconnect on it),
// -2147217913 for conversions and overflow, -2147217871 for time-outs, lock
// waits and deadlocks, the integrity, missing-table, truncation and login
// numbers, and -2147217900 for everything else.
int32_t AdoNumberFor(const QString& sqlState, int32_t nativeError);

// Whether a driver's diagnostic reports the link itself failing: SQL state
// 08xxx, a server's or driver's communication error, or (while connecting)
// a time-out.
bool IsLinkFailure(const QString& sqlState, int32_t nativeError, bool connecting);

// A SQLite failure as SQL Server reports it: the mapped error, followed for
// a refused row (2627, 547, 515) by SQL Server's second entry 3621.
// databaseFile names the file in the damaged and lost-file messages.
std::vector<Error> ErrorsFromSqlite(int extendedCode, const QString& message, const QString& source,
                                    const QString& statement = {}, const QString& databaseFile = {});

// What an engine reports when it is asked to run on a closed connection, and
// when a statement holds more '?' than there are values.
Error ClosedConnectionError(const QString& source);
Error MissingParameterError(const QString& source);

// The extended SQLite code of a failure known only by its message, as the
// SQLite ODBC driver reports it (native 19 for every constraint).
int SqliteCodeFromMessage(int primaryCode, const QString& message);

}  // namespace qz::ado
