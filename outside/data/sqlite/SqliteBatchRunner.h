#pragma once

#include "base/RecentTexts.h"
#include "base/Text.h"
#include "outside/data/ado/DataEngine.h"
#include "outside/data/dialect/LiteralLifting.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <QHash>

#include <memory>
#include <unordered_map>
#include <optional>

namespace qz::ado {

struct StatementOutcome {
    std::optional<RowSet> rows;
    long changes = 0;
};

// A lifted literal's value as it binds to its ?N.
struct BoundLiteral {
    sql::LiteralClass kind = sql::LiteralClass::Text;
    QStringView text;   // Text: the value; Real: the number as written (the statement reads it with CAST)
    qint64 integer = 0;
};

// A statement an engine keeps prepared, as a plan refers to it: good while
// the engine's count of statements let go is still `generation`.
struct KeptStatement;
struct KeptHandle {
    KeptStatement* statement = nullptr;
    quint64 generation = 0;
};

// Thrown by RunPrepared and runBatchStatement when the schema changed since
// the statement was translated: SQLite was about to prepare it again, and
// nothing of it ran.
struct SchemaChangedBeforeRunning {};

// Statements of a connection kept prepared, by their text: what an engine
// offers for the statements whose literals travel as bound values. SQLite
// finds a schema changed since a statement was prepared when the statement
// starts, and prepares it again; the engine stops the first such run before
// it does anything (SchemaChangedBeforeRunning) and counts the change
// (SqliteStatementSink::schemaGeneration), so that the batch is planned
// again for the new schema without the database being asked before every batch.
class PreparedStatements {
public:
    virtual ~PreparedStatements() = default;
    // The text kept prepared, when it is one statement whose only parameters
    // are ?1..?N, N `parameters`; nullopt otherwise.
    virtual std::optional<KeptHandle> Prepare(const QString& sqliteStatement, int parameters) = 0;
    // Runs a statement that Prepare accepted, `values` bound to ?1, ?2... A
    // handle the engine has let go since is renewed from the text.
    // Throws EngineFailure with the error already mapped, or
    // SchemaChangedBeforeRunning once (the same statement run again right
    // after runs on the new schema).
    virtual StatementOutcome RunPrepared(KeptHandle& handle, const QString& sqliteStatement,
                                         const std::vector<BoundLiteral>& values, bool wantRows) = 0;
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
    // A statement of a batch, translated for the schema as the engine knew
    // it: as runStatement, but an engine that finds the schema changed as the
    // statement starts may stop it before it does anything, its parameters
    // not taken (SchemaChangedBeforeRunning), for it to be translated again.
    virtual StatementOutcome runBatchStatement(const QString& sqliteStatement, const std::vector<Variant>& parameters,
                                               size_t& nextParameter, bool wantRows) {
        return runStatement(sqliteStatement, parameters, nextParameter, wantRows);
    }
    // Whether the engine has a transaction open; nullopt when it cannot tell.
    virtual std::optional<bool> transactionOpen() const = 0;
    // Changes whenever the engine found the schema changed: by a statement
    // of its own, by a rollback of one, or by another process (found as a
    // statement starts). Never, for an engine that cannot tell.
    virtual quint64 schemaGeneration() { return 0; }
    // The engine's prepared statements; none when it keeps none.
    virtual PreparedStatements* preparedStatements() { return nullptr; }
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
// per table and read again after a batch that creates, alters or drops, and
// whenever the engine finds the schema changed (its rollback included); a
// statement translated for a schema another process changed meanwhile is
// translated again before it runs, on either road.
// On an engine with prepared statements, a batch's literals that are values
// travel as bound values: each shape of batch is translated once and its
// statements prepared once, and the plans are kept (a bounded number, per
// connection) until the schema changes: a change this connection makes (and
// its rollback), or one the engine finds as a statement starts, before
// the statement runs; the batch then goes on from that statement on a new
// plan. What a batch does and reports is the same either way.
class SqliteBatchRunner {
public:
    // textCollation: the engine has the QZTEXT collation (see TranslateToSqlite);
    // lifting: the engine's prepared statements are used.
    SqliteBatchRunner(SqliteStatementSink& sink, bool textCollation, bool lifting = false);
    SqliteBatchRunner(const SqliteBatchRunner&) = delete;  // its lookup refers to itself
    SqliteBatchRunner& operator=(const SqliteBatchRunner&) = delete;

    ExecOutcome run(const QString& sqlServerText, const std::vector<Variant>& parameters);
    void begin();
    // A transaction that only reads: deferred, so it holds no other
    // connection's writes, and its reads see one state of the database.
    // Ended by endRead, which keeps the tables' definitions read so far.
    void beginRead();
    void endRead();
    void commit();
    void rollback();
    bool inTransaction() const;

private:
    struct Plan;
    struct Step;
    struct Progress;
    struct Shaped;
    struct BoundValues;
    std::shared_ptr<const Shaped> shaped(const QString& sqlServerText);
    static std::unique_ptr<BoundValues> boundValues(const Shaped& shaped);
    std::vector<Step> translatedSteps(const QString& sqlServerText);
    std::shared_ptr<const Plan> planFor(const sql::BatchShape& shape, const QString& text);
    std::shared_ptr<Plan> buildPlan(const sql::BatchShape& shape, const QString& text);
    void forgetPlansOfAnUncommittedSchemaChange();
    void forgetPlans();
    void forgetPlansIfTheSchemaChanged();
    StatementOutcome runPrepared(const Step& step, const sql::BatchShape& shape, const QString& text,
                                 bool wantRows, Progress& progress);
    void runSteps(const std::vector<Step>& steps, const std::vector<Variant>& parameters, const Shaped* lifted,
                  const QString& text, Progress& progress);
    void open(const QString& beginText);
    void runControl(const QString& statement);
    void runTransactionText(sql::TxKind kind, const QString& statement);
    void refuseWritesInAFailedTransaction(bool read) const;
    void afterFailure(bool batchEndsItsTransaction);
    void syncWithEngine() const;
    void reset() const;
    sql::ColumnHolds columnHolds(const QString& table, const QString& column);

    SqliteStatementSink& sink_;
    bool textCollation_;
    PreparedStatements* prepared_;
    sql::ColumnTypeLookup lookup_;
    QHash<QString, QHash<QString, sql::ColumnHolds>> tableColumns_;  // upper-case names
    QHash<QString, std::vector<std::shared_ptr<const Plan>>> plans_;  // by the batch's shape
    std::unordered_map<QString, std::shared_ptr<const Shaped>, TextHash> recent_;  // short texts met
    RecentTexts<std::shared_ptr<const Shaped>> sameTexts_;  // ...and the last few, known at once
    quint64 schemaGeneration_ = 0;  // the engine's, when the plans were made
    std::vector<BoundLiteral> values_;  // a step's values, bound one step at a time
    mutable int nesting_ = 0;
    mutable bool failed_ = false;
    mutable bool schemaChangedInTransaction_ = false;
};

}  // namespace qz::ado
