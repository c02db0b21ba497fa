#include "outside/data/sqlite/SqliteEngine.h"

#include "base/VbError.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/DataAccessSettings.h"
#include "outside/data/ado/LockWait.h"
#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/data/dialect/SqliteMessages.h"
#include "outside/data/sqlite/DatabaseFileChange.h"
#include "outside/data/sqlite/EngineErrors.h"
#include "outside/data/sqlite/EngineFile.h"
#include "outside/data/sqlite/FileGuard.h"
#include "outside/data/sqlite/FileSystemOfFile.h"
#include "outside/data/sqlite/GuardMessages.h"
#include "outside/data/sqlite/LogBesideFile.h"
#include "outside/data/sqlite/OpenedDatabaseFile.h"
#include "outside/data/sqlite/ReadOnlyDatabase.h"
#include "outside/data/sqlite/SchemaLayout.h"
#include "outside/data/sqlite/SqliteAggregateTypes.h"
#include "outside/data/sqlite/DataVersion.h"
#include "outside/data/sqlite/SqliteBatchRunner.h"
#include "outside/data/sqlite/SqliteStoredRows.h"
#include "outside/data/sqlite/WriteRefusals.h"

#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHash>
#include <QVarLengthArray>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qz::ado {

namespace {

const QString kSource = QStringLiteral("qz.ado SQLite");

// A statement waits for another process's lock as long as a command may run.
void waitForLocks(sqlite3* db, int commandTimeoutSeconds) {
    sqlite3_busy_timeout(db, commandTimeoutSeconds <= 0 || commandTimeoutSeconds > INT_MAX / 1000
                                 ? INT_MAX
                                 : commandTimeoutSeconds * 1000);
}

// The same wait, in short sleeps, telling the process's watcher between
// them that a statement is waiting (the program shows it), and once more
// when the call that waited is over.
class LockWait {
public:
    void install(sqlite3* db, int commandTimeoutSeconds) {
        limitMs_ = LockWaitLimitMs(commandTimeoutSeconds);
        sqlite3_busy_handler(db, &LockWait::busy, this);
    }
    void over() {
        if (LockWaitWatcher* watcher = std::exchange(told_, nullptr)) watcher->WaitOver();
    }

private:
    static int busy(void* self, int count) { return static_cast<LockWait*>(self)->wait(count); }
    int wait(int count) {
        if (count == 0) since_.start();
        const qint64 elapsed = since_.elapsed();
        if (limitMs_ >= 0 && elapsed >= limitMs_) return 0;
        qint64 sleep = LockWaitPauseMs(count);
        if (limitMs_ >= 0) sleep = std::min(sleep, limitMs_ - elapsed);
        sqlite3_sleep(static_cast<int>(sleep));
        if (LockWaitWatcher* watcher = CurrentLockWaitWatcher()) {
            told_ = watcher;
            watcher->Waiting(since_.elapsed());
        }
        return 1;
    }

    qint64 limitMs_ = -1;  // none
    QElapsedTimer since_;
    LockWaitWatcher* told_ = nullptr;
};

// Ends the wait a call may have made, however the call ends.
class WaitOverOnExit {
public:
    explicit WaitOverOnExit(LockWait& wait) : wait_(wait) {}
    ~WaitOverOnExit() { wait_.over(); }
    WaitOverOnExit(const WaitOverOnExit&) = delete;
    WaitOverOnExit& operator=(const WaitOverOnExit&) = delete;

private:
    LockWait& wait_;
};

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt** out() { return &stmt_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Copies a text that is plain ASCII into `out` (room for its length).
bool asAscii(QStringView text, char* out) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) return false;
        out[i] = static_cast<char>(c);
    }
    return true;
}

QString nullableText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// A leading comment or a line end after the verb still counts its rows.
bool isDataChange(const char* statementUtf8) {
    static const QSet<QString> dataChanges{"INSERT", "UPDATE", "DELETE", "REPLACE"};
    return dataChanges.contains(sql::LeadingKeyword(QString::fromUtf8(statementUtf8)));
}

// SQLite reads a high surrogate and whatever follows it as one pair, so a
// lone surrogate would change the character after it: it goes as U+FFFD.
bool hasLoneSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) ++i;
        else if (QChar::isSurrogate(c)) return true;
    }
    return false;
}

QString withoutLoneSurrogates(QStringView text) {
    QString valid;
    valid.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            valid.append(text[i]).append(text[i + 1]);
            ++i;
        } else {
            valid.append(QChar::isSurrogate(c) ? QChar(QChar::ReplacementCharacter) : text[i]);
        }
    }
    return valid;
}

