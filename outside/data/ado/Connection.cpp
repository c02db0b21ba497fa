/*
 * Implements ADO's Connection over a DataEngine, which is either the embedded SQLite engine or
 * ODBC, as chosen by ParseConnectionString. Each live connection registers itself in a
 * process-wide set kept under a mutex; at program end that set is copied and each engine is
 * closed, with engine failures ignored. Engine calls go through guarded, which copies an
 * EngineFailure's errors into Errors() and throws the first one as VbError; listed does the same
 * for VbErrors raised while reading the connection text. Each successful open takes a fresh
 * session number, which both ChangeMark and read transactions carry, so nothing from before a
 * reopen matches after it. A default database or isolation level set while closed is applied once
 * the engine opens.
 */
#include "outside/data/ado/Connection.h"

#include "base/Program.h"
#include "base/VbError.h"
#include "outside/data/ado/ConnectionString.h"
#include "outside/data/ado/DataEngine.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/odbc/OdbcEngine.h"
#include "outside/data/sqlite/OpenedDatabaseFile.h"
#include "outside/data/sqlite/ReadOnlyDatabase.h"
#include "outside/data/sqlite/SqliteEngine.h"

#include <mutex>
#include <set>

namespace qz::ado {

namespace {

const QString kSource = QStringLiteral("ADODB.Connection");

// Null means no observer; run calls it only when one is set.
StatementObserver gObserver = nullptr;

// Every connection of the process, so that the end of the program closes
// them: the last connection to a SQLite file to close empties its
// write-ahead log into it and deletes the log, and a copy of the file alone
// then holds every save.
std::mutex gConnectionsMutex;
std::set<Connection*>& connections() {
    static std::set<Connection*> all;
    return all;
}

// The set is copied under the lock and the engines are closed outside it, so the lock is not held
// while they close.
void closeEveryConnection() {
    std::set<Connection*> open;
    {
        const std::lock_guard lock(gConnectionsMutex);
        open = connections();
    }
    for (Connection* connection : open) connection->LetGoAtEnd();
}

// Precondition: the list has at least one error.
[[noreturn]] void raiseFirst(const ado::Errors& errors) {
    const Error& first = errors.Item(0);
    throw VbError(first.Number(), first.Description(), first.Source());
}

// An Oracle target comes first, then any SQLite-speaking one; a driver whose name contains
// "oracle" gets Oracle's dialect, and everything else gets SQL Server's.
OdbcDialect dialectOf(const ConnectionTarget& t) {
    if (t.engine == ConnectionTarget::Engine::Oracle) return OdbcDialect::Oracle;
    if (SpeaksSqlite(t)) return OdbcDialect::Sqlite;
    if (t.driver.contains(QStringLiteral("oracle"), Qt::CaseInsensitive)) return OdbcDialect::Oracle;
    return OdbcDialect::SqlServer;
}

bool matches(const Variant& restriction, const Variant& value) {
    // An Empty or Null restriction matches anything. Otherwise the trimmed texts are compared
    // without regard to case, and a Null value counts as empty text.
    if (restriction.isEmpty() || restriction.isNull()) return true;
    return CStr(restriction).trimmed().compare(value.isNull() ? QString() : CStr(value).trimmed(),
                                               Qt::CaseInsensitive) == 0;
}

}  // namespace

void SetStatementObserver(StatementObserver observer) { gObserver = observer; }

Connection::Connection() {
    // A function-local static, so the program-end close is registered once per process, on the
    // first construction.
    static const bool closedAtEnd = [] {
        AtProgramEnd(closeEveryConnection);
        return true;
    }();
    (void)closedAtEnd;
    const std::lock_guard lock(gConnectionsMutex);
    connections().insert(this);
}

Connection::~Connection() {
    {
        const std::lock_guard lock(gConnectionsMutex);
        // Leaves the set before its engine closes, so closeEveryConnection never reaches a
        // connection being destroyed.
        connections().erase(this);
    }
    if (engine_) engine_->close();
}

void Connection::LetGoAtEnd() {
    try {
        // The program is ending, so a failure to close is swallowed and the remaining connections
        // still close.
        if (engine_) engine_->close();
    } catch (const EngineFailure&) {
    }
}

template <class Work>
auto Connection::guarded(Work&& work) {
    try {
        return work();
    } catch (const EngineFailure& failure) {
        errors_.Assign(failure.errors);
        raiseFirst(errors_);
    }
}

DataEngine& Connection::engine() {
    if (!engine_) RaiseAdoError(adErrInvalidConnection);
    return *engine_;
}

void Connection::setConnectionString(const QString& text) {
    // The string cannot change while an engine is open.
    if (engine_) RaiseAdoError(adErrObjectOpen);
    connectionString_ = text;
}

void Connection::setCommandTimeout(int seconds) {
    commandTimeout_ = seconds;
    // Takes effect at once on an open engine, and at the next open otherwise.
    if (engine_) engine_->setCommandTimeout(seconds);
}

void Connection::setIsolationLevel(int level) {
    isolationLevel_ = level;
    // Inside a transaction the new level is only stored and is applied at the next open.
    if (engine_ && !engine_->inTransaction()) engine_->setIsolationLevel(level);
}

// While closed, this reports the name waiting to be applied at open.
QString Connection::DefaultDatabase() const { return engine_ ? engine_->catalogName() : pendingDatabase_; }

std::optional<QString> NetworkFolderRefusalFor(const QString& connectionString) {
    ConnectionTarget target;
    try {
        target = ParseConnectionString(connectionString);
    } catch (const VbError&) {
        return std::nullopt;
    }
    // Returns no refusal when the string cannot be parsed, when the target is not SQLite, or when
    // it names no file or ":memory:"; otherwise the path that SQLite would open is checked.
    const QString file = target.file.isEmpty() ? target.database : target.file;
    if (!SpeaksSqlite(target) || file.isEmpty() || file == u":memory:") return std::nullopt;
    return NetworkFolderRefusal(PathSqliteOpens(file));
}

void Connection::setDefaultDatabase(const QString& name) {
    // While closed, the name is kept and openEngine applies it after opening.
    if (!engine_) {
        pendingDatabase_ = name;
        return;
    }
    errors_.Clear();
    guarded([&] { engine_->setCatalog(name); });
}

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password, int) {
    if (engine_) RaiseAdoError(adErrObjectOpen);
    // A blank argument falls back to the stored string. The string is stored only after openEngine
    // succeeds, so a failed Open leaves ConnectionString unchanged.
    const QString text = connectionString.trimmed().isEmpty() ? connectionString_ : connectionString;
    errors_.Clear();
    openEngine(text, userId, password);
    connectionString_ = text;
}

