/*
 * Adds nothing to the SQLite connection it is given.
 */
#include "outside/data/SqliteDialect.h"

#include <sqlite3.h>

namespace qz::sql {

void RegisterSqliteExtensions(sqlite3*) {}

}  // namespace qz::sql
