/*
 * Runs a SQL Server batch against SQLite through a statement sink and imitates SQL Server's
 * transaction rules. run translates the batch, then sends each statement either to runStatement
 * or, for transaction control, to runTransactionText. A nesting count ensures that only the
 * outermost BEGIN and COMMIT reach the engine. When a statement fails inside a transaction, the
 * transaction is either marked failed, after which only reads may run and COMMIT rolls back, or
 * rolled back at once if a later statement of the batch would end it. Declared column types tell
 * the translator which columns hold dates; they are fetched on demand and cached until the schema
 * may have changed.
 */
#include "outside/data/SqliteBatchRunner.h"

#include "outside/data/AdoConstants.h"
#include "outside/data/ColumnTypes.h"
#include "outside/data/SqliteDialect.h"
#include "outside/data/SqlTokenizer.h"

namespace qz::ado {

namespace {

const QString kSource = QStringLiteral("qz.ado");

// Wraps one error carrying the command-text number, SQLSTATE 25000 and the given native number in
// an EngineFailure, the same type the sink's own failures are caught as.
EngineFailure transactionError(int32_t native, const QString& description) {
    return EngineFailure{{Error(kErrCommandText, description, kSource, QStringLiteral("25000"), native)}};
}

// These are the statements still allowed inside a transaction marked failed.
bool isRead(const QString& statement) {
    const QString head = sql::LeadingKeyword(statement);
    return head == u"SELECT" || head == u"PRAGMA" || head == u"EXPLAIN";
}

// For example, "datetime" gives Dates, "nvarchar(50)" gives Other and an unrecognised type gives
// Unknown.
sql::ColumnHolds holdsOfDeclared(const QString& declaredType) {
    if (declaredType.trimmed().isEmpty()) return sql::ColumnHolds::Unknown;  // a view's expression
    const auto type = ColumnTypeFromDeclared(declaredType);
    if (!type) return sql::ColumnHolds::Unknown;
    return type->kind == ValueKind::Date ? sql::ColumnHolds::Dates : sql::ColumnHolds::Other;
}

}  // namespace

SqliteBatchRunner::SqliteBatchRunner(SqliteStatementSink& sink, bool textCollation)
    : sink_(sink), textCollation_(textCollation), lookup_([this](const QString& table, const QString& column) { return columnHolds(table, column); }) {}

sql::ColumnHolds SqliteBatchRunner::columnHolds(const QString& table, const QString& column) {
    const QString key = table.toUpper();
    auto it = tableColumns_.find(key);
    if (it == tableColumns_.end()) {
        QHash<QString, sql::ColumnHolds> columns;
        try {
            size_t next = 0;
            const StatementOutcome info = sink_.runStatement(
                QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {Variant(table)}, next, true);
            // A NULL declared type is read as empty text and therefore gives Unknown.
            if (info.rows)
                for (const auto& row : info.rows->rows)
                    columns.insert(CStr(row[0]).toUpper(), holdsOfDeclared(row[1].isNull() ? QString() : CStr(row[1])));
        } catch (const EngineFailure&) {
            // Not knowing the columns only keeps the date literals converting;
            // the statement itself will meet the same failure and report it.
            return sql::ColumnHolds::Unknown;
        }
        it = tableColumns_.insert(key, columns);
    }
    return it->value(column.toUpper(), sql::ColumnHolds::Unknown);
}

void SqliteBatchRunner::reset() const {
    nesting_ = 0;
    failed_ = false;
}

void SqliteBatchRunner::syncWithEngine() const {
    // SQLite ends a transaction by itself on some failures (a full disk, an
    // interrupted statement): take its word over our count.
    const auto open = sink_.transactionOpen();
    // When the sink cannot tell (nullopt), the count is kept as it is.
    if (open.has_value() && !*open) reset();
}

bool SqliteBatchRunner::inTransaction() const {
    syncWithEngine();
    return nesting_ > 0;
}

// A nested begin only raises the count. BEGIN IMMEDIATE is sent once, for the outermost level, and
// clears any earlier failure mark.
void SqliteBatchRunner::begin() {
    if (inTransaction()) {
        ++nesting_;
        return;
    }
    size_t none = 0;
    sink_.runStatement(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"), {}, none, false);
    nesting_ = 1;
    failed_ = false;
}

void SqliteBatchRunner::commit() {
    if (!inTransaction())
        throw transactionError(3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding "
                                                    "BEGIN TRANSACTION."));
    // A failed transaction cannot be committed at any level, so all of it is rolled back before
    // 3998 is raised.
    if (failed_) {
        rollback();
        throw transactionError(3998, QStringLiteral("Uncommittable transaction is detected at the end of "
                                                    "the batch. The transaction is rolled back."));
    }
    // An inner COMMIT only lowers the count. After two BEGINs, the first COMMIT leaves nesting_ at
    // 1 and sends nothing to the engine.
    if (nesting_ > 1) {
        --nesting_;
        return;
    }
    size_t none = 0;
    sink_.runStatement(QStringLiteral("COMMIT TRANSACTION"), {}, none, false);
    reset();
}

void SqliteBatchRunner::rollback() {
    if (!inTransaction())
        throw transactionError(3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding "
                                                    "BEGIN TRANSACTION."));
    // One ROLLBACK undoes every level at once. The counters are cleared before the statement runs,
    // so they are already zero if it fails.
    reset();
    tableColumns_.clear();  // a table created or altered in the transaction is gone again
    size_t none = 0;
    sink_.runStatement(QStringLiteral("ROLLBACK TRANSACTION"), {}, none, false);
}