// A connection text that cannot be read, or that its driver cannot be
// handed, is reported like any provider failure, in the error list, so that
// the callers' retry roads apply.
template <class Work>
auto Connection::listed(Work&& work) {
    try {
        return work();
    } catch (const VbError& e) {
        // Provider-not-found gets SQLSTATE IM002 and any other VbError gets 01S00. The error list
        // is replaced and the original error is rethrown.
        const QString state = e.number == adErrProviderNotFound ? QStringLiteral("IM002") : QStringLiteral("01S00");
        errors_.Assign({Error(e.number, e.description, e.source, state, 0)});
        throw;
    }
}

void Connection::openEngine(const QString& text, const QString& userId, const QString& password) {
    // Parse failures reach Errors() through listed before they are thrown.
    ConnectionTarget target = listed([&] { return ParseConnectionString(text); });
    // Non-empty arguments override the string's credentials; empty ones keep them.
    if (!userId.isEmpty()) target.user = userId;
    if (!password.isEmpty()) target.password = password;
    // A connection must never wait for ever on a server that does not answer.
    int loginTimeout = target.connectTimeout >= 0 ? target.connectTimeout : connectionTimeout_;
    // "Connect Timeout=0" gives 0, which becomes 15; with no timeout in the string (-1),
    // ConnectionTimeout() is used, and 0 or less there also becomes 15.
    if (loginTimeout <= 0) loginTimeout = 15;
    guarded([&] {
        if (target.engine == ConnectionTarget::Engine::Embedded) {
            engine_ = OpenSqliteEngine(target.file, target.database, commandTimeout_);
        } else {
            // The SQLite driver says only "connect failed" of a file that is
            // not there, and would take an empty one for a database: the file
            // is checked first, as the embedded engine checks it.
            if (SpeaksSqlite(target) && !target.file.isEmpty()) {
                target.file = PathSqliteOpens(target.file);
                RequireDatabaseFile(target.file);
            }
            OdbcOpenRequest request;
            // Built inside listed, so a value the driver string refuses, such as a SQLite path
            // holding ';', is listed in Errors() as well.
            request.connectionString = listed([&] { return OdbcConnectionString(target); });
            request.driverName = OdbcDriverName(target);
            request.dialect = dialectOf(target);
            request.sqliteExtension = target.sqliteExtension;
            request.sqliteFile = target.file.isEmpty() ? target.database : target.file;
            request.sourceName = QStringLiteral("qz.ado ODBC");
            request.catalogName = target.database;
            request.loginTimeoutSeconds = loginTimeout;
            request.commandTimeoutSeconds = commandTimeout_;
            // The driver would open a file it may not write read-only, and say
            // nothing until something is written: refused first, as the
            // embedded engine refuses it.
            if (SpeaksSqlite(target)) RequireWritableDatabaseFiles(request.sqliteFile, request.sourceName);
            engine_ = OpenOdbcEngine(request);
        }
    });
    // One counter shared by every connection in the process. A failed open throws before reaching
    // it, so it uses no number.
    static quint32 sessions = 0;
    session_ = ++sessions;
    // Applies the level that was chosen while the connection was closed.
    engine_->setIsolationLevel(isolationLevel_);
    if (!pendingDatabase_.isEmpty()) {
        // The name is copied and the pending one cleared first, so setDefaultDatabase, now seeing
        // an engine, sends it to setCatalog just once.
        const QString name = pendingDatabase_;
        pendingDatabase_.clear();
        setDefaultDatabase(name);
    }
}

