#include "outside/data/odbc/OdbcEngine.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/ConnectionString.h"
#include "outside/data/ado/LockWait.h"
#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/data/odbc/OdbcDriverRegistry.h"
#include "outside/data/sqlite/DatabaseFileChange.h"
#include "outside/data/sqlite/EngineErrors.h"
#include "outside/data/sqlite/EngineFile.h"
#include "outside/data/sqlite/FileGuard.h"
#include "outside/data/sqlite/GuardMessages.h"
#include "outside/data/sqlite/LogBesideFile.h"
#include "outside/data/sqlite/OpenedDatabaseFile.h"
#include "outside/data/sqlite/ReadOnlyDatabase.h"
#include "outside/data/sqlite/SchemaLayout.h"
#include "outside/data/sqlite/SqliteAggregateTypes.h"
#include "outside/data/sqlite/DataVersion.h"
#include "outside/data/sqlite/SqliteBatchRunner.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "outside/data/sqlite/SqliteOpenings.h"
#include "outside/data/sqlite/WriteRefusals.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <limits>
#include <memory>
#include <thread>

namespace qz::ado {

namespace {

constexpr int32_t kNativeLockTimeout = 1222;  // a lock another process holds, as SQL Server numbers it

SQLWCHAR* wideMutable(QString& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }
QString fromWide(const SQLWCHAR* text, qsizetype chars) { return QString(reinterpret_cast<const QChar*>(text), chars); }
bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

struct DiagRecord {
    QString sqlState;
    int32_t native = 0;
    QString message;
};

std::vector<DiagRecord> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::vector<DiagRecord> records;
    if (!handle) return records;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                                      static_cast<SQLSMALLINT>(message.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            message.resize(static_cast<size_t>(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
        }
        if (!succeeded(rc)) break;
        records.push_back({fromWide(state, 5), native, fromWide(message.data(), length)});
    }
    return records;
}

// The driver manager knows no driver of that name (IM002), or cannot load
// or start its library (IM003, IM004; unixODBC reports a library it cannot
// open with state 01000).
bool driverNotLoaded(const std::vector<DiagRecord>& records) {
    if (records.empty()) return false;
    const DiagRecord& first = records.front();
    return first.sqlState == u"IM002" || first.sqlState == u"IM003" || first.sqlState == u"IM004" ||
           first.message.contains(QLatin1String("Can't open lib"));
}

struct Handle {
    SQLSMALLINT type;
    SQLHANDLE handle = SQL_NULL_HANDLE;
    explicit Handle(SQLSMALLINT t) : type(t) {}
    ~Handle() {
        if (handle) SQLFreeHandle(type, handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// One parameter's value, kept alive while its statement runs.
struct BoundValue {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    QString text;
    long long integer = 0;
    double real = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT stamp{};
    SQLLEN indicator = 0;

    SQLPOINTER buffer() {
        switch (cType) {
        case SQL_C_SBIGINT: return &integer;
        case SQL_C_DOUBLE: return &real;
        case SQL_C_BIT: return &bit;
        case SQL_C_TYPE_TIMESTAMP: return &stamp;
        default: return text.data();
        }
    }
};

BoundValue boundValue(const Variant& v, bool datesAsText) {
    BoundValue b;
    auto asText = [&b](const QString& s, SQLSMALLINT sqlType) {
        b.text = s;
        b.cType = SQL_C_WCHAR;
        b.sqlType = sqlType;
        b.columnSize = static_cast<SQLULEN>(std::max<qsizetype>(s.size(), 1));
        b.indicator = static_cast<SQLLEN>(s.size() * 2);
    };
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        asText(QString(), SQL_VARCHAR);
        b.indicator = SQL_NULL_DATA;
        break;
    case VarType::Boolean:
        b.cType = SQL_C_BIT;
        b.sqlType = SQL_BIT;
        b.bit = v.asBoolean() ? 1 : 0;
        break;
    case VarType::Integer:
    case VarType::Long:
        b.cType = SQL_C_SBIGINT;
        b.sqlType = SQL_INTEGER;
        b.integer = v.type() == VarType::Integer ? v.asInteger() : v.asLong();
        b.columnSize = 10;
        break;
    case VarType::Double:
        b.cType = SQL_C_DOUBLE;
        b.sqlType = SQL_DOUBLE;
        b.real = v.asDouble();
        b.columnSize = 15;
        break;
    case VarType::Currency:
        asText(v.asCurrency().toPlainString(), SQL_DECIMAL);
        b.columnSize = 19;
        b.digits = 4;
        break;
    case VarType::Date:
        if (datesAsText) {
            asText(sql::SqliteDateText(v.asDate()), SQL_VARCHAR);
        } else {
            const QDateTime d = v.asDate();
            b.cType = SQL_C_TYPE_TIMESTAMP;
            b.sqlType = SQL_TYPE_TIMESTAMP;
            b.stamp = {static_cast<SQLSMALLINT>(d.date().year()), static_cast<SQLUSMALLINT>(d.date().month()),
                       static_cast<SQLUSMALLINT>(d.date().day()), static_cast<SQLUSMALLINT>(d.time().hour()),
                       static_cast<SQLUSMALLINT>(d.time().minute()), static_cast<SQLUSMALLINT>(d.time().second()),
                       static_cast<SQLUINTEGER>(d.time().msec()) * 1000000u};
            b.columnSize = 23;
            b.digits = 3;
        }
        break;
    case VarType::String: asText(v.asString(), SQL_WVARCHAR); break;
    }
    return b;
}

class OdbcEngine final : public DataEngine, private SqliteStatementSink {
public:
    explicit OdbcEngine(const OdbcOpenRequest& request)
        : request_(request), catalog_(request.catalogName), commandTimeout_(request.commandTimeoutSeconds),
          runner_(*this, !request.sqliteExtension.isEmpty()) {}
    ~OdbcEngine() override { close(); }

    void connect();

    ExecOutcome execute(const QString& text, const std::vector<Variant>& parameters) override {
        requireOpen();
        if (sqliteDialect()) return runner_.run(text, parameters);
        return runDirect(text, parameters);
    }
    void beginTrans() override;
    void commitTrans() override { endTransaction(SQL_COMMIT); }
    void rollbackTrans() override { endTransaction(SQL_ROLLBACK); }
    bool inTransaction() const override { return sqliteDialect() ? runner_.inTransaction() : apiTransaction_; }
    bool beginReadTransaction() override {
        requireOpen();
        if (!sqliteDialect()) return false;
        runner_.beginRead();
        return true;
    }
    void endReadTransaction() override {
        if (connected_ && sqliteDialect()) runner_.endRead();
    }
    RowSet tables() override;
    RowSet columns(const QString& table) override;
    QStringList keyColumns(const QString& table) override;
    QString catalogName() const override { return catalog_; }
    void setCatalog(const QString& name) override;
    void setCommandTimeout(int seconds) override { commandTimeout_ = seconds; }
    void setIsolationLevel(int adoLevel) override;
    bool speaksSqlite() const override { return sqliteDialect(); }
    std::optional<quint32> dataVersion() const override {
        return driverDb_ ? DataVersionOf(driverDb_) : std::nullopt;
    }
    std::optional<QString> changedFile() const override { return guard_ ? guard_->changedFile() : std::nullopt; }
    QString changedFileAccount() const override { return guard_ ? guard_->changedFileAccount() : QString(); }
    void close() override;

private:
    bool sqliteDialect() const { return request_.dialect == OdbcDialect::Sqlite; }
    StatementOutcome runStatement(const QString& statement, const std::vector<Variant>& parameters,
                                  size_t& nextParameter, bool wantRows) override;
    StatementOutcome runStatementOnce(const QString& statement, const std::vector<Variant>& parameters,
                                      size_t& nextParameter, bool wantRows);
    // SQLite's own answer, through the driver's connection.
    std::optional<bool> transactionOpen() const override {
        if (!connected_) return false;
        if (driverDb_) return sqlite3_get_autocommit(driverDb_) == 0;
        return std::nullopt;
    }
    void watchTheDriversFile();
    [[noreturn]] void failChangedFile();
    void disconnect();

    void requireOpen() const;
    bool driverConnect(const QString& connectionString);
    std::vector<DiagRecord> connectThroughRegisteredLibrary(std::vector<DiagRecord> failure);
    EngineFailure driverFailure(const QString& driverManagerWords) const;
    EngineFailure extensionFailure(const QString& why) const;
    void requireLoadableExtension() const;
    void readTheSchema();
    void refuseALogToBlame();
    void refuseAReadOnlyDatabase();
    EngineFailure openingRefused(const QString& description) const;
    void requireCollation();
    int sqliteCodeOf(int native, const QString& message) const;
    // Also notes the SQLite code of the first record (failedSqliteCode_).
    std::vector<Error> errorsOf(const std::vector<DiagRecord>& records, bool connecting,
                                const QString& statement = {}) const;
    bool waitedForAnotherProgram(const EngineFailure& failure) const;
    void refuseLoadingLibraries(const QString& statement) const;
    [[noreturn]] void fail(SQLSMALLINT handleType, SQLHANDLE handle, bool connecting = false);
    void failIfTheFileChanged();
    std::unique_ptr<Handle> newStatement();
    void bindParameters(SQLHSTMT st, std::vector<BoundValue>& values);
    ExecOutcome runDirect(const QString& text, const std::vector<Variant>& parameters);
    void drainResults(SQLHSTMT st, SQLRETURN rc, ExecOutcome& outcome, bool wantRows, const QString& statement = {});
    RowSet fetchAll(SQLHSTMT st, const QString& statement = {});
    ColumnList describe(SQLHSTMT st, const QString& statement, std::vector<ValueKind>& reading);
    QString declaredTypeOf(const QString& probeSelect);
    struct ColumnOrigin {
        QString name;  // the result column's
        QByteArray database, table, column;
    };
    std::optional<ColumnType> tableColumnType(SQLUSMALLINT column, const QString& name, const QString& typeName,
                                              SQLULEN driverSize, const QString& statement);
    std::vector<ColumnOrigin> originsOf(const QString& statement, bool anew, bool& fresh);
    Variant readValue(SQLHSTMT st, SQLUSMALLINT col, ValueKind kind);
    QString readText(SQLHSTMT st, SQLUSMALLINT col, bool& isNull);
    void endTransaction(SQLSMALLINT completion);

    OdbcOpenRequest request_;
    QString catalog_;
    int commandTimeout_;
    MoneyAggregates moneyAggregates_;
    static constexpr qsizetype kMaxKeptOrigins = 256;
    QHash<QString, std::vector<ColumnOrigin>> origins_;  // SQLite: where each statement's columns come from
    SqliteBatchRunner runner_;
    Handle env_{SQL_HANDLE_ENV};
    Handle dbc_{SQL_HANDLE_DBC};
    bool connected_ = false;
    bool apiTransaction_ = false;
    mutable int failedSqliteCode_ = 0;  // the SQLite driver's code of the last failure
    sqlite3* driverDb_ = nullptr;                 // SQLite: the connection the driver opened in this process
    std::unique_ptr<FileGuard> guard_;            // ...and the guard of its file, unless in memory
};

// The driver reports SQLite's primary code, and SQLite words a duplicate
// primary key as it words a duplicate in a unique index: the driver's
// connection, which runs in this process, keeps the extended code that
// tells them apart.
int OdbcEngine::sqliteCodeOf(int native, const QString& message) const {
    const int code = SqliteCodeFromMessage(native, message);
    if (code == SQLITE_CONSTRAINT_UNIQUE && driverDb_ &&
        sqlite3_extended_errcode(driverDb_) == SQLITE_CONSTRAINT_PRIMARYKEY)
        return SQLITE_CONSTRAINT_PRIMARYKEY;
    return code;
}

std::vector<Error> OdbcEngine::errorsOf(const std::vector<DiagRecord>& records, bool connecting,
                                        const QString& statement) const {
    std::vector<Error> errors;
    failedSqliteCode_ = 0;
    for (const DiagRecord& r : records) {
        // The SQLite driver's natives are SQLite's codes: only its state tells of the link.
        if (IsLinkFailure(r.sqlState, sqliteDialect() ? 0 : r.native, connecting)) {
            errors.emplace_back(kErrUnspecified, r.message, request_.sourceName, r.sqlState, kNativeLostConnection);
        } else if (sqliteDialect()) {
            const int code = sqliteCodeOf(r.native, r.message);
            if (errors.empty()) failedSqliteCode_ = code;
            // The driver's words name neither the file nor why it could not write it.
            const SqliteFailure told = WriteFailureAsTold(driverDb_, request_.sqliteFile, code, r.message);
            for (Error& e :
                 ErrorsFromSqlite(told.code, told.message, request_.sourceName, statement, request_.sqliteFile))
                errors.push_back(std::move(e));
        } else {
            errors.emplace_back(AdoNumberFor(r.sqlState, r.native), r.message, request_.sourceName, r.sqlState,
                                r.native);
        }
    }
    if (errors.empty())
        errors.emplace_back(kErrCommandText, QStringLiteral("El controlador ODBC informó una falla sin describirla."),
                            request_.sourceName, QStringLiteral("HY000"), 0);
    return errors;
}

void OdbcEngine::fail(SQLSMALLINT handleType, SQLHANDLE handle, bool connecting) {
    EngineFailure failure{errorsOf(readDiagnostics(handleType, handle), connecting)};
    failIfTheFileChanged();
    throw failure;
}

// A statement that meets the file changed under the driver's connection, a
// read as much as a commit, is told what the guard found of the file.
void OdbcEngine::failIfTheFileChanged() {
    if (guard_ && MayMeanTheFileChanged(failedSqliteCode_) && guard_->findsTheFileChanged()) failChangedFile();
}

void OdbcEngine::requireOpen() const {
    if (connected_) return;
    if (const std::optional<Error> letGo = guard_ ? guard_->letGoError(request_.sourceName) : std::nullopt)
        throw EngineFailure{{*letGo}};
    throw EngineFailure{{ClosedConnectionError(request_.sourceName)}};
}

void OdbcEngine::connect() {
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_.handle)))
        throw EngineFailure{{Error(kErrUnspecified,
                                   QStringLiteral("No se pudo iniciar el administrador de controladores ODBC."),
                                   request_.sourceName, QStringLiteral("HY001"), 0)}};
    SQLSetEnvAttr(env_.handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env_.handle, &dbc_.handle))) fail(SQL_HANDLE_ENV, env_.handle, true);
    // Without a login time-out some drivers wait for ever on a server that
    // accepts the connection and never answers.
    const auto timeout = static_cast<SQLULEN>(std::max(1, request_.loginTimeoutSeconds));
    SQLSetConnectAttrW(dbc_.handle, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
    SQLSetConnectAttrW(dbc_.handle, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
    if (sqliteDialect() && !request_.sqliteExtension.isEmpty()) requireLoadableExtension();
    std::optional<FileIdentity> checked;  // the file whose log was looked at
    std::optional<LogBesideFile> logBeside;  // kept until the driver's connection has read the database
    SqliteOpenings::Vet vet;  // the driver's connection, before the driver's first statement on it
    if (sqliteDialect()) {
        // Every look at the file and its log goes where the driver's SQLite will open it.
        request_.sqliteFile = PathSqliteOpens(request_.sqliteFile);
        RequireFileOfThisMachine(request_.sqliteFile);
        checked = IdentityAt(request_.sqliteFile);
        logBeside.emplace(request_.sqliteFile, commandTimeout_);
        if (const std::optional<LogRefusal>& refusal = logBeside->refusal())
            throw openingRefused(LogRefusalText(request_.sqliteFile, *refusal));
        vet = [this, &checked](sqlite3* db) { return OpenedFileRefusal(db, request_.sqliteFile, checked); };
    }
    const SqliteOpenings openings(std::move(vet));
    if (!driverConnect(request_.connectionString)) {
        if (openings.refusal()) throw openingRefused(*openings.refusal());
        std::vector<DiagRecord> records = readDiagnostics(SQL_HANDLE_DBC, dbc_.handle);
        if (driverNotLoaded(records)) records = connectThroughRegisteredLibrary(std::move(records));
        if (!records.empty()) {
            if (driverNotLoaded(records)) throw driverFailure(records.front().message);
            EngineFailure failure{errorsOf(records, true)};
            refuseALogToBlame();
            refuseAReadOnlyDatabase();
            throw failure;
        }
    }
    connected_ = true;
    if (sqliteDialect()) {
        readTheSchema();
        watchTheDriversFile();
    }
    if (guard_ && checked && !guard_->hasTheFileChecked(*checked)) {
        guard_->closing(commandTimeout_);
        disconnect();
        throw openingRefused(ChangedAsItOpenedText(request_.sqliteFile));
    }
    if (const std::optional<FileChange> cut = guard_ ? guard_->cutShort() : std::nullopt) {
        guard_->closing(commandTimeout_);
        disconnect();
        throw openingRefused(CutAtOpeningText(request_.sqliteFile, *cut));
    }
    for (const QString& statement : OdbcSessionStatements(request_.dialect)) runDirect(statement, {});
    if (sqliteDialect() && !request_.sqliteExtension.isEmpty()) requireCollation();
}

// The driver keeps SQLite's own check of its file to itself, but runs on
// the program's SQLite library in this process: the connection it handed
// over (opened now, or kept in unixODBC's pool since an earlier opening,
// when pooling is on) is asked its name, looked at as the embedded engine's
// is, and its commits refused the same way. A driver that brings a SQLite of
// its own cannot be watched: its saves could go into a file that is no
// longer the one at the path.
void OdbcEngine::watchTheDriversFile() {
    try {
        const ExecOutcome named = runDirect(kQueryConnectionName, {});
        if (named.rows && named.rows->rowCount() == 1)
            driverDb_ = OpenConnectionNamed(CLng(named.rows->value(0, 0)));
    } catch (const EngineFailure&) {
        driverDb_ = nullptr;  // no such function: the driver's SQLite is not the program's
    }
    if (!driverDb_) {
        disconnect();
        throw EngineFailure{{Error(adErrProviderNotFound,
                                   QStringLiteral("El controlador ODBC \"%1\" no abrió la base de datos \"%2\" con la "
                                                  "biblioteca SQLite del sistema (libsqlite3), y sin ella el programa no "
                                                  "puede comprobar antes de grabar que el archivo sigue siendo el mismo: "
                                                  "use el controlador SQLite3 de Debian (libsqliteodbc).")
                                       .arg(request_.driverName, request_.sqliteFile),
                                   request_.sourceName, QStringLiteral("IM003"), 0)}};
    }
    const char* opens = sqlite3_db_filename(driverDb_, "main");
    if (opens && *opens) guard_ = std::make_unique<FileGuard>(driverDb_, request_.sqliteFile);
    // It read the database: from now on it closes as SQLite's connections do.
    sqlite3_db_config(driverDb_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// The schema is read now, as the embedded engine reads it at the opening:
// a damaged database is told at the opening, before anything is written.
void OdbcEngine::readTheSchema() {
    size_t next = 0;
    try {
        runStatement(QStringLiteral("SELECT count(*) FROM sqlite_schema"), {}, next, true);
    } catch (const EngineFailure&) {
        refuseALogToBlame();
        refuseAReadOnlyDatabase();
        throw;
    }
}

// The driver's connection read the database damaged (as it connected, or
// with the schema): when the log beside the file is to blame, the
// opening is refused for it. The connection closes without copying the log
// into the file, as every connection opened in our calls does until it has
// read the database (SqliteOpenings), so file and log stay as they are.
void OdbcEngine::refuseALogToBlame() {
    const int code = failedSqliteCode_ & 0xff;
    if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) return;
    if (connected_) disconnect();
    if (const std::optional<LogRefusal> refusal = LogToBlame(request_.sqliteFile))
        throw openingRefused(LogRefusalText(request_.sqliteFile, *refusal));
    if (const std::optional<FileChange> cut = CutShortAt(request_.sqliteFile))
        throw openingRefused(CutAtOpeningText(request_.sqliteFile, *cut));
}

// The driver could not open or read the database for want of permission
// (its files were checked before it opened them, the folder it creates the
// log in was not): refused as the embedded engine refuses it.
void OdbcEngine::refuseAReadOnlyDatabase() {
    const int code = failedSqliteCode_ & 0xff;
    if (code != SQLITE_READONLY && code != SQLITE_CANTOPEN && code != SQLITE_PERM) return;
    if (const std::optional<Error> refusal = ReadOnlyRefusal(request_.sqliteFile, request_.sourceName, true)) {
        if (connected_) disconnect();
        throw EngineFailure{{*refusal}};
    }
}

// An opening of the database file refused, with SQL Server's number for a
// database the login cannot open, which no road takes for a lost connection.
EngineFailure OdbcEngine::openingRefused(const QString& description) const {
    return EngineFailure{{Error(kErrUnspecified, description, request_.sourceName, QStringLiteral("42000"), 4060)}};
}

bool OdbcEngine::driverConnect(const QString& connectionString) {
    QString in = connectionString;
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    return succeeded(SQLDriverConnectW(dbc_.handle, nullptr, wideMutable(in), static_cast<SQLSMALLINT>(in.size()), out,
                                       1024, &outLength, SQL_DRIVER_NOPROMPT));
}

// The connection string naming the driver by its library instead of its
// registered name (unixODBC loads a DRIVER it finds no section for as a
// library); the same string when it does not begin with the name.
QString namingTheLibrary(const QString& connectionString, const QString& driver, const QString& library) {
    const QString named = QStringLiteral("DRIVER=") + OdbcQuoted(driver) + u';';
    if (!connectionString.startsWith(named)) return connectionString;
    return QStringLiteral("DRIVER=") + OdbcQuoted(library) + u';' + connectionString.mid(named.size());
}

// unixODBC keeps what it looked up in odbcinst.ini for some 20 seconds, and
// nothing outside it can make it forget: a driver registered after a failed
// attempt stays unknown to it for that long, and a retry right after the
// repair would fail the same way. The registration is read from the files
// themselves and the library it names handed over. Returns the new
// attempt's diagnostics; none when it connected.
std::vector<DiagRecord> OdbcEngine::connectThroughRegisteredLibrary(std::vector<DiagRecord> failure) {
    const QString library = RegisteredDriverLibrary(request_.driverName);
    if (library.isEmpty()) return failure;
    const QString named = namingTheLibrary(request_.connectionString, request_.driverName, library);
    if (named == request_.connectionString) return failure;
    if (driverConnect(named)) return {};
    return readDiagnostics(SQL_HANDLE_DBC, dbc_.handle);
}

// The installation names a driver that the driver manager does not know, or
// whose library it cannot load: nothing a login or a retry can mend.
EngineFailure OdbcEngine::driverFailure(const QString& driverManagerWords) const {
    const QString key = request_.dialect == OdbcDialect::Oracle ? QStringLiteral("DriverOracle")
                                                                : QStringLiteral("DriverSqlServer");
    return EngineFailure{{Error(adErrProviderNotFound,
                                QStringLiteral("El controlador ODBC \"%1\" no está registrado en unixODBC o no se puede "
                                               "cargar (%2). Regístrelo en %3 (\"odbcinst -q -d\" lista los "
                                               "controladores registrados) o corrija su nombre en %4 de [Instalacion] "
                                               "en kx000tm.ini.")
                                    .arg(request_.driverName, driverManagerWords, SystemOdbcinstIni(), key),
                                request_.sourceName, QStringLiteral("IM003"), 0)}};
}

EngineFailure OdbcEngine::extensionFailure(const QString& why) const {
    return EngineFailure{{Error(adErrProviderNotFound,
                                QStringLiteral("La extensión \"%1\" que el programa entrega al controlador ODBC de SQLite "
                                               "%2. Sin ella la base no compara sus textos: ponga en su lugar la "
                                               "qzsqlite.so de esta versión del programa.")
                                    .arg(request_.sqliteExtension, why),
                                request_.sourceName, QStringLiteral("IM003"), 0)}};
}

// Why the system cannot load a file as a library; empty when it can. SQLite
// tries a name it cannot open once more with ".so" added and reports that
// second name: the file handed is tried here by itself.
QString whyNotALibrary(const QString& file) {
    void* library = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (library) {
        dlclose(library);
        return {};
    }
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : file;
}

// The driver goes on without an extension it cannot load (and keeps the
// memory of its failure): the file is tried here first, on a connection of
// no database.
void OdbcEngine::requireLoadableExtension() const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;  // nothing to try it on: the driver's own attempt will tell
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* error = nullptr;
    const int rc = sqlite3_load_extension(db, request_.sqliteExtension.toUtf8().constData(), nullptr, &error);
    const QString why = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc == SQLITE_OK) return;
    if (const QString notALibrary = whyNotALibrary(request_.sqliteExtension); !notALibrary.isEmpty())
        throw extensionFailure(QStringLiteral("no es una extensión que se pueda cargar: no es una biblioteca (%1)")
                                   .arg(notALibrary));
    throw extensionFailure(QStringLiteral("no es una extensión que se pueda cargar (%1)").arg(why));
}

