/*
 * Passes SQLite's extended code and message through unchanged, under SQLSTATE HY000.
 */
#include "outside/data/SqliteDialect.h"

namespace qz::sql {

MappedError MapSqliteError(int extendedCode, const QString& message, const QString&) {
    return {extendedCode, QStringLiteral("HY000"), message};
}

}  // namespace qz::sql
