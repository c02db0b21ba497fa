#include "outside/data/dialect/SqliteDialect.h"

#include <sqlite3.h>

#include "outside/data/dialect/SqliteFunctionsBody.h"

namespace qz::sql {

void RegisterSqliteExtensions(sqlite3* db) { RegisterQzFunctions(db); }

}  // namespace qz::sql