// The tables would refuse every statement that compares their texts.
void OdbcEngine::requireCollation() {
    try {
        size_t none = 0;
        runStatement(QStringLiteral("SELECT 'a' = 'A ' COLLATE QZTEXT"), {}, none, true);
    } catch (const EngineFailure& failure) {
        close();
        EngineFailure told = extensionFailure(
            QStringLiteral("no da la intercalación QZTEXT de las tablas (%1)")
                .arg(failure.errors.empty() ? QString() : failure.errors.front().Description()));
        told.errors.insert(told.errors.end(), failure.errors.begin(), failure.errors.end());
        throw told;
    }
}

std::unique_ptr<Handle> OdbcEngine::newStatement() {
    auto st = std::make_unique<Handle>(SQL_HANDLE_STMT);
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc_.handle, &st->handle))) fail(SQL_HANDLE_DBC, dbc_.handle);
    SQLSetStmtAttrW(st->handle, SQL_ATTR_QUERY_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(0, commandTimeout_))), 0);
    return st;
}

void OdbcEngine::bindParameters(SQLHSTMT st, std::vector<BoundValue>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        BoundValue& b = values[i];
        const SQLLEN bufferLength = b.cType == SQL_C_WCHAR ? static_cast<SQLLEN>(b.text.size() * 2 + 2) : 0;
        const SQLRETURN rc = SQLBindParameter(st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType,
                                              b.columnSize, b.digits, b.buffer(), bufferLength, &b.indicator);
        if (!succeeded(rc)) fail(SQL_HANDLE_STMT, st);
    }
}

