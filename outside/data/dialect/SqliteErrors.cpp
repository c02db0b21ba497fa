#include "outside/data/dialect/SqliteDialect.h"

#include "outside/data/dialect/SqlTokenizer.h"

#include <sqlite3.h>

namespace qz::sql {

namespace {

enum class Violation { None, PrimaryKey, Unique, ForeignKey, Check, NotNull };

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

}  // namespace

MappedError MapSqliteError(int extendedCode, const QString& message, const QString& statement) {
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
    return {extendedCode, QStringLiteral("HY000"), message};
}

}  // namespace qz::sql
