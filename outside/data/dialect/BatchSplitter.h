#pragma once

#include "outside/data/dialect/SqlTokenizer.h"

#include <QStringList>

namespace qz::sql {

// SQL Server runs a batch of statements written one after another without
// semicolons; SQLite runs one statement per call. Splits such a batch at the
// start of every statement (INSERT, UPDATE, DELETE, a SELECT that does not
// belong to INSERT ... SELECT, BEGIN, COMMIT, ROLLBACK, SET, DECLARE, EXEC, CREATE,
// DROP, ALTER, IF ...) and at ';', never inside quotes or parentheses.
// Statements come back trimmed; empty ones are left out.
QStringList SplitBatch(const QString& sqlServerBatch);

// The same split of a batch already tokenized: each statement's tokens,
// trimmed as SplitBatch trims the text (the same tokens as tokenizing the
// statement's text).
QVector<QVector<SqlToken>> SplitBatchTokens(QVector<SqlToken> batchTokens);

}  // namespace qz::sql
