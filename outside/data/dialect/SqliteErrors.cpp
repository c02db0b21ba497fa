#include "outside/data/dialect/SqliteDialect.h"

#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteMessages.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace qz::sql {

namespace {

enum class Violation { None, PrimaryKey, Unique, ForeignKey, Check, NotNull };

constexpr int kLinkNative = 11;      // SQL Server's "general network error"
constexpr int kDamagedNative = 824;  // SQL Server's "logical consistency-based I/O error"

// By extended code on the C API; by message on the SQLite ODBC driver, which
// reports every constraint failure as the plain code 19.
Violation Classify(int code, const QString& words) {
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY: return Violation::PrimaryKey;
    case SQLITE_CONSTRAINT_UNIQUE: return Violation::Unique;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return Violation::ForeignKey;
    case SQLITE_CONSTRAINT_CHECK: return Violation::Check;
    case SQLITE_CONSTRAINT_NOTNULL: return Violation::NotNull;
    default: break;
    }
    if ((code & 0xff) != SQLITE_CONSTRAINT) return Violation::None;
    const auto has = [&](const char* w) { return words.contains(QLatin1String(w), Qt::CaseInsensitive); };
    if (has("UNIQUE constraint") || has("is not unique") || has("must be unique")) return Violation::PrimaryKey;
    if (has("FOREIGN KEY")) return Violation::ForeignKey;
    if (has("CHECK constraint")) return Violation::Check;
    if (has("NOT NULL")) return Violation::NotNull;
    return Violation::None;
}

// "UNIQUE constraint failed: T.a, T.b" -> "T.a, T.b"
QString Detail(const QString& words) {
    const qsizetype colon = words.indexOf(QLatin1String("failed:"));
    return colon < 0 ? QString() : words.mid(colon + 7).trimmed();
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
    return QStringLiteral("Infracción de la restricción %1 '%2%3'. No se puede insertar una clave duplicada en el "
                          "objeto 'dbo.%3'.")
        .arg(primary ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"),
             primary ? QStringLiteral("PK_") : QStringLiteral("UQ_"), table);
}

QString Capitalized(QString clause) {
    if (!clause.isEmpty()) clause[0] = clause[0].toUpper();
    return clause;
}

// What was lost, and what the cashier can look at before trying again.
QString LostFile(const QString& file, int code) {
    return QStringLiteral("Se perdió el acceso al archivo de la base de datos \"%1\" (%2). Compruebe que el archivo "
                          "y su disco estén disponibles, e intente nuevamente.")
        .arg(file, SqliteCodeInSpanish(code));
}

QString Damaged(const QString& file, int code, const QString& words) {
    return QStringLiteral("El archivo de la base de datos \"%1\" está dañado o no es una base de datos (%2).")
        .arg(file, SqliteReasonInSpanish(code, words));
}

// What a cashier reads when another program kept the database busy for
// longer than the command time-out.
QString Locked(const QString& file, int code) {
    const bool plainWait = code == SQLITE_BUSY || code == SQLITE_BUSY_TIMEOUT;
    return QStringLiteral("La base de datos \"%1\" está bloqueada por otro usuario o programa que está grabando, y no "
                          "se liberó dentro del tiempo de espera%2: no se grabó nada. Intente nuevamente en unos "
                          "instantes.")
        .arg(file, plainWait ? QString() : QStringLiteral(" (%1)").arg(SqliteCodeInSpanish(code)));
}

// Another connection of this process holds a table (shared cache, or a
// read still open on the table a statement drops): SQLite fails at once.
QString TableLocked(const QString& file) {
    return QStringLiteral("Una tabla de la base de datos \"%1\" está bloqueada por otra conexión o instrucción de este "
                          "programa: no se grabó nada. Intente nuevamente en unos instantes.")
        .arg(file);
}

QString WriteConflict(const QString& file) {
    return QStringLiteral("Otro usuario o programa grabó en la base de datos \"%1\" mientras esta transacción la "
                          "leía, y la transacción ya no puede grabar.")
        .arg(file);
}

// The engine's own words ("database or disk is full") say neither which
// file nor that the transaction was undone.
QString DiskFull(const QString& file) {
    return QStringLiteral("No hay espacio libre en el disco de la base de datos \"%1\": no se grabó nada. Libere "
                          "espacio en ese disco e intente nuevamente.")
        .arg(file);
}

QString ReadOnly(const QString& file) {
    return QStringLiteral("No se puede escribir en la base de datos \"%1\": el archivo o la carpeta \"%2\" es de "
                          "sólo lectura.")
        .arg(file, QFileInfo(file).absolutePath());
}

const QString& NoMemory() {
    static const QString text = QStringLiteral("No hay suficiente memoria del sistema para ejecutar esta consulta.");
    return text;
}

QString CodeSentence(int code) { return Capitalized(SqliteCodeInSpanish(code)) + u'.'; }

// SQLite's words in Spanish, or else what its code says.
QString Told(const QString& words, int code) { return SqliteTextInSpanish(words).value_or(CodeSentence(code)); }

// A fault of the statement: SQLite's words in Spanish; words it has none for
// stay as the detail of a Spanish sentence.
QString StatementFault(const QString& words, int code) {
    if (words.isEmpty()) return CodeSentence(code);
    return SqliteTextInSpanish(words).value_or(QStringLiteral("Error de la base de datos SQLite: %1").arg(words));
}

// Words the program put in a failure of its own making (a trigger's RAISE,
// the exact money sum's overflow, the engine's account of a read-only file)
// are already the cashier's: only SQLite's are told anew.
QString ProgramsOwn(const QString& words, int code) {
    if (words.isEmpty()) return CodeSentence(code);
    return SqliteTextInSpanish(words).value_or(words);
}