// `stable`: the text outlives the statement's step, so SQLite need not copy it.
void bindText(sqlite3_stmt* st, int index, QStringView text, bool stable) {
    if (hasLoneSurrogate(text)) {
        const QString valid = withoutLoneSurrogates(text);
        sqlite3_bind_text16(st, index, valid.utf16(), static_cast<int>(valid.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    sqlite3_bind_text16(st, index, text.utf16(), static_cast<int>(text.size() * 2),
                        stable ? SQLITE_STATIC : SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt* st, int index, const Variant& v) {
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: sqlite3_bind_null(st, index); break;
    case VarType::Boolean: sqlite3_bind_int(st, index, v.asBoolean() ? 1 : 0); break;
    case VarType::Integer: sqlite3_bind_int(st, index, v.asInteger()); break;
    case VarType::Long: sqlite3_bind_int(st, index, v.asLong()); break;
    case VarType::Double: sqlite3_bind_double(st, index, v.asDouble()); break;
    case VarType::Currency: {
        const int64_t raw = v.asCurrency().raw();
        if (raw % Currency::kScale == 0) sqlite3_bind_int64(st, index, raw / Currency::kScale);
        else sqlite3_bind_double(st, index, v.asCurrency().toDouble());
        break;
    }
    case VarType::Date: {
        const QByteArray text = sql::SqliteDateText(v.asDate()).toUtf8();
        sqlite3_bind_text(st, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case VarType::String: bindText(st, index, v.asString(), false); break;
    }
}

// Rows changed by the statement just stepped: rows written through a view's
// INSTEAD OF trigger count as the statement's.
long changesSince(sqlite3* db, sqlite3_int64 totalBefore) {
    const sqlite3_int64 direct = sqlite3_changes64(db);
    return static_cast<long>(direct > 0 ? direct : sqlite3_total_changes64(db) - totalBefore);
}

// Leaves a kept statement ready for its next use, whatever happened to this one.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* st) : st_(st) {}
    ~ResetOnExit() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* st_;
};

// ?1, ?2... and nothing else: no name SQLite would also read as a parameter.
bool onlyNumberedParameters(sqlite3_stmt* st, int parameters) {
    if (sqlite3_bind_parameter_count(st) != parameters) return false;
    for (int i = 1; i <= parameters; ++i) {
        const char* name = sqlite3_bind_parameter_name(st, i);
        if (!name || QByteArray(name) != "?" + QByteArray::number(i)) return false;
    }
    return true;
}

// What follows a statement holds no other one (blanks and comments at most).
bool nothingButCommentsIn(sqlite3* db, const char* tail) {
    if (!tail || !*tail) return true;
    sqlite3_stmt* rest = nullptr;
    const int rc = sqlite3_prepare_v2(db, tail, -1, &rest, nullptr);
    const bool none = rc == SQLITE_OK && !rest;
    sqlite3_finalize(rest);
    return none;
}

// What SQLite asks the authorizer about a statement it prepares, when the
// statement changes the schema or may undo a change of it (a rollback to a
// savepoint; a whole transaction's rollback is told by the rollback hook).
bool touchesSchema(int action, const char* detail) {
    switch (action) {
    case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TABLE: case SQLITE_CREATE_TEMP_INDEX: case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER: case SQLITE_CREATE_TEMP_VIEW: case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX: case SQLITE_DROP_TABLE: case SQLITE_DROP_TEMP_INDEX: case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER: case SQLITE_DROP_TEMP_VIEW: case SQLITE_DROP_TRIGGER: case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE: case SQLITE_CREATE_VTABLE: case SQLITE_DROP_VTABLE: case SQLITE_ATTACH:
    case SQLITE_DETACH: return true;
    case SQLITE_SAVEPOINT: return detail && std::strcmp(detail, "ROLLBACK") == 0;
    default: return false;
    }
}
}  // namespace

// A statement the engine keeps prepared, and its columns as last described.
struct KeptStatement {
    KeptStatement(sqlite3_stmt* statement, bool changesData) : st(statement), dataChange(changesData) {}
    ~KeptStatement() { sqlite3_finalize(st); }
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;

    sqlite3_stmt* st;
    bool dataChange;
    bool touchesSchema = false;  // a rollback to a savepoint: SQLite does not prepare it again to run it
    int reprepares = 0;  // SQLite's count of its preparations again, when it last ran
    ColumnList columns;  // shared with every result
    int describedAt = -1;  // the count when the columns were read
    TypedColumns typed;    // ...and as its expression columns were typed last
    bool expressions = false;  // some column is an expression, of no declared type
};

namespace {

using SchemaVersion = std::array<qint64, 2>;  // the main database's and the temporary one's

class SqliteEngine final : public DataEngine, private SqliteStatementSink, private PreparedStatements {
public:
    SqliteEngine(sqlite3* db, QString catalog, QString file, bool preparedStatements)
        : db_(db), catalog_(std::move(catalog)), file_(std::move(file)), runner_(*this, true, preparedStatements) {
        if (file_ != u":memory:") guard_ = std::make_unique<FileGuard>(db_, file_);
        sqlite3_rollback_hook(db_, &SqliteEngine::afterRollback, this);
        sqlite3_set_authorizer(db_, authorize, this);
    }
    ~SqliteEngine() override { close(); }

    ExecOutcome execute(const QString& text, const std::vector<Variant>& parameters) override {
        const WaitOverOnExit waited(lockWait_);
        return runner_.run(text, parameters);
    }
    void beginTrans() override {
        const WaitOverOnExit waited(lockWait_);
        runner_.begin();
    }
    void commitTrans() override {
        const WaitOverOnExit waited(lockWait_);
        runner_.commit();
    }
    void rollbackTrans() override {
        const WaitOverOnExit waited(lockWait_);
        runner_.rollback();
    }
    bool inTransaction() const override { return runner_.inTransaction(); }
    bool beginReadTransaction() override {
        const WaitOverOnExit waited(lockWait_);
        runner_.beginRead();
        return true;
    }
    void endReadTransaction() override {
        const WaitOverOnExit waited(lockWait_);
        runner_.endRead();
    }

    RowSet tables() override;
    RowSet columns(const QString& table) override;
    QStringList keyColumns(const QString& table) override;
    QString catalogName() const override { return catalog_; }
    void setCatalog(const QString& name) override { catalog_ = name; }
    void setCommandTimeout(int seconds) override {
        commandTimeout_ = seconds;
        if (db_) lockWait_.install(db_, seconds);
    }
    void setIsolationLevel(int) override {}
    bool speaksSqlite() const override { return true; }
    std::optional<quint32> dataVersion() const override { return DataVersionOf(db_); }
    bool hasTheFileChecked(const FileIdentity& checked) { return !guard_ || guard_->hasTheFileChecked(checked); }
    std::optional<FileChange> cutShort() { return guard_ ? guard_->cutShort() : std::nullopt; }
    std::optional<QString> changedFile() const override { return guard_ ? guard_->changedFile() : std::nullopt; }
    QString changedFileAccount() const override { return guard_ ? guard_->changedFileAccount() : QString(); }
    void close() override {
        // A connection that let go of its file waits, closed, for these.
        Forget();
        finalizeSchemaVersionQueries();
        if (!db_) return;
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (guard_) guard_->closing(commandTimeout_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

private:
    void finalizeSchemaVersionQueries() {
        for (sqlite3_stmt*& query : schemaVersionQueries_) {
            sqlite3_finalize(query);
            query = nullptr;
        }
    }
    StatementOutcome runStatement(const QString& statement, const std::vector<Variant>& parameters,
                                  size_t& nextParameter, bool wantRows) override {
        return runStatements(statement, parameters, nextParameter, wantRows, false);
    }
    StatementOutcome runBatchStatement(const QString& statement, const std::vector<Variant>& parameters,
                                       size_t& nextParameter, bool wantRows) override {
        return runStatements(statement, parameters, nextParameter, wantRows, true);
    }
    StatementOutcome runStatements(const QString& statement, const std::vector<Variant>& parameters,
                                   size_t& nextParameter, bool wantRows, bool stoppable);
    std::optional<bool> transactionOpen() const override { return db_ && !sqlite3_get_autocommit(db_); }
    quint64 schemaGeneration() override {
        if (schemaCheckPending_) noteSchemaChange();
        return schemaGeneration_;
    }
    PreparedStatements* preparedStatements() override { return this; }

    std::optional<KeptHandle> Prepare(const QString& sqliteStatement, int parameters) override;
    StatementOutcome RunPrepared(KeptHandle& handle, const QString& sqliteStatement,
                                 const std::vector<BoundLiteral>& values, bool wantRows) override;
    void Forget();  // lets every kept statement go
    StatementOutcome step(sqlite3_stmt* st, KeptStatement* kept, bool stoppable, bool dataChange, bool wantRows,
                          const QString& statement);
    int firstStep(sqlite3_stmt* st, KeptStatement* kept, bool stoppable);
    void noteSchemaChange();
    std::optional<SchemaVersion> schemaVersion();
    static int authorize(void* engine, int action, const char* detail, const char*, const char*, const char*);
    static void afterRollback(void* self) { static_cast<SqliteEngine*>(self)->schemaCheckPending_ = true; }

    // A commit the file's guard refused became a rollback, or a statement
    // met the file changed: fail() tells why. A connection that let go of its
    // file is closed.
    [[noreturn]] void failChangedFile() {
        const Error error = guard_->refusedCommitError(commandTimeout_, kSource);
        if (guard_->letGoOfItsFile() && db_) closeLetGo();
        throw EngineFailure{{error}};
    }
    void closeLetGo();

    // A statement that meets a file changed under the connection, a read
    // as much as a commit, is told what the guard found of the file.
    [[noreturn]] void fail(const QString& statement = {}) {
        const int code = sqlite3_extended_errcode(db_);
        if (code == SQLITE_CONSTRAINT_COMMITHOOK && guard_ && guard_->refusedTheCommit()) failChangedFile();
        if (MayMeanTheFileChanged(code) && guard_ && guard_->findsTheFileChanged()) failChangedFile();
        const SqliteFailure told = WriteFailureAsTold(db_, QString::fromUtf8(sqlite3_db_filename(db_, "main")), code,
                                                      QString::fromUtf8(sqlite3_errmsg(db_)));
        throw EngineFailure{ErrorsFromSqlite(told.code, told.message, kSource, statement, file_)};
    }
    void requireOpen() const {
        if (db_) return;
        if (const std::optional<Error> letGo = guard_ ? guard_->letGoError(kSource) : std::nullopt)
            throw EngineFailure{{*letGo}};
        throw EngineFailure{{ClosedConnectionError(kSource)}};
    }
    RowSet query(const QString& sqliteText, const std::vector<Variant>& parameters = {}) {
        const WaitOverOnExit waited(lockWait_);
        size_t next = 0;
        StatementOutcome out = runStatement(sqliteText, parameters, next, true);
        return out.rows ? std::move(*out.rows) : RowSet{};
    }
    RowSet readRows(sqlite3_stmt* st, KeptStatement* kept, bool stoppable);
    ColumnList describe(sqlite3_stmt* st);
    const ColumnList& columnsOf(KeptStatement& kept);

    static constexpr qsizetype kMaxKept = 256;

    sqlite3* db_;
    QString catalog_;
    QString file_;
    std::unordered_map<QString, std::unique_ptr<KeptStatement>> kept_;  // prepared statements, by their text
    quint64 keptGeneration_ = 0;     // statements let go so far: handles of earlier ones are stale
    quint64 schemaGeneration_ = 0;   // schema changes found so far
    std::optional<SchemaVersion> schemaVersion_;   // as last read
    std::array<sqlite3_stmt*, 2> schemaVersionQueries_{};  // PRAGMA main. and temp.schema_version, kept too
    bool stopPreparing_ = false;  // a stoppable statement's first step is under way: no preparation again
    bool stopped_ = false;        // ...and one was stopped
    bool mayStop_ = true;         // not right after a stop: the statement run again goes through
    // The schema may have changed (a statement that touches it was prepared,
    // a rollback, a statement prepared again that failed): read the version later.
    bool schemaCheckPending_ = false;
    bool preparedTouchesSchema_ = false;  // the statement being prepared touches the schema
    SqliteBatchRunner runner_;
    mutable MoneyAggregates moneyAggregates_;
    std::unique_ptr<FileGuard> guard_;  // none for a database in memory
    int commandTimeout_ = 0;
    LockWait lockWait_;
};

// The connection let go of its file, deleted or replaced (see FileGuard): it
// is closed.
void SqliteEngine::closeLetGo() {
    finalizeSchemaVersionQueries();
    // The kept statements are let go at close(): one of them may be the
    // statement whose commit was refused, still under way.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

ColumnList SqliteEngine::describe(sqlite3_stmt* st) {
    ColumnList cols;
    const int n = sqlite3_column_count(st);
    bool anyUntyped = false;
    for (int c = 0; c < n; ++c) {
        ColumnInfo info;
        info.name = nullableText(sqlite3_column_name(st, c));
        info.type = ColumnTypeFromDeclared(nullableText(sqlite3_column_decltype(st, c))).value_or(ColumnType{});
        info.baseTable = nullableText(sqlite3_column_table_name(st, c));
        info.baseColumn = nullableText(sqlite3_column_origin_name(st, c));
        anyUntyped = anyUntyped || info.type.kind == ValueKind::Unknown;
        cols.push_back(info);
    }
    if (anyUntyped) {  // a sum of money stays money, as on SQL Server, rather than a double
        if (schemaCheckPending_) noteSchemaChange();  // what was found for the old schema goes
        const QString text = nullableText(sqlite3_sql(st));
        moneyAggregates_.Type(text, cols, [&] { return AggregateArgumentTypes(db_, text, static_cast<int>(cols.size())); });
    }
    return cols;
}

bool AnyExpression(const ColumnList& columns) {
    return std::any_of(columns.cbegin(), columns.cend(),
                       [](const ColumnInfo& c) { return c.type.kind == ValueKind::Unknown; });
}

const ColumnList& SqliteEngine::columnsOf(KeptStatement& kept) {
    if (kept.describedAt != kept.reprepares) {
        kept.columns = describe(kept.st);
        kept.describedAt = kept.reprepares;
        kept.typed = {};
        kept.expressions = AnyExpression(kept.columns);
    }
    return kept.columns;
}

// The first step comes before the columns are read: SQLite may prepare the
// statement again in it, for a schema that changed meanwhile.
RowSet SqliteEngine::readRows(sqlite3_stmt* st, KeptStatement* kept, bool stoppable) {
    int rc = firstStep(st, kept, stoppable);
    // Describing may run statements of its own, which would replace the error.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail();
    RowSet set;
    set.columns = kept ? columnsOf(*kept) : describe(st);
    const int n = static_cast<int>(set.columns.size());
    // A kept statement's values wait as SQLite hands them, unless a column
    // is an expression, typed from every value it holds. A read that finds
    // nothing has nothing to keep.
    if (kept && !kept->expressions) {
        if (rc == SQLITE_DONE) return set;
        auto stored = std::make_unique<SqliteStoredRows>(set.columns);
        for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) stored->add(st);
        if (rc != SQLITE_DONE) fail();
        set.stored = std::move(stored);
        return set;
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        std::vector<Variant> row;
        row.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) row.push_back(ReadSqliteValue(st, c, set.columns.at(c).type.kind));
        set.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) fail();
    TypeExpressionColumns(set, kept ? &kept->typed : nullptr);
    return set;
}

// Steps a statement with its values bound: its rows, or the rows it changed.
StatementOutcome SqliteEngine::step(sqlite3_stmt* st, KeptStatement* kept, bool stoppable, bool dataChange,
                                    bool wantRows, const QString& statement) {
    StatementOutcome outcome;
    const sqlite3_int64 totalBefore = sqlite3_total_changes64(db_);
    if (sqlite3_column_count(st) > 0) {
        RowSet rows = readRows(st, kept, stoppable);
        if (wantRows) outcome.rows = std::move(rows);
        return outcome;
    }
    const int rc = firstStep(st, kept, stoppable);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(statement);
    if (dataChange) outcome.changes = changesSince(db_, totalBefore);
    return outcome;
}

// SQLite checks, as a statement starts, that the schema is still the one the
// statement was prepared for, and prepares it again when it is not. For a
// stoppable statement (a kept one, or one of a batch, translated for the
// schema as the engine knew it) that preparation is refused once (the
// authorizer below), so that nothing of it runs on a plan or a translation
// made for the old schema: the caller plans again, and the statement run
// right after goes through.
int SqliteEngine::firstStep(sqlite3_stmt* st, KeptStatement* kept, bool stoppable) {
    const int repreparesBefore = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    stopPreparing_ = stoppable && mayStop_;
    stopped_ = false;
    const int rc = sqlite3_step(st);
    stopPreparing_ = false;
    mayStop_ = !stopped_;
    if (stopped_) {
        noteSchemaChange();
        throw SchemaChangedBeforeRunning{};
    }
    const int reprepares = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    // Reading the version would replace a failed statement's error.
    if (reprepares != repreparesBefore) {
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) noteSchemaChange();
        else schemaCheckPending_ = true;
    }
    if (kept) kept->reprepares = reprepares;
    return rc;
}

int SqliteEngine::authorize(void* engine, int action, const char* detail, const char*, const char*, const char*) {
    auto* self = static_cast<SqliteEngine*>(engine);
    if (touchesSchema(action, detail)) {
        self->preparedTouchesSchema_ = true;
        self->schemaCheckPending_ = true;
    }
    if (!self->stopPreparing_) return SQLITE_OK;
    self->stopped_ = true;
    return SQLITE_DENY;
}

// The main database's and the temporary one's: a temporary table that hides
// a table of the same name changes only the latter.
std::optional<SchemaVersion> SqliteEngine::schemaVersion() {
    static constexpr std::array<const char*, 2> kPragmas{"PRAGMA main.schema_version", "PRAGMA temp.schema_version"};
    SchemaVersion version{};
    for (size_t i = 0; i < kPragmas.size(); ++i) {
        sqlite3_stmt*& query = schemaVersionQueries_[i];
        if (!query && sqlite3_prepare_v3(db_, kPragmas[i], -1, SQLITE_PREPARE_PERSISTENT, &query, nullptr) != SQLITE_OK)
            return std::nullopt;
        ResetOnExit ready(query);
        if (sqlite3_step(query) != SQLITE_ROW) return std::nullopt;
        version[i] = sqlite3_column_int64(query, 0);
    }
    return version;
}

// Read only when the schema may have changed (SQLite found a statement's
// schema changed, or this connection touched it): what depends on the
// schema is let go when its version did change.
void SqliteEngine::noteSchemaChange() {
    schemaCheckPending_ = false;
    const auto version = schemaVersion();
    if (version && version == schemaVersion_) return;
    schemaVersion_ = version;
    ++schemaGeneration_;
    moneyAggregates_.Forget();
}

std::optional<KeptHandle> SqliteEngine::Prepare(const QString& sqliteStatement, int parameters) {
    if (!db_) return std::nullopt;
    if (const auto it = kept_.find(sqliteStatement); it != kept_.end())
        return KeptHandle{it->second.get(), keptGeneration_};
    const QByteArray utf8 = sqliteStatement.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    preparedTouchesSchema_ = false;
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &st, &tail);
    if (rc != SQLITE_OK || !st || !nothingButCommentsIn(db_, tail) || !onlyNumberedParameters(st, parameters)) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    if (static_cast<qsizetype>(kept_.size()) >= kMaxKept) Forget();
    auto kept = std::make_unique<KeptStatement>(st, isDataChange(utf8.constData()));
    kept->touchesSchema = preparedTouchesSchema_;
    KeptStatement* handle = kept.get();
    kept_.emplace(sqliteStatement, std::move(kept));
    return KeptHandle{handle, keptGeneration_};
}

StatementOutcome SqliteEngine::RunPrepared(KeptHandle& handle, const QString& sqliteStatement,
                                           const std::vector<BoundLiteral>& values, bool wantRows) {
    requireOpen();
    if (handle.generation != keptGeneration_) {
        // Let go since it was planned (the cache was full): prepared again.
        const auto renewed = Prepare(sqliteStatement, static_cast<int>(values.size()));
        if (!renewed) fail(sqliteStatement);
        handle = *renewed;
    }
    KeptStatement& kept = *handle.statement;
    sqlite3_stmt* st = kept.st;
    // Plain ASCII values go as the UTF-8 the database holds, which SQLite
    // would otherwise convert them to one by one; they must outlive the run.
    QVarLengthArray<char, 1024> utf8;
    for (const BoundLiteral& v : values)
        if (v.kind != sql::LiteralClass::Integer) utf8.resize(utf8.size() + v.text.size());
    ResetOnExit ready(st);
    qsizetype used = 0;
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        const BoundLiteral& v = values[static_cast<size_t>(i)];
        if (v.kind == sql::LiteralClass::Integer) {
            sqlite3_bind_int64(st, i + 1, v.integer);
        } else if (char* ascii = utf8.data() + used; asAscii(v.text, ascii)) {
            sqlite3_bind_text(st, i + 1, ascii, static_cast<int>(v.text.size()), SQLITE_STATIC);
            used += v.text.size();
        } else {
            bindText(st, i + 1, v.text, true);
        }
    }
    if (kept.touchesSchema) schemaCheckPending_ = true;
    return step(st, &kept, true, kept.dataChange, wantRows, sqliteStatement);
}

void SqliteEngine::Forget() {
    kept_.clear();
    ++keptGeneration_;
}

// Only the text's first statement may be stopped: nothing of the text has run then.
StatementOutcome SqliteEngine::runStatements(const QString& statement, const std::vector<Variant>& parameters,
                                             size_t& nextParameter, bool wantRows, bool stoppable) {
    requireOpen();
    StatementOutcome outcome;
    // Qt would write a lone surrogate of a literal as '?'.
    const QByteArray utf8 = hasLoneSurrogate(statement) ? withoutLoneSurrogates(statement).toUtf8() : statement.toUtf8();
    const char* pos = utf8.constData();
    const char* end = pos + utf8.size();
    const size_t firstParameter = nextParameter;
    while (pos < end) {
        Statement st;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, pos, static_cast<int>(end - pos), st.out(), &tail) != SQLITE_OK) fail(statement);
        pos = tail ? tail : end;
        if (!st.get()) continue;  // blanks or a comment
        const int wanted = sqlite3_bind_parameter_count(st.get());
        for (int i = 1; i <= wanted; ++i) {
            if (nextParameter >= parameters.size()) throw EngineFailure{{MissingParameterError(kSource)}};
            bindValue(st.get(), i, parameters[nextParameter++]);
        }
        StatementOutcome one;
        try {
            one = step(st.get(), nullptr, std::exchange(stoppable, false), isDataChange(sqlite3_sql(st.get())),
                       wantRows && !outcome.rows, statement);
        } catch (const SchemaChangedBeforeRunning&) {
            nextParameter = firstParameter;
            throw;
        }
        outcome.changes += one.changes;
        if (one.rows) outcome.rows = std::move(one.rows);
    }
    return outcome;
}