ExecOutcome OdbcEngine::runDirect(const QString& text, const std::vector<Variant>& parameters) {
    auto st = newStatement();
    std::vector<BoundValue> values;
    for (const Variant& v : parameters) values.push_back(boundValue(v, false));
    bindParameters(st->handle, values);
    QString sql = text;
    ExecOutcome outcome;
    const SQLRETURN rc = SQLExecDirectW(st->handle, wideMutable(sql), static_cast<SQLINTEGER>(sql.size()));
    drainResults(st->handle, rc, outcome, true);
    return outcome;
}

// Walks every result of a batch, so that an error raised by a later
// statement is never missed.
void OdbcEngine::drainResults(SQLHSTMT st, SQLRETURN rc, ExecOutcome& outcome, bool wantRows,
                              const QString& statement) {
    std::vector<Error> errors;
    const auto collectErrors = [&] {
        // The statement names the verb in a refused row's wording, as on the embedded engine.
        for (Error& e : errorsOf(readDiagnostics(SQL_HANDLE_STMT, st), false, statement)) errors.push_back(std::move(e));
    };
    for (int guard = 0; guard < 100000; ++guard) {
        if (rc == SQL_ERROR) {
            collectErrors();
        } else if (succeeded(rc)) {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(st, &columns);
            if (columns > 0) {
                if (wantRows && !outcome.rows) {
                    try {
                        outcome.rows = fetchAll(st, statement);
                    } catch (const EngineFailure& f) {
                        errors.insert(errors.end(), f.errors.begin(), f.errors.end());
                    }
                }
            } else {
                SQLLEN count = 0;
                if (succeeded(SQLRowCount(st, &count)) && count > 0) outcome.recordsAffected += static_cast<long>(count);
            }
        } else if (rc != SQL_NO_DATA) {
            break;
        }
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA || rc == SQL_INVALID_HANDLE) break;
        if (rc == SQL_ERROR && !errors.empty() && errors.back().NativeError() == kNativeLostConnection) {
            collectErrors();
            break;
        }
    }
    if (!errors.empty()) throw EngineFailure{std::move(errors)};
}