void SqliteBatchRunner::runTransactionText(const QString& statement) {
    switch (sql::TransactionKind(statement)) {
    case sql::TxKind::Begin:
    case sql::TxKind::BeginImmediate:
        if (inTransaction()) {
            ++nesting_;
        } else {
            size_t none = 0;
            sink_.runStatement(statement, {}, none, false);
            nesting_ = 1;
            failed_ = false;
        }
        break;
    case sql::TxKind::Commit: commit(); break;
    case sql::TxKind::Rollback: rollback(); break;
    case sql::TxKind::None: break;
    }
}

void SqliteBatchRunner::runStatement(const QString& statement, const std::vector<Variant>& parameters, size_t& next,
                                     ExecOutcome& outcome) {
    // After a failure inside a transaction, writes are refused with 3930 until the transaction is
    // rolled back, while reads still run.
    if (failed_ && inTransaction() && !isRead(statement))
        throw transactionError(3930, QStringLiteral("The current transaction cannot be committed and cannot "
                                                    "support operations that write to the log file. Roll back "
                                                    "the transaction."));
    // Rows are requested only until some statement has produced them, so the outcome carries the
    // first result set, while affected counts add up over all statements. The same `next` is
    // passed to each statement, so its position carries from one statement to the next.
    StatementOutcome result = sink_.runStatement(statement, parameters, next, !outcome.rows.has_value());
    outcome.recordsAffected += result.changes;
    if (!outcome.rows && result.rows) outcome.rows = std::move(result.rows);
}

void SqliteBatchRunner::afterFailure(End batchEndsItsTransaction) {
    if (!inTransaction()) return;
    // With no later COMMIT or ROLLBACK in the batch, the transaction stays open but marked failed,
    // and the caller decides what to do with it.
    if (batchEndsItsTransaction == End::None) {
        failed_ = true;
        return;
    }
    // The batch meant to end its transaction itself: end it the only safe
    // way, so that none of it is kept.
    try {
        rollback();
    } catch (const EngineFailure&) {
        // Even when the rollback itself fails, the counters end up cleared.
        reset();
    }
}

ExecOutcome SqliteBatchRunner::run(const QString& sqlServerText, const std::vector<Variant>& parameters) {
    const sql::TranslatedBatch batch = sql::TranslateBatch(sqlServerText, lookup_, textCollation_);
    // A batch that may alter tables empties the column cache before anything runs.
    if (batch.changesSchema) tableColumns_.clear();
    ExecOutcome outcome;
    size_t next = 0;
    for (qsizetype i = 0; i < batch.statements.size(); ++i) {
        const QString& statement = batch.statements[i];
        if (statement.trimmed().isEmpty()) continue;
        try {
            if (sql::TransactionKind(statement) != sql::TxKind::None) runTransactionText(statement);
            else runStatement(statement, parameters, next, outcome);
        } catch (const EngineFailure&) {
            End end = End::None;
            // Example: in BEGIN TRAN; INSERT ...; COMMIT a failing INSERT finds the COMMIT ahead,
            // so the transaction is rolled back now rather than left failed. A ROLLBACK ahead
            // counts the same way.
            for (qsizetype j = i + 1; j < batch.statements.size() && end == End::None; ++j) {
                const sql::TxKind kind = sql::TransactionKind(batch.statements[j]);
                if (kind == sql::TxKind::Commit || kind == sql::TxKind::Rollback) end = End::Rollback;
            }
            afterFailure(end);
            // The original failure is always rethrown after the transaction state has been
            // settled.
            throw;
        }
    }
    return outcome;
}

}  // namespace qz::ado