RowSet SqliteEngine::tables() {
    RowSet raw = query(QStringLiteral("SELECT name, upper(type) FROM sqlite_schema WHERE type IN ('table','view') "
                                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    RowSet out;
    out.columns = SchemaTablesLayout();
    for (auto& row : raw.rows)
        out.rows.push_back({Variant(catalog_), Variant::Null(), row[0], row[1]});
    return out;
}

RowSet SqliteEngine::columns(const QString& table) {
    RowSet out;
    out.columns = SchemaColumnsLayout();
    QStringList names;
    if (table.isEmpty()) {
        for (const auto& row : tables().rows) names << row[2].asString();
    } else {
        names << table;
    }
    for (const QString& name : names) {
        const RowSet info = query(QStringLiteral("SELECT name, type, \"notnull\", cid FROM pragma_table_info(?)"),
                                  {Variant(name)});
        for (const auto& row : info.rows) {
            const ColumnType type = ColumnTypeFromDeclared(CStr(row[1])).value_or(ColumnType{adVarChar, 8000, ValueKind::String});
            const bool isText = type.kind == ValueKind::String;
            out.rows.push_back({Variant(catalog_), Variant::Null(), Variant(name), row[0], Variant(CLng(row[3]) + 1),
                                Variant(CLng(row[2]) == 0), Variant(static_cast<int16_t>(type.adoType)),
                                isText ? Variant(static_cast<int32_t>(type.definedSize)) : Variant::Null()});
        }
    }
    return out;
}

QStringList SqliteEngine::keyColumns(const QString& table) {
    QStringList keys;
    const RowSet pk = query(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"),
                            {Variant(table)});
    for (const auto& row : pk.rows) keys << row[0].asString();
    if (!keys.isEmpty()) return keys;
    const RowSet indexes = query(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1"),
                                 {Variant(table)});
    for (const auto& index : indexes.rows) {
        const RowSet cols = query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index[0]});
        for (const auto& row : cols.rows) {
            if (row[0].isNull()) {  // an index on an expression cannot find a row
                keys.clear();
                break;
            }
            keys << row[0].asString();
        }
        if (!keys.isEmpty()) return keys;
    }
    return keys;
}

