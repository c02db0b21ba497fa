/*
 * Turns provider diagnostics, a SQL state and a native number, into the ADO error numbers and
 * Error entries the program raises. AdoNumberFor and IsLinkFailure classify them; ErrorsFromSqlite
 * maps a SQLite code through the dialect's MapSqliteError, then numbers it with AdoNumberFor.
 * SqliteCodeFromMessage recovers an extended SQLite code from a driver's message before that
 * mapping.
 */
#include "outside/data/sqlite/EngineErrors.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <sqlite3.h>

namespace qz::ado {

namespace {

// Communication failures: SQL Server's own (general network error, connection
// reset or refused, broken pipe) and FreeTDS's (connection failed, read or
// write failed, unexpected end of data).
bool IsCommunicationNative(int32_t native) {
    switch (native) {
    case kNativeLostConnection:
    case 64:
    case 121:
    case 233:
    case 10053:
    case 10054:
    case 10060:
    case 10061:
    case 20002:
    case 20004:
    case 20006:
    case 20009:
    case 20017: return true;
    default: return false;
    }
}

}  // namespace

int32_t AdoNumberFor(const QString& sqlState, int32_t nativeError) {
    // The native number wins over the SQL state: a lost-connection native gives kErrUnspecified
    // whatever state comes with it.
    switch (nativeError) {
    case kNativeDuplicateKey:
    case 2601:
    case kNativeConstraint:
    case kNativeNullNotAllowed:
    case kNativeStatementTerminated: return kErrIntegrityViolation;
    case kNativeLostConnection: return kErrUnspecified;
    case 208: return kErrNoSuchTable;
    case 8152: return kErrTruncation;
    case 1205:
    case 1222: return kErrTimeout;
    default: break;
    }
    if (sqlState.startsWith(u"08")) return kErrUnspecified;
    if (sqlState.startsWith(u"23")) return kErrIntegrityViolation;
    if (sqlState == u"42S02") return kErrNoSuchTable;
    // 22001 is tested before the 22 prefix, or it would fall to kErrConversion.
    if (sqlState == u"22001") return kErrTruncation;
    if (sqlState.startsWith(u"22")) return kErrConversion;
    if (sqlState == u"40001" || sqlState == u"HYT00" || sqlState == u"HYT01") return kErrTimeout;
    if (sqlState == u"28000") return kErrLoginFailed;
    // Any state matched by none of these, an empty one included, gives kErrCommandText.
    return kErrCommandText;
}

bool IsLinkFailure(const QString& sqlState, int32_t nativeError, bool connecting) {
    if (sqlState.startsWith(u"08")) return true;
    if (connecting && (sqlState == u"HYT00" || sqlState == u"HYT01")) return true;
    // A communication native counts only when the state is not of class 23 or 42, so an integrity
    // or syntax error carrying such a number is not taken for a lost link; a time-out counts only
    // while connecting.
    return IsCommunicationNative(nativeError) && !sqlState.startsWith(u"23") && !sqlState.startsWith(u"42");
}

std::vector<Error> ErrorsFromSqlite(int extendedCode, const QString& message, const QString& source,
                                    const QString& statement, const QString& databaseFile) {
    const sql::MappedError mapped = sql::MapSqliteError(extendedCode, message, statement, databaseFile);
    const int32_t number = AdoNumberFor(mapped.sqlState, mapped.nativeError);
    std::vector<Error> errors{Error(number, mapped.description, source, mapped.sqlState, mapped.nativeError)};
    // The second entry takes the first's ADO number and source, with state 01000 and
    // kNativeStatementTerminated.
    if (mapped.nativeError == kNativeDuplicateKey || mapped.nativeError == kNativeConstraint ||
        mapped.nativeError == kNativeNullNotAllowed)
        errors.emplace_back(number, QStringLiteral("Se terminó la instrucción."), source,
                            QStringLiteral("01000"), kNativeStatementTerminated);
    return errors;
}

Error ClosedConnectionError(const QString& source) {
    // No SQL state and native 0, with ADO's own description.
    return Error(adErrInvalidConnection, AdoErrorDescription(adErrInvalidConnection), source, QString(), 0);
}

Error MissingParameterError(const QString& source) {
    return Error(kErrMissingParameter,
                 QStringLiteral("No se han especificado valores para algunos de los parámetros requeridos."), source,
                 QStringLiteral("07002"), 0);
}

int SqliteCodeFromMessage(int primaryCode, const QString& message) {
    // Codes other than SQLITE_CONSTRAINT pass through unchanged.
    if (primaryCode != SQLITE_CONSTRAINT) return primaryCode;
    // Phrases are matched case-insensitively in this order, the first found winning; a message
    // with none keeps the primary code.
    if (message.contains(QStringLiteral("UNIQUE constraint"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_UNIQUE;
    if (message.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_PRIMARYKEY;
    if (message.contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_FOREIGNKEY;
    if (message.contains(QStringLiteral("NOT NULL"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_NOTNULL;
    if (message.contains(QStringLiteral("CHECK constraint"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_CHECK;
    return primaryCode;
}

}  // namespace qz::ado
