#include "outside/data/sqlite/SqliteBatchRunner.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/ColumnTypes.h"
#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteDialect.h"

namespace qz::ado {

namespace {

const QString kSource = QStringLiteral("qz.ado");

EngineFailure transactionError(int32_t native, const QString& description) {
    return EngineFailure{{Error(kErrCommandText, description, kSource, QStringLiteral("25000"), native)}};
}

bool isRead(const QString& statement) {
    const QString head = sql::LeadingKeyword(statement);
    return head == u"SELECT" || head == u"PRAGMA" || head == u"EXPLAIN";
}

// Unknown for a type that is none of SQL Server's, or no type at all (a view's expression).
sql::ColumnHolds holdsOfDeclared(const QString& declaredType) {
    const auto type = ColumnTypeFromDeclared(declaredType);
    if (!type) return sql::ColumnHolds::Unknown;
    return type->kind == ValueKind::Date ? sql::ColumnHolds::Dates : sql::ColumnHolds::Other;
}

// Whether a COMMIT or ROLLBACK follows the statement at `index`.
bool endsTransactionAfter(const QStringList& statements, qsizetype index) {
    for (qsizetype j = index + 1; j < statements.size(); ++j) {
        const sql::TxKind kind = sql::TransactionKind(statements[j]);
        if (kind == sql::TxKind::Commit || kind == sql::TxKind::Rollback) return true;
    }
    return false;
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
    if (open.has_value() && !*open) reset();
}

bool SqliteBatchRunner::inTransaction() const {
    syncWithEngine();
    return nesting_ > 0;
}

void SqliteBatchRunner::runControl(const QString& statement) {
    size_t none = 0;
    sink_.runStatement(statement, {}, none, false);
}

// A BEGIN inside a transaction only counts, as @@TRANCOUNT does.
void SqliteBatchRunner::open(const QString& beginText) {
    if (inTransaction()) {
        ++nesting_;
        return;
    }
    runControl(beginText);
    nesting_ = 1;
    failed_ = false;
}

void SqliteBatchRunner::begin() { open(QStringLiteral("BEGIN IMMEDIATE TRANSACTION")); }

void SqliteBatchRunner::commit() {
    if (!inTransaction())
        throw transactionError(3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding "
                                                    "BEGIN TRANSACTION."));
    if (failed_) {
        rollback();
        throw transactionError(3998, QStringLiteral("Uncommittable transaction is detected at the end of "
                                                    "the batch. The transaction is rolled back."));
    }
    if (nesting_ > 1) {
        --nesting_;
        return;
    }
    runControl(QStringLiteral("COMMIT TRANSACTION"));
    reset();
}

void SqliteBatchRunner::rollback() {
    if (!inTransaction())
        throw transactionError(3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding "
                                                    "BEGIN TRANSACTION."));
    reset();
    tableColumns_.clear();  // a table created or altered in the transaction is gone again
    runControl(QStringLiteral("ROLLBACK TRANSACTION"));
}

void SqliteBatchRunner::runTransactionText(sql::TxKind kind, const QString& statement) {
    switch (kind) {
    case sql::TxKind::Begin:
    case sql::TxKind::BeginImmediate: open(statement); break;
    case sql::TxKind::Commit: commit(); break;
    case sql::TxKind::Rollback: rollback(); break;
    case sql::TxKind::None: break;
    }
}

void SqliteBatchRunner::runStatement(const QString& statement, const std::vector<Variant>& parameters, size_t& next,
                                     ExecOutcome& outcome) {
    if (failed_ && inTransaction() && !isRead(statement))
        throw transactionError(3930, QStringLiteral("The current transaction cannot be committed and cannot "
                                                    "support operations that write to the log file. Roll back "
                                                    "the transaction."));
    StatementOutcome result = sink_.runStatement(statement, parameters, next, !outcome.rows.has_value());
    outcome.recordsAffected += result.changes;
    if (!outcome.rows && result.rows) outcome.rows = std::move(result.rows);
}

void SqliteBatchRunner::afterFailure(bool batchEndsItsTransaction) {
    if (!inTransaction()) return;
    if (!batchEndsItsTransaction) {
        failed_ = true;
        return;
    }
    // The batch meant to end its transaction itself: end it the only safe
    // way, so that none of it is kept.
    try {
        rollback();
    } catch (const EngineFailure&) {
        reset();
    }
}

ExecOutcome SqliteBatchRunner::run(const QString& sqlServerText, const std::vector<Variant>& parameters) {
    const sql::TranslatedBatch batch = sql::TranslateBatch(sqlServerText, lookup_, textCollation_);
    if (batch.changesSchema) tableColumns_.clear();
    ExecOutcome outcome;
    size_t next = 0;
    for (qsizetype i = 0; i < batch.statements.size(); ++i) {
        const QString& statement = batch.statements[i];
        try {
            const sql::TxKind kind = sql::TransactionKind(statement);
            if (kind != sql::TxKind::None) runTransactionText(kind, statement);
            else runStatement(statement, parameters, next, outcome);
        } catch (const EngineFailure&) {
            afterFailure(endsTransactionAfter(batch.statements, i));
            throw;
        }
    }
    return outcome;
}

}  // namespace qz::ado