// Why an embedded database file cannot be used, in the user's words: the
// file and the cause. The native number is SQL Server's for a database the
// login cannot open, so no road takes it for a lost connection.
[[noreturn]] void failOpen(const QString& description) {
    throw EngineFailure{{Error(kErrUnspecified, description, kSource, QStringLiteral("42000"), 4060)}};
}

// An opening refused before its first statement: nothing was read or written yet.
[[noreturn]] void failOpen(sqlite3* db, const QString& description) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
    failOpen(description);
}

[[noreturn]] void failOpen(sqlite3* db, const QString& path, int code) {
    const QString why = sql::SqliteReasonInSpanish(code, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
    // Opening writes nothing: closing would copy the log beside the file
    // into it (and delete the log), even a log that made it read as damaged.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (db) sqlite3_close_v2(db);
    if ((code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT) {
        if (const std::optional<LogRefusal> log = LogToBlame(path)) failOpen(LogRefusalText(path, *log));
        if (const std::optional<FileChange> cut = CutShortAt(path)) failOpen(CutAtOpeningText(path, *cut));
    }
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        failOpen(QStringLiteral("El archivo \"%1\" no es una base de datos de qzremes.").arg(path));
    case SQLITE_CORRUPT:
        failOpen(QStringLiteral("La base de datos \"%1\" está dañada (%2).").arg(path, why));
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        if (const std::optional<Error> refusal = ReadOnlyRefusal(path, kSource, true)) throw EngineFailure{{*refusal}};
        break;
    default: break;
    }
    failOpen(QStringLiteral("No se puede abrir la base de datos \"%1\" (%2).").arg(path, why));
}

}  // namespace

