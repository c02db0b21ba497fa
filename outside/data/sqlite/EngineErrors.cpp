#include "outside/data/sqlite/EngineErrors.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <sqlite3.h>

namespace qz::ado {

int32_t AdoNumberFor(const QString& sqlState, int32_t nativeError) {
    switch (nativeError) {
    case kNativeDuplicateKey:
    case 2601:
    case kNativeConstraint:
    case kNativeNullNotAllowed:
    case kNativeStatementTerminated: return kErrIntegrityViolation;
    case kNativeLostConnection: return kErrUnspecified;
    case 208: return kErrNoSuchTable;
    case 8152: return kErrTruncation;
    default: break;
    }
    if (sqlState.startsWith(u"23")) return kErrIntegrityViolation;
    if (sqlState.startsWith(u"08")) return kErrUnspecified;
    if (sqlState == u"42S02") return kErrNoSuchTable;
    if (sqlState == u"22001") return kErrTruncation;
    if (sqlState == u"HYT00" || sqlState == u"HYT01") return kErrTimeout;
    if (sqlState == u"28000") return kErrLoginFailed;
    if (sqlState.startsWith(u"42") || sqlState.startsWith(u"37")) return kErrCommandText;
    return kErrUnspecified;
}

std::vector<Error> ErrorsFromSqlite(int extendedCode, const QString& message, const QString& source,
                                    const QString& statement) {
    const sql::MappedError mapped = sql::MapSqliteError(extendedCode, message, statement);
    QString sqlState = mapped.sqlState;
    int32_t number = AdoNumberFor(sqlState, mapped.nativeError);
    if (number == kErrUnspecified && (extendedCode & 0xff) == SQLITE_ERROR) {
        // Prepare-time failures: a misspelt name or a syntax error in the text.
        number = message.startsWith(u"no such table") ? kErrNoSuchTable : kErrCommandText;
        if (sqlState == u"HY000") sqlState = number == kErrNoSuchTable ? QStringLiteral("42S02") : QStringLiteral("42000");
    }
    std::vector<Error> errors{Error(number, mapped.description, source, sqlState, mapped.nativeError)};
    if (mapped.nativeError == kNativeDuplicateKey || mapped.nativeError == kNativeConstraint ||
        mapped.nativeError == kNativeNullNotAllowed)
        errors.emplace_back(number, QStringLiteral("The statement has been terminated."), source,
                            QStringLiteral("01000"), kNativeStatementTerminated);
    return errors;
}

Error ClosedConnectionError(const QString& source) {
    return Error(adErrInvalidConnection, AdoErrorDescription(adErrInvalidConnection), source, QString(), 0);
}

Error MissingParameterError(const QString& source) {
    return Error(kErrMissingParameter, QStringLiteral("No value given for one or more required parameters."), source,
                 QStringLiteral("07002"), 0);
}

int SqliteCodeFromMessage(int primaryCode, const QString& message) {
    if (primaryCode != SQLITE_CONSTRAINT) return primaryCode;
    if (message.contains(QStringLiteral("UNIQUE constraint"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_UNIQUE;
    if (message.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_PRIMARYKEY;
    if (message.contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_FOREIGNKEY;
    if (message.contains(QStringLiteral("NOT NULL"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_NOTNULL;
    if (message.contains(QStringLiteral("CHECK constraint"), Qt::CaseInsensitive)) return SQLITE_CONSTRAINT_CHECK;
    return primaryCode;
}

}  // namespace qz::ado
