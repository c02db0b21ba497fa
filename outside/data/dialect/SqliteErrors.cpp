#include "outside/data/dialect/SqliteDialect.h"

#include "outside/data/dialect/SqlTokenizer.h"

#include <sqlite3.h>

namespace qz::sql {

namespace {

enum class Violation { None, PrimaryKey, Unique, ForeignKey, Check, NotNull };

constexpr int kLinkNative = 11;      // SQL Server's "general network error"
constexpr int kDamagedNative = 824;  // SQL Server's "logical consistency-based I/O error"

// By extended code on the C API; by message on the SQLite ODBC driver, which
// reports every constraint failure as the plain code 19.
Violation Classify(int code, const QString& message) {
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY: return Violation::PrimaryKey;
    case SQLITE_CONSTRAINT_UNIQUE: return Violation::Unique;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return Violation::ForeignKey;
    case SQLITE_CONSTRAINT_CHECK: return Violation::Check;
    case SQLITE_CONSTRAINT_NOTNULL: return Violation::NotNull;
    default: break;
    }
    if ((code & 0xff) != SQLITE_CONSTRAINT) return Violation::None;
    const auto has = [&](const char* words) { return message.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (has("UNIQUE constraint") || has("is not unique") || has("must be unique")) return Violation::PrimaryKey;
    if (has("FOREIGN KEY")) return Violation::ForeignKey;
    if (has("CHECK constraint")) return Violation::Check;
    if (has("NOT NULL")) return Violation::NotNull;
    return Violation::None;
}

// "UNIQUE constraint failed: T.a, T.b" -> "T.a, T.b"
QString Detail(const QString& message) {
    const qsizetype colon = message.indexOf(QLatin1String("failed:"));
    return colon < 0 ? QString() : message.mid(colon + 7).trimmed();
}

QString TableOf(const QString& detail) {
    const qsizetype dot = detail.indexOf(u'.');
    return dot < 0 ? detail : detail.left(dot);
}

QString Verb(const QString& statement) {
    const QString verb = LeadingKeyword(statement);
    return verb == "UPDATE" || verb == "DELETE" || verb == "MERGE" ? verb : QStringLiteral("INSERT");
}

QString DuplicateKey(Violation v, const QString& table) {
    const bool primary = v == Violation::PrimaryKey;
    return QStringLiteral("Violation of %1 constraint '%2%3'. Cannot insert duplicate key in object 'dbo.%3'.")
        .arg(primary ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"),
             primary ? QStringLiteral("PK_") : QStringLiteral("UQ_"), table);
}

QString LostFile(const QString& file, const QString& message) {
    return QStringLiteral("Se perdió el acceso al archivo de la base de datos \"%1\" (%2).").arg(file, message);
}

// What a cashier reads when another program kept the database busy for
// longer than the command time-out.
QString Locked(const QString& file, const QString& message) {
    return QStringLiteral("La base de datos \"%1\" está bloqueada por otro usuario o programa que está grabando, y no "
                          "se liberó dentro del tiempo de espera: no se grabó nada. Intente nuevamente en unos "
                          "instantes (%2).")
        .arg(file, message);
}

// The engine's own words ("database or disk is full") say neither which
// file nor that the transaction was undone.
QString DiskFull(const QString& file, const QString& message) {
    return QStringLiteral("No hay espacio libre en el disco de la base de datos \"%1\": no se grabó nada. Libere "
                          "espacio en ese disco e intente nuevamente (%2).")
        .arg(file, message);
}

// The SQL Server number and state of a failure that is not a refused row.
// SQLite's own codes never travel as natives: several of them (11 above all,
// SQL Server's "general network error") mean something else there.
MappedError Other(int code, const QString& message, const QString& databaseFile) {
    const QString file = databaseFile.isEmpty() ? QStringLiteral("?") : databaseFile;
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        if (code == SQLITE_IOERR_NOMEM) return {701, QStringLiteral("HY001"), message};
        return {kLinkNative, QStringLiteral("08S01"), LostFile(file, message)};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return {kDamagedNative, QStringLiteral("HY000"),
                QStringLiteral("El archivo de la base de datos \"%1\" está dañado o no es una base de datos (%2).")
                    .arg(file, message)};
    case SQLITE_READONLY:
        // The file was moved or replaced under the open connection: the one at its path is another.
        if (code == SQLITE_READONLY_DBMOVED) return {kLinkNative, QStringLiteral("08S01"), LostFile(file, message)};
        return {3906, QStringLiteral("25000"), message};
    case SQLITE_BUSY:
        if (code == SQLITE_BUSY_SNAPSHOT) return {1205, QStringLiteral("40001"), message};
        return {1222, QStringLiteral("HYT00"), Locked(file, message)};
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL: return {1222, QStringLiteral("HYT00"), Locked(file, message)};
    case SQLITE_TOOBIG:
    case SQLITE_RANGE: return {0, QStringLiteral("22003"), message};
    case SQLITE_MISMATCH: return {0, QStringLiteral("22018"), message};
    case SQLITE_FULL: return {1105, QStringLiteral("HY000"), DiskFull(file, message)};
    case SQLITE_NOMEM: return {701, QStringLiteral("HY001"), message};
    case SQLITE_PERM:
    case SQLITE_AUTH: return {229, QStringLiteral("42000"), message};
    case SQLITE_CONSTRAINT:
        // A trigger's RAISE(ABORT, ...) is what a server trigger's RAISERROR is.
        return {code == SQLITE_CONSTRAINT_TRIGGER ? 50000 : 0, QStringLiteral("23000"), message};
    case SQLITE_ERROR: {
        // Mostly the text itself: a misspelt name or a syntax error.
        const auto has = [&](const char* words) { return message.contains(QLatin1String(words), Qt::CaseInsensitive); };
        if (has("no such table")) return {208, QStringLiteral("42S02"), message};
        if (has("no such column")) return {207, QStringLiteral("42S22"), message};
        if (has("syntax error") || has("incomplete input") || has("unrecognized token"))
            return {102, QStringLiteral("42000"), message};
        return {0, QStringLiteral("42000"), message};
    }
    default: return {0, QStringLiteral("HY000"), message};
    }
}

}  // namespace

MappedError MapSqliteError(int extendedCode, const QString& message, const QString& statement,
                           const QString& databaseFile) {
    const Violation v = Classify(extendedCode, message);
    const QString detail = Detail(message);
    const QString state = QStringLiteral("23000");
    switch (v) {
    case Violation::PrimaryKey:
    case Violation::Unique:
        return {2627, state, DuplicateKey(v, TableOf(detail))};
    case Violation::ForeignKey: {
        const QString verb = Verb(statement);
        const QString kind = verb == "DELETE" ? QStringLiteral("REFERENCE") : QStringLiteral("FOREIGN KEY");
        return {547, state, QStringLiteral("The %1 statement conflicted with the %2 constraint.").arg(verb, kind)};
    }
    case Violation::Check:
        return {547, state,
                QStringLiteral("The %1 statement conflicted with the CHECK constraint \"%2\".").arg(Verb(statement), detail)};
    case Violation::NotNull: {
        const qsizetype dot = detail.indexOf(u'.');
        return {515, state,
                QStringLiteral("Cannot insert the value NULL into column '%1', table 'dbo.%2'; "
                               "column does not allow nulls. %3 fails.")
                    .arg(detail.mid(dot + 1), TableOf(detail), Verb(statement))};
    }
    case Violation::None: break;
    }
    return Other(extendedCode, message, databaseFile);
}

}  // namespace qz::sql