// The file system that holds the file is reached by other computers too.
std::optional<QString> NetworkFolderRefusal(const QString& path) {
    const std::optional<FileSystemOfFile> fileSystem = FileSystemOf(path);
    if (!fileSystem || fileSystem->ofThisMachine) return std::nullopt;
    return NetworkFolderText(path, fileSystem->type);
}

// Only a file that already is a SQLite database is handed to the engine:
// opening anything else would let the engine write its header into it.
void RequireDatabaseFile(const QString& path) {
    RequireFileOfThisMachine(path);
    const QFileInfo info(path);
    if (!info.exists()) failOpen(QStringLiteral("No se encuentra la base de datos \"%1\".").arg(path));
    if (!info.isFile()) failOpen(QStringLiteral("\"%1\" no es un archivo de base de datos.").arg(path));
    if (info.size() == 0)
        failOpen(QStringLiteral("El archivo \"%1\" está vacío: no es una base de datos de qzremes.").arg(path));
    const std::optional<QByteArray> start = ReadFileStart(path, sizeof kSqliteHeader);
    if (!start) failOpen(QStringLiteral("No se puede leer la base de datos \"%1\".").arg(path));
    if (*start != QByteArray(kSqliteHeader, sizeof kSqliteHeader))
        failOpen(QStringLiteral("El archivo \"%1\" no es una base de datos de qzremes.").arg(path));
}