// On SQLite's driver a column read from a table carries its declared type;
// an expression (no base table) carries only the driver's guess from its
// first value, so it is typed as the embedded engine types it: a sum of
// money is money, and the rest by what the values hold (TypeExpressionColumns).
// `reading` says how each column's values are read.
ColumnList OdbcEngine::describe(SQLHSTMT st, const QString& statement, std::vector<ValueKind>& reading) {
    SQLSMALLINT count = 0;
    SQLNumResultCols(st, &count);
    ColumnList cols;
    reading.clear();
    bool anyExpression = false;
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColW(st, c, name, 256, &nameLength, &sqlType, &size, &digits, &nullable);
        auto attribute = [&](SQLUSMALLINT field) {
            SQLWCHAR text[256];
            SQLSMALLINT length = 0;
            if (!succeeded(SQLColAttributeW(st, c, field, text, sizeof(text), &length, nullptr))) return QString();
            return fromWide(text, std::min<qsizetype>(length / 2, 255));
        };
        ColumnInfo info;
        info.name = fromWide(name, std::min<qsizetype>(nameLength, 255));
        const QString typeName = attribute(SQL_DESC_TYPE_NAME);
        info.baseTable = attribute(SQL_DESC_BASE_TABLE_NAME);
        info.baseColumn = attribute(SQL_DESC_BASE_COLUMN_NAME);
        if (!sqliteDialect()) {
            info.type = ColumnTypeFromOdbc(sqlType, static_cast<long long>(size), typeName);
            reading.push_back(info.type.kind);
        } else if (const std::optional<ColumnType> type =
                       info.baseTable.isEmpty() ? std::nullopt
                                                : tableColumnType(c, info.name, typeName, size, statement)) {
            info.type = *type;
            reading.push_back(info.type.kind);
        } else {
            anyExpression = true;
            info.type = ColumnType{adVarChar, 8000, ValueKind::Unknown};
            const bool number = sqlType == SQL_INTEGER || sqlType == SQL_BIGINT || sqlType == SQL_SMALLINT ||
                                sqlType == SQL_TINYINT || sqlType == SQL_DOUBLE || sqlType == SQL_FLOAT ||
                                sqlType == SQL_REAL || sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL;
            reading.push_back(number ? ValueKind::Unknown : ValueKind::String);
        }
        cols.push_back(info);
    }
    if (anyExpression && !statement.isEmpty()) {
        const auto find = [&] {
            return AggregateArgumentTypes([this](const QString& probe) { return declaredTypeOf(probe); }, statement,
                                          static_cast<int>(cols.size()));
        };
        for (const qsizetype c : moneyAggregates_.Type(statement, cols, find))
            reading[static_cast<size_t>(c)] = ValueKind::Currency;
    }
    return cols;
}