std::optional<QString> Connection::ChangedFile() const {
    return engine_ ? engine_->changedFile() : std::nullopt;
}

std::optional<quint64> Connection::ChangeMark() const {
    const std::optional<quint32> version = engine_ ? engine_->dataVersion() : std::nullopt;
    if (!version) return std::nullopt;
    // Session 3 with data version 7 gives (3 << 32) | 7 = 12884901895.
    return (static_cast<quint64>(session_) << 32) | *version;
}

QString Connection::ChangedFileAccount() const { return engine_ ? engine_->changedFileAccount() : QString(); }

void Connection::Close() {
    if (!engine_) RaiseAdoError(adErrObjectClosed);
    // Moved out before closing, so the connection reads as closed even if close throws.
    std::unique_ptr<DataEngine> closing = std::move(engine_);
    closing->close();
}

ExecOutcome Connection::run(const QString& text, const std::vector<Variant>& parameters) {
    DataEngine& e = engine();
    // The observer sees only texts run without parameters. Errors() is cleared before every run.
    if (gObserver && parameters.empty()) gObserver(text);
    errors_.Clear();
    return guarded([&] { return e.execute(text, parameters); });
}

std::shared_ptr<Recordset> Connection::Execute(const QString& commandText, long* recordsAffected, int) {
    ExecOutcome outcome = run(commandText, {});
    if (recordsAffected) *recordsAffected = outcome.recordsAffected;
    auto rs = std::make_shared<Recordset>();
    // weak_from_this().lock() is null when the connection is not owned by a shared_ptr.
    if (outcome.rows) rs->attach(std::move(*outcome.rows), weak_from_this().lock(), commandText, adOpenStatic, adLockReadOnly);
    return rs;
}

long Connection::BeginTrans() {
    if (!engine_) RaiseAdoError(adErrObjectClosed);
    errors_.Clear();
    guarded([&] { engine_->beginTrans(); });
    // Always returns 1.
    return 1;
}

std::optional<quint32> Connection::BeginReadTransaction() {
    if (!engine_) RaiseAdoError(adErrObjectClosed);
    errors_.Clear();
    // No token when the engine has no read transaction; otherwise the current session is the token
    // EndReadTransaction checks.
    if (!guarded([&] { return engine_->beginReadTransaction(); })) return std::nullopt;
    return session_;
}

void Connection::EndReadTransaction(quint32 session) noexcept {
    // A token from an earlier session, or a closed connection, makes this a no-op.
    if (!engine_ || session != session_) return;
    try {
        guarded([&] { engine_->endReadTransaction(); });
    } catch (...) {
        // What ends a read cannot lose anything; the next statement finds
        // the connection as it is.
    }
    // Cleared whether the end succeeded or failed.
    errors_.Clear();
}

void Connection::CommitTrans() {
    if (!engine_) RaiseAdoError(adErrObjectClosed);
    // Raised from the engine's own flag, before anything is sent.
    if (!engine_->inTransaction()) RaiseAdoError(kErrNoTransaction);
    errors_.Clear();
    guarded([&] { engine_->commitTrans(); });
}

void Connection::RollbackTrans() {
    if (!engine_) RaiseAdoError(adErrObjectClosed);
    if (!engine_->inTransaction()) RaiseAdoError(kErrNoTransaction);
    errors_.Clear();
    guarded([&] { engine_->rollbackTrans(); });
}

std::shared_ptr<Recordset> Connection::OpenSchema(int schema, const std::vector<Variant>& restrictions) {
    if (!engine_) RaiseAdoError(adErrObjectClosed);
    if (schema != adSchemaTables && schema != adSchemaColumns) RaiseAdoError(adErrFeatureNotAvailable);
    errors_.Clear();
    // Missing positions count as Empty, so they match anything.
    auto restriction = [&](size_t i) { return i < restrictions.size() ? restrictions[i] : Variant(); };
    RowSet rows = guarded([&] {
        if (schema == adSchemaTables) return engine_->tables();
        const Variant table = restriction(2);
        // Only the columns query narrows by table at the engine; the tables rowset comes back
        // whole and is filtered below.
        return engine_->columns(table.isEmpty() || table.isNull() ? QString() : CStr(table));
    });
    // Restrictions follow the rowset's first columns; the tables rowset's
    // fourth is TABLE_TYPE, the columns rowset's fourth COLUMN_NAME.
    RowSet filtered;
    filtered.columns = rows.columns;
    for (auto& row : rows.rows) {
        bool keep = true;
        // Only the first four restrictions apply. For example, {Empty, Empty, "clientes"} keeps
        // the rows whose third column is "CLIENTES" in any case.
        for (size_t i = 0; i < 4 && keep; ++i) keep = matches(restriction(i), row[i]);
        if (keep) filtered.rows.push_back(std::move(row));
    }
    auto rs = std::make_shared<Recordset>();
    // Attached even when no row is kept, so the recordset is open and empty.
    rs->attach(std::move(filtered), weak_from_this().lock(), QStringLiteral("OpenSchema"), adOpenStatic, adLockReadOnly);
    return rs;
}

}  // namespace qz::ado