void RequireFileOfThisMachine(const QString& path) {
    if (path.isEmpty() || path == u":memory:") return;
    if (const std::optional<QString> refusal = NetworkFolderRefusal(path)) failOpen(*refusal);
}

std::unique_ptr<DataEngine> OpenSqliteEngine(const QString& named, const QString& catalogName, int commandTimeoutSeconds) {
    const bool inMemory = named == u":memory:";
    // Every look at the file and its log goes where SQLite will open it.
    const QString path = PathSqliteOpens(named);
    std::optional<FileIdentity> checked;  // the file whose log was looked at
    std::optional<LogBesideFile> logBeside;  // kept until the connection has read the database
    if (!inMemory) {
        RequireDatabaseFile(path);
        // The engine would open a file it may not write read-only, and leave
        // beside it a shared-memory index just as read-only that would stop
        // every later start, even once the file is writable again.
        RequireWritableDatabaseFiles(path, kSource);
        checked = IdentityAt(path);
        logBeside.emplace(path, commandTimeoutSeconds);
        if (logBeside->refusal()) failOpen(LogRefusalText(path, *logBeside->refusal()));
    }
    sqlite3* db = nullptr;
    // A connection is only ever used by one thread at a time (each
    // workstation's program, and each thread of the tests, opens its own):
    // SQLite's multi-thread mode spares the lock it takes on every call,
    // some ninety of them for one row of sixty columns.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (inMemory ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) failOpen(db, path, rc);
    if (!inMemory)
        if (const std::optional<QString> refusal = OpenedFileRefusal(db, path, checked)) failOpen(db, *refusal);
    sqlite3_extended_result_codes(db, 1);
    // A misspelt column name in double quotes must fail, not read as a text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        failOpen(db, path, sqlite3_extended_errcode(db));
    // Reading the schema waits for a lock another process holds, as a
    // statement would: without that the opening fails while anyone writes.
    waitForLocks(db, commandTimeoutSeconds);
    // The schema is read now, so that a damaged file or a folder the engine
    // cannot work in is told at the opening, not at the first statement.
    // Nothing here writes: the journal mode is set when the file is created.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        failOpen(db, path, sqlite3_extended_errcode(db));
    sql::RegisterSqliteExtensions(db);
    auto engine = std::make_unique<SqliteEngine>(db, catalogName, path, CurrentDataAccessSettings().preparedStatements);
    if (checked && !engine->hasTheFileChecked(*checked)) {
        engine.reset();
        failOpen(ChangedAsItOpenedText(path));
    }
    if (const std::optional<FileChange> cut = engine->cutShort()) {
        engine.reset();
        failOpen(CutAtOpeningText(path, *cut));
    }
    engine->setCommandTimeout(commandTimeoutSeconds);
    return engine;
}

void CreateEmbeddedDatabaseFile(const QString& named) {
    const QString path = PathSqliteOpens(named);
    if (QFileInfo::exists(path))
        throw VbError(kErrUnspecified, QStringLiteral("Ya existe un archivo en \"%1\": no se crea la base de datos.").arg(path),
                      kSource);
    if (const std::optional<QString> refusal = NetworkFolderRefusal(path)) throw VbError(kErrUnspecified, *refusal, kSource);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Write-ahead logging lets readers go on while another process writes;
    // it is kept in the file, whose header it writes.
    const bool ok = rc == SQLITE_OK && sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
    const QString why = sql::SqliteCodeInSpanish(db && rc == SQLITE_OK ? sqlite3_errcode(db) : rc);
    sqlite3_close_v2(db);
    if (!ok)
        throw VbError(kErrUnspecified, QStringLiteral("No se puede crear la base de datos \"%1\": %2.").arg(path, why),
                      kSource);
}

}  // namespace qz::ado