// A table's column typed as the embedded engine types it, from the type its
// table declares ("VARCHAR(50)"): the driver names the type without its
// size ("VARCHAR"), which would make every text one character wide. The
// statement, prepared again (not run) on the driver's connection, tells
// the table and column each result column comes from, through aliases,
// views and subqueries, and is kept; the type is asked of the table's
// definition each time, as the statement that just ran left it. The
// driver's column size serves when the origin cannot be told.
std::optional<ColumnType> OdbcEngine::tableColumnType(SQLUSMALLINT column, const QString& name, const QString& typeName,
                                                      SQLULEN driverSize, const QString& statement) {
    std::optional<ColumnType> type = ColumnTypeFromDeclared(typeName);
    const bool sizedText = type && (type->adoType == adChar || type->adoType == adVarChar ||
                                    type->adoType == adWChar || type->adoType == adVarWChar);
    if (!sizedText || typeName.contains(u'(')) return type;
    bool fresh = false;
    const auto declaredAt = [&](bool anew) -> std::optional<ColumnType> {
        const std::vector<ColumnOrigin> origins = originsOf(statement, anew, fresh);
        if (column > origins.size() || origins[column - 1].name != name) return std::nullopt;
        const ColumnOrigin& origin = origins[column - 1];
        const char* declared = nullptr;
        if (origin.table.isEmpty() ||
            sqlite3_table_column_metadata(driverDb_, origin.database.constData(), origin.table.constData(),
                                          origin.column.constData(), &declared, nullptr, nullptr, nullptr,
                                          nullptr) != SQLITE_OK)
            return std::nullopt;
        return ColumnTypeFromDeclared(QString::fromUtf8(declared));
    };
    std::optional<ColumnType> read = declaredAt(false);
    if (!read && !fresh) read = declaredAt(true);
    if (read) return read;
    if (driverSize > 0 && driverSize < static_cast<SQLULEN>(std::numeric_limits<int>::max()))
        type->definedSize = static_cast<int>(driverSize);
    return type;
}

