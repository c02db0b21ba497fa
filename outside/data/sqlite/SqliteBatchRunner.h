#pragma once

#include "outside/data/ado/DataEngine.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <QHash>

#include <optional>

namespace qz::ado {

struct StatementOutcome {
    std::optional<RowSet> rows;
    long changes = 0;
};

// Runs one statement already in SQLite's dialect: the embedded engine, or an
// ODBC driver for SQLite (which takes one statement per call).
class SqliteStatementSink {
public:
    virtual ~SqliteStatementSink() = default;
    // Binds parameters from `parameters`, starting at `nextParameter` and
    // advancing it. Throws EngineFailure with the error already mapped.
    virtual StatementOutcome runStatement(const QString& sqliteStatement, const std::vector<Variant>& parameters,
                                          size_t& nextParameter, bool wantRows) = 0;
    // Whether the engine has a transaction open; nullopt when it cannot tell.
    virtual std::optional<bool> transactionOpen() const = 0;
};

// SQL Server batches on a SQLite-dialect engine: split, translated and run
// one statement at a time, with SQL Server's transaction texts (nesting
// counted as @@TRANCOUNT does). The first failing statement stops the batch.
// A transaction it leaves open is rolled back at once when the batch holds
// its own COMMIT or ROLLBACK further on; otherwise it stays open, marked
// failed: only reads and ROLLBACK run in it, and a COMMIT rolls it back and
// reports it, so half a batch is never committed.
// Date literals are translated knowing the columns they meet (see
// TranslateToSqlite), read from the database's own table definitions once
// per table and read again after a batch that creates, alters or drops.
class SqliteBatchRunner {
public:
    // textCollation: the engine has the QZTEXT collation (see TranslateToSqlite).
    SqliteBatchRunner(SqliteStatementSink& sink, bool textCollation);
    SqliteBatchRunner(const SqliteBatchRunner&) = delete;  // its lookup refers to itself
    SqliteBatchRunner& operator=(const SqliteBatchRunner&) = delete;

    ExecOutcome run(const QString& sqlServerText, const std::vector<Variant>& parameters);
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

private:
    void open(const QString& beginText);
    void runControl(const QString& statement);
    void runTransactionText(sql::TxKind kind, const QString& statement);
    void runStatement(const QString& statement, const std::vector<Variant>& parameters, size_t& next,
                      ExecOutcome& outcome);
    void afterFailure(bool batchEndsItsTransaction);
    void syncWithEngine() const;
    void reset() const;
    sql::ColumnHolds columnHolds(const QString& table, const QString& column);

    SqliteStatementSink& sink_;
    bool textCollation_;
    sql::ColumnTypeLookup lookup_;
    QHash<QString, QHash<QString, sql::ColumnHolds>> tableColumns_;  // upper-case names
    mutable int nesting_ = 0;
    mutable bool failed_ = false;
};

}  // namespace qz::ado
