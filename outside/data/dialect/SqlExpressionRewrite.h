#pragma once

#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <optional>
#include <vector>

namespace qz::sql {

// The expression-level half of the translation to SQLite: table hints, TOP,
// owner prefixes, bracketed names, N'' texts, date literals, '+' between
// texts, and the SQL Server functions SQLite lacks or spells otherwise.
// `columns` tells which date literals are data for columns without dates.
// `textCollation`: a text function compared with something compares by
// QZTEXT (the engine must have it, see RegisterSqliteExtensions).
//
// With `lifted`, the literals marked by MarkLiftableLiterals that stand where
// a value goes (AtValuePositions) are written as ?1, ?2... (a real number as
// CAST(?N AS REAL), so that SQLite reads its text as it reads a literal), and
// `lifted` tells which literal each stands for and whether a day/month/year
// text there would have become ISO.
struct LiftedLiterals {
    std::vector<LiftedSlot> values;  // ?N is values[N - 1]
};
QString RewriteExpressions(const QVector<SqlToken>& tokens, const ColumnTypeLookup& columns = {},
                           bool textCollation = true, LiftedLiterals* lifted = nullptr);

// 'dd/mm/yyyy' or 'dd/mm/yyyy hh:mm[:ss]' (day and month of one or two
// digits) as stored on SQLite; nullopt for any other text or an impossible date.
std::optional<QString> IsoFromDmyText(QStringView text);

}  // namespace qz::sql