// Where each result column of the statement comes from; nothing when it
// does not prepare. Kept by statement unless asked `anew`; `fresh` tells
// whether it was read now.
std::vector<OdbcEngine::ColumnOrigin> OdbcEngine::originsOf(const QString& statement, bool anew, bool& fresh) {
    fresh = false;
    if (!anew) {
        if (const auto kept = origins_.constFind(statement); kept != origins_.cend()) return *kept;
    }
    fresh = true;
    std::vector<ColumnOrigin> origins;
    const QByteArray text = statement.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (!driverDb_ || text.isEmpty() ||
        sqlite3_prepare_v2(driverDb_, text.constData(), static_cast<int>(text.size()), &prepared, nullptr) != SQLITE_OK)
        return origins;
    const auto bytes = [](const char* name) { return name ? QByteArray(name) : QByteArray(); };
    for (int c = 0; c < sqlite3_column_count(prepared); ++c)
        origins.push_back({QString::fromUtf8(sqlite3_column_name(prepared, c)),
                           bytes(sqlite3_column_database_name(prepared, c)), bytes(sqlite3_column_table_name(prepared, c)),
                           bytes(sqlite3_column_origin_name(prepared, c))});
    sqlite3_finalize(prepared);
    if (origins_.size() >= kMaxKeptOrigins && !origins_.contains(statement)) origins_.clear();
    origins_.insert(statement, origins);
    return origins;
}

// The declared type of the one column of a probe, as the driver reads it
// from the table's definition; empty when the probe fails.
QString OdbcEngine::declaredTypeOf(const QString& probeSelect) {
    auto st = newStatement();
    QString sql = probeSelect + QStringLiteral(" LIMIT 0");
    if (!succeeded(SQLExecDirectW(st->handle, wideMutable(sql), static_cast<SQLINTEGER>(sql.size())))) return {};
    SQLWCHAR text[256];
    SQLSMALLINT length = 0;
    if (!succeeded(SQLColAttributeW(st->handle, 1, SQL_DESC_TYPE_NAME, text, sizeof(text), &length, nullptr))) return {};
    return fromWide(text, std::min<qsizetype>(length / 2, 255));
}

QString OdbcEngine::readText(SQLHSTMT st, SQLUSMALLINT col, bool& isNull) {
    QString result;
    isNull = false;
    SQLWCHAR buffer[2048];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, col, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
        if (rc == SQL_NO_DATA) break;
        if (!succeeded(rc)) fail(SQL_HANDLE_STMT, st);
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            return {};
        }
        const qsizetype room = static_cast<qsizetype>(sizeof(buffer) / sizeof(SQLWCHAR)) - 1;
        const qsizetype got = (indicator == SQL_NO_TOTAL || indicator / 2 > room) ? room : indicator / 2;
        result += fromWide(buffer, got);
        if (rc == SQL_SUCCESS) break;
    }
    return result;
}

Variant OdbcEngine::readValue(SQLHSTMT st, SQLUSMALLINT col, ValueKind kind) {
    SQLLEN indicator = 0;
    if (!sqliteDialect()) {
        if (kind == ValueKind::Integer || kind == ValueKind::Long || kind == ValueKind::Boolean) {
            long long v = 0;
            if (!succeeded(SQLGetData(st, col, SQL_C_SBIGINT, &v, 0, &indicator))) fail(SQL_HANDLE_STMT, st);
            return indicator == SQL_NULL_DATA ? Variant::Null() : VariantFromInteger(v, kind);
        }
        if (kind == ValueKind::Double) {
            double v = 0;
            if (!succeeded(SQLGetData(st, col, SQL_C_DOUBLE, &v, 0, &indicator))) fail(SQL_HANDLE_STMT, st);
            return indicator == SQL_NULL_DATA ? Variant::Null() : Variant(v);
        }
        if (kind == ValueKind::Date) {
            SQL_TIMESTAMP_STRUCT t{};
            if (!succeeded(SQLGetData(st, col, SQL_C_TYPE_TIMESTAMP, &t, sizeof(t), &indicator)))
                fail(SQL_HANDLE_STMT, st);
            if (indicator == SQL_NULL_DATA) return Variant::Null();
            return Variant(QDateTime(QDate(t.year, t.month, t.day),
                                     QTime(t.hour, t.minute, t.second, static_cast<int>(t.fraction / 1000000))));
        }
    }
    bool isNull = false;
    const QString text = readText(st, col, isNull);
    if (isNull) return Variant::Null();
    if (kind == ValueKind::Unknown) {
        // SQLite's expression columns carry no type: read the value's own.
        bool ok = false;
        const long long integer = text.toLongLong(&ok);
        if (ok) return VariantFromInteger(integer, ValueKind::Long);
        const double real = text.toDouble(&ok);
        if (ok) return Variant(real);
    }
    return VariantFromText(text, kind);
}