// The SQL Server number and state of a failure that is not a refused row.
// SQLite's own codes never travel as natives: several of them (11 above all,
// SQL Server's "general network error") mean something else there.
MappedError Other(int code, const QString& words, const QString& databaseFile) {
    const QString file = databaseFile.isEmpty() ? QStringLiteral("?") : databaseFile;
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        if (code == SQLITE_IOERR_NOMEM) return {701, QStringLiteral("HY001"), NoMemory()};
        return {kLinkNative, QStringLiteral("08S01"), LostFile(file, code)};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return {kDamagedNative, QStringLiteral("HY000"), Damaged(file, code, words)};
    case SQLITE_READONLY:
        // The file was moved or replaced under the open connection: the one at its path is another.
        if (code == SQLITE_READONLY_DBMOVED) return {kLinkNative, QStringLiteral("08S01"), LostFile(file, code)};
        return {3906, QStringLiteral("25000"),
                words.contains(QLatin1String("readonly database")) ? ReadOnly(file) : ProgramsOwn(words, code)};
    case SQLITE_BUSY:
        if (code == SQLITE_BUSY_SNAPSHOT) return {1205, QStringLiteral("40001"), WriteConflict(file)};
        return {1222, QStringLiteral("HYT00"), Locked(file, code)};
    case SQLITE_LOCKED: return {1222, QStringLiteral("HYT00"), TableLocked(file)};
    case SQLITE_PROTOCOL: return {1222, QStringLiteral("HYT00"), Locked(file, code)};
    case SQLITE_TOOBIG:
        return {0, QStringLiteral("22003"),
                QStringLiteral("Un texto o un valor binario supera el tamaño máximo que admite la base de datos.")};
    case SQLITE_RANGE: return {0, QStringLiteral("22003"), ProgramsOwn(words, code)};
    case SQLITE_MISMATCH:
        return {0, QStringLiteral("22018"), QStringLiteral("El tipo de datos de un valor no es el que la columna admite.")};
    case SQLITE_FULL:
        // The engines tell a file at the system's size limit in words of their own.
        return {1105, QStringLiteral("HY000"),
                words.isEmpty() || words.contains(QLatin1String("disk is full")) ? DiskFull(file) : words};
    case SQLITE_NOMEM: return {701, QStringLiteral("HY001"), NoMemory()};
    case SQLITE_PERM:
        return {229, QStringLiteral("42000"),
                QStringLiteral("Se denegó el permiso de acceso a la base de datos \"%1\".").arg(file)};
    case SQLITE_AUTH:
        return {229, QStringLiteral("42000"), QStringLiteral("Se denegó la autorización para ejecutar la instrucción.")};
    case SQLITE_CONSTRAINT: {
        // A trigger's RAISE(ABORT, ...) is what a server trigger's RAISERROR is; the ODBC
        // driver tells it only by the plain code.
        const bool raised = code == SQLITE_CONSTRAINT_TRIGGER || code == SQLITE_CONSTRAINT;
        return {code == SQLITE_CONSTRAINT_TRIGGER ? 50000 : 0, QStringLiteral("23000"),
                raised ? ProgramsOwn(words, code) : Told(words, code)};
    }
    case SQLITE_ERROR: {
        // Mostly the text itself: a misspelt name or a syntax error.
        const auto has = [&](const char* w) { return words.contains(QLatin1String(w), Qt::CaseInsensitive); };
        const QString told = StatementFault(words, code);
        if (has("no such table")) return {208, QStringLiteral("42S02"), told};
        if (has("no such column")) return {207, QStringLiteral("42S22"), told};
        if (has("syntax error") || has("incomplete input") || has("unrecognized token"))
            return {102, QStringLiteral("42000"), told};
        return {0, QStringLiteral("42000"), told};
    }
    case SQLITE_INTERRUPT:
    case SQLITE_SCHEMA:
    case SQLITE_ABORT:
    case SQLITE_MISUSE:
    case SQLITE_NOLFS:
    case SQLITE_INTERNAL:
        // SQLite's words say no more than its code ("interrupted", "abort due to ROLLBACK").
        return {0, QStringLiteral("HY000"), Told(words, code)};
    default:
        // The ODBC driver's own failures come with codes of its own.
        return {0, QStringLiteral("HY000"), StatementFault(words, code)};
    }
}

}  // namespace

MappedError MapSqliteError(int extendedCode, const QString& message, const QString& statement,
                           const QString& databaseFile) {
    const QString words = SqliteWords(message);
    const Violation v = Classify(extendedCode, words);
    const QString detail = Detail(words);
    const QString state = QStringLiteral("23000");
    switch (v) {
    case Violation::PrimaryKey:
    case Violation::Unique:
        return {2627, state, DuplicateKey(v, TableOf(detail))};
    case Violation::ForeignKey: {
        const QString verb = Verb(statement);
        const QString kind = verb == "DELETE" ? QStringLiteral("REFERENCE") : QStringLiteral("FOREIGN KEY");
        return {547, state, QStringLiteral("Instrucción %1 en conflicto con la restricción %2.").arg(verb, kind)};
    }
    case Violation::Check:
        return {547, state,
                QStringLiteral("Instrucción %1 en conflicto con la restricción CHECK \"%2\".")
                    .arg(Verb(statement), detail)};
    case Violation::NotNull: {
        const qsizetype dot = detail.indexOf(u'.');
        return {515, state,
                QStringLiteral("No se puede insertar el valor NULL en la columna '%1', tabla 'dbo.%2'; la columna no "
                               "admite valores NULL. Error de %3.")
                    .arg(detail.mid(dot + 1), TableOf(detail), Verb(statement))};
    }
    case Violation::None: break;
    }
    return Other(extendedCode, words, databaseFile);
}

}  // namespace qz::sql
