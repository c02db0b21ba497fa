#pragma once

#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <optional>

namespace qz::sql {

// The expression-level half of the translation to SQLite: table hints, TOP,
// owner prefixes, bracketed names, N'' texts, date literals, '+' between
// texts, and the SQL Server functions SQLite lacks or spells otherwise.
// `columns` tells which date literals are data for columns without dates.
// `textCollation`: a text function compared with something compares by
// QZTEXT (the engine must have it, see RegisterSqliteExtensions).
QString RewriteExpressions(const QVector<SqlToken>& tokens, const ColumnTypeLookup& columns = {},
                           bool textCollation = true);

// 'dd/mm/yyyy' or 'dd/mm/yyyy hh:mm[:ss]' (day and month of one or two
// digits) as stored on SQLite; nullopt for any other text or an impossible date.
std::optional<QString> IsoFromDmyText(QStringView text);

}  // namespace qz::sql