RowSet OdbcEngine::fetchAll(SQLHSTMT st, const QString& statement) {
    RowSet set;
    std::vector<ValueKind> reading;
    set.columns = describe(st, statement, reading);
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA) break;
        if (!succeeded(rc)) fail(SQL_HANDLE_STMT, st);
        std::vector<Variant> row;
        for (qsizetype c = 0; c < set.columns.size(); ++c)
            row.push_back(readValue(st, static_cast<SQLUSMALLINT>(c + 1), reading[static_cast<size_t>(c)]));
        set.rows.push_back(std::move(row));
    }
    if (sqliteDialect()) {
        TypeExpressionColumns(set);
        return set;
    }
    for (qsizetype c = 0; c < set.columns.size(); ++c) {
        ColumnInfo& col = set.columns[c];
        if (col.type.kind != ValueKind::Unknown) continue;
        ValueKind seen = ValueKind::Unknown;
        for (const auto& row : set.rows) {
            const VarType t = row[c].type();
            const ValueKind k = t == VarType::Long ? ValueKind::Long : t == VarType::Double ? ValueKind::Double
                              : t == VarType::Date ? ValueKind::Date : t == VarType::String ? ValueKind::String
                                                                                            : ValueKind::Unknown;
            if (k == ValueKind::Unknown) continue;
            if (seen == ValueKind::Unknown || seen == ValueKind::Long) seen = k;
            else if (seen != k && !(seen == ValueKind::Double && k == ValueKind::Long)) seen = ValueKind::String;
        }
        col.type = ColumnTypeFromValues(seen);
    }
    return set;
}

// The SQLite driver gives up on another process's lock after the time-out
// its connection string names (kept short) and never after the command
// time-out, which changes while the connection is open: the statement is
// tried again until the command time-out is over (none for 0), as the
// embedded engine waits, and the process's lock-wait watcher is told between
// the tries. A try the driver gave up before its own wait was over waited
// for nothing, and the next comes after a pause. A statement refused for a
// lock changed nothing.
StatementOutcome OdbcEngine::runStatement(const QString& statement, const std::vector<Variant>& parameters,
                                          size_t& nextParameter, bool wantRows) {
    refuseLoadingLibraries(statement);
    QElapsedTimer waiting;
    waiting.start();
    const qint64 limitMs = LockWaitLimitMs(commandTimeout_);
    LockWaitWatcher* told = nullptr;
    const auto waitOver = qScopeGuard([&] {
        if (told) told->WaitOver();
    });
    const size_t firstParameter = nextParameter;
    for (int tries = 0;; ++tries) {
        QElapsedTimer thisTry;
        thisTry.start();
        try {
            return runStatementOnce(statement, parameters, nextParameter, wantRows);
        } catch (const EngineFailure& failure) {
            if (guard_ && guard_->refusedTheCommit()) failChangedFile();
            failIfTheFileChanged();
            if (!waitedForAnotherProgram(failure) || (limitMs >= 0 && waiting.elapsed() >= limitMs)) throw;
            if (thisTry.elapsed() < kSqliteDriverLockWaitMs) {
                qint64 pause = LockWaitPauseMs(tries);
                if (limitMs >= 0) pause = std::min(pause, limitMs - waiting.elapsed());
                std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(pause, 0)));
            }
            nextParameter = firstParameter;
            if (LockWaitWatcher* watcher = CurrentLockWaitWatcher()) {
                told = watcher;
                watcher->Waiting(waiting.elapsed());
            }
        }
    }
}

// The driver enables loading extensions to load the program's own, and would
// then load any library a statement names; the embedded engine never lets
// SQL load one.
void OdbcEngine::refuseLoadingLibraries(const QString& statement) const {
    if (!sql::CallsLoadExtension(statement)) return;
    constexpr int32_t kNativePermissionDenied = 229;
    const QString state = QStringLiteral("42000");
    throw EngineFailure{{Error(AdoNumberFor(state, kNativePermissionDenied),
                               QStringLiteral("El programa no permite que una sentencia cargue bibliotecas "
                                              "(load_extension): la sentencia no se ejecutó."),
                               request_.sourceName, state, kNativePermissionDenied)}};
}

// Refused because another program holds the database's lock: the driver
// reports SQLite's "busy". A table another connection of this process locks
// (shared cache) and a failed locking protocol are reported at once, without
// a wait, and another try would fail the same way.
bool OdbcEngine::waitedForAnotherProgram(const EngineFailure& failure) const {
    return !failure.errors.empty() && failure.errors.front().NativeError() == kNativeLockTimeout &&
           (failedSqliteCode_ & 0xff) == SQLITE_BUSY;
}

// A commit the file's guard refused became SQLite's own rollback; a
// connection that let go of its file, deleted or replaced, is closed.
void OdbcEngine::failChangedFile() {
    const Error error = guard_->refusedCommitError(commandTimeout_, request_.sourceName);
    if (guard_->letGoOfItsFile()) disconnect();
    throw EngineFailure{{error}};
}

// The guard, if any, has let go of the driver's connection first: the
// driver closes it (or, pooled, keeps it).
void OdbcEngine::disconnect() {
    driverDb_ = nullptr;
    SQLDisconnect(dbc_.handle);
    connected_ = false;
}

// This road keeps no plans, so it does not hear of a schema change as the
// embedded engine does: what it found of the schema is forgotten after a
// statement of its own that may have changed it.
bool mayChangeSchema(const QString& statement) {
    const QStringView text = QStringView(statement).trimmed();
    for (const char* verb : {"CREATE", "DROP", "ALTER"})
        if (text.startsWith(QLatin1String(verb), Qt::CaseInsensitive)) return true;
    return false;
}

StatementOutcome OdbcEngine::runStatementOnce(const QString& statement, const std::vector<Variant>& parameters,
                                              size_t& nextParameter, bool wantRows) {
    requireOpen();
    if (guard_) guard_->forgetRefusal();
    auto st = newStatement();
    QString sql = statement;
    if (!succeeded(SQLPrepareW(st->handle, wideMutable(sql), static_cast<SQLINTEGER>(sql.size()))))
        fail(SQL_HANDLE_STMT, st->handle);
    SQLSMALLINT wanted = 0;
    SQLNumParams(st->handle, &wanted);
    std::vector<BoundValue> values;
    for (SQLSMALLINT i = 0; i < wanted; ++i) {
        if (nextParameter >= parameters.size()) throw EngineFailure{{MissingParameterError(request_.sourceName)}};
        values.push_back(boundValue(parameters[nextParameter++], true));
    }
    bindParameters(st->handle, values);
    ExecOutcome outcome;
    drainResults(st->handle, SQLExecute(st->handle), outcome, wantRows, statement);
    if (mayChangeSchema(statement)) {
        moneyAggregates_.Forget();
        origins_.clear();
    }
    return StatementOutcome{std::move(outcome.rows), outcome.recordsAffected};
}

