/*
 * Passes text through unchanged: no statement counts as transaction control, and each batch stays
 * whole, marked schema-changing.
 */
#include "outside/data/SqliteDialect.h"

namespace qz::sql {

QString TranslateToSqlite(const QString& sqlServerStatement) { return sqlServerStatement; }

TxKind TransactionKind(const QString&) { return TxKind::None; }

TranslatedBatch TranslateBatch(const QString& sqlServerBatch) {
    return {QStringList{sqlServerBatch}, true};
}

}  // namespace qz::sql