void OdbcEngine::beginTrans() {
    requireOpen();
    if (sqliteDialect()) {
        runner_.begin();
        return;
    }
    if (!succeeded(SQLSetConnectAttrW(dbc_.handle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        fail(SQL_HANDLE_DBC, dbc_.handle);
    apiTransaction_ = true;
}

void OdbcEngine::endTransaction(SQLSMALLINT completion) {
    requireOpen();
    if (sqliteDialect()) {
        completion == SQL_COMMIT ? runner_.commit() : runner_.rollback();
        return;
    }
    if (!apiTransaction_)
        throw EngineFailure{{Error(kErrNoTransaction, AdoErrorDescription(kErrNoTransaction), request_.sourceName,
                                   QStringLiteral("25000"), 0)}};
    apiTransaction_ = false;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_.handle, completion);
    SQLSetConnectAttrW(dbc_.handle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (!succeeded(rc)) fail(SQL_HANDLE_DBC, dbc_.handle);
}

RowSet OdbcEngine::tables() {
    requireOpen();
    auto st = newStatement();
    QString types = QStringLiteral("TABLE,VIEW");
    if (!succeeded(SQLTablesW(st->handle, nullptr, 0, nullptr, 0, nullptr, 0, wideMutable(types),
                              static_cast<SQLSMALLINT>(types.size()))))
        fail(SQL_HANDLE_STMT, st->handle);
    RowSet raw = fetchAll(st->handle);
    RowSet out;
    out.columns = SchemaTablesLayout();
    for (auto& row : raw.rows) out.rows.push_back({row[0], row[1], row[2], row[3]});
    return out;
}

RowSet OdbcEngine::columns(const QString& table) {
    requireOpen();
    auto st = newStatement();
    QString name = table;
    const SQLRETURN rc = SQLColumnsW(st->handle, nullptr, 0, nullptr, 0, table.isEmpty() ? nullptr : wideMutable(name),
                                     table.isEmpty() ? 0 : static_cast<SQLSMALLINT>(name.size()), nullptr, 0);
    if (!succeeded(rc)) fail(SQL_HANDLE_STMT, st->handle);
    RowSet raw = fetchAll(st->handle);
    RowSet out;
    out.columns = SchemaColumnsLayout();
    for (auto& row : raw.rows) {
        const QString typeName = CStr(row[5]);
        std::optional<ColumnType> declared = ColumnTypeFromDeclared(typeName);
        const ColumnType type = sqliteDialect() && declared
                                    ? *declared
                                    : ColumnTypeFromOdbc(CLng(row[4]), row[6].isNull() ? 0 : CLng(row[6]), typeName);
        const bool isText = type.kind == ValueKind::String;
        out.rows.push_back({row[0], row[1], row[2], row[3], row.size() > 16 ? row[16] : Variant::Null(),
                            Variant(!row[10].isNull() && CLng(row[10]) != SQL_NO_NULLS),
                            Variant(static_cast<int16_t>(type.adoType)),
                            isText ? Variant(static_cast<int32_t>(type.definedSize)) : Variant::Null()});
    }
    return out;
}

QStringList OdbcEngine::keyColumns(const QString& table) {
    requireOpen();
    QStringList keys;
    QString name = table;
    {
        auto st = newStatement();
        if (succeeded(SQLPrimaryKeysW(st->handle, nullptr, 0, nullptr, 0, wideMutable(name),
                                      static_cast<SQLSMALLINT>(name.size())))) {
            for (const auto& row : fetchAll(st->handle).rows) keys << CStr(row[3]);
        }
    }
    if (!keys.isEmpty()) return keys;
    auto st = newStatement();
    if (!succeeded(SQLStatisticsW(st->handle, nullptr, 0, nullptr, 0, wideMutable(name),
                                  static_cast<SQLSMALLINT>(name.size()), SQL_INDEX_UNIQUE, SQL_QUICK)))
        return keys;
    QString index;
    for (const auto& row : fetchAll(st->handle).rows) {
        if (row[6].isNull() || CLng(row[6]) == SQL_TABLE_STAT || row[8].isNull()) continue;
        const QString rowIndex = CStr(row[5]);
        if (!index.isEmpty() && rowIndex != index) break;
        index = rowIndex;
        keys << CStr(row[8]);
    }
    return keys;
}

void OdbcEngine::setCatalog(const QString& name) {
    requireOpen();
    if (request_.dialect == OdbcDialect::SqlServer && name.compare(catalog_, Qt::CaseInsensitive) != 0) {
        QString value = name;
        if (!succeeded(SQLSetConnectAttrW(dbc_.handle, SQL_ATTR_CURRENT_CATALOG, wideMutable(value),
                                          static_cast<SQLINTEGER>(value.size() * 2))))
            fail(SQL_HANDLE_DBC, dbc_.handle);
    }
    catalog_ = name;
}

void OdbcEngine::setIsolationLevel(int adoLevel) {
    if (!connected_ || request_.dialect != OdbcDialect::SqlServer) return;
    SQLULEN level = SQL_TXN_READ_COMMITTED;
    if (adoLevel == adXactReadUncommitted) level = SQL_TXN_READ_UNCOMMITTED;
    else if (adoLevel == adXactRepeatableRead) level = SQL_TXN_REPEATABLE_READ;
    else if (adoLevel == adXactSerializable) level = SQL_TXN_SERIALIZABLE;
    SQLSetConnectAttrW(dbc_.handle, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(level), 0);
}

void OdbcEngine::close() {
    if (!connected_) return;
    if (sqliteDialect() && runner_.inTransaction()) {
        try {
            runner_.rollback();
        } catch (const EngineFailure&) {
        }
    }
    if (apiTransaction_) SQLEndTran(SQL_HANDLE_DBC, dbc_.handle, SQL_ROLLBACK);
    apiTransaction_ = false;
    if (guard_) guard_->closing(commandTimeout_);
    disconnect();
}

OdbcEngineOpener& openerForTest() {
    static OdbcEngineOpener opener;
    return opener;
}

}  // namespace

// The program writes its dates day first, as the suite's workstations do.
QStringList OdbcSessionStatements(OdbcDialect dialect) {
    if (dialect == OdbcDialect::SqlServer) return {QStringLiteral("SET DATEFORMAT dmy")};
    return {};
}

void SetOdbcEngineOpenerForTest(OdbcEngineOpener opener) { openerForTest() = std::move(opener); }

std::unique_ptr<DataEngine> OpenOdbcEngine(const OdbcOpenRequest& request) {
    if (openerForTest()) return openerForTest()(request);
    auto engine = std::make_unique<OdbcEngine>(request);
    engine->connect();
    return engine;
}

}  // namespace qz::ado
