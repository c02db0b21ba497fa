#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace qz::sql {

// What a table's column holds, for the date literals that meet it.
enum class ColumnHolds { Unknown, Dates, Other };
// The database's answer for a table and a column (names without brackets or
// owner; any case). Unknown for a table or column it does not know.
using ColumnTypeLookup = std::function<ColumnHolds(const QString& table, const QString& column)>;

// One SQL Server statement in SQLite's dialect. Quoted texts are left alone,
// except day/month/year date literals, which become ISO ('31/01/2024' ->
// '2024-01-31'). Transaction texts become SQLite's own (BEGIN TRAN ->
// BEGIN TRANSACTION). An empty result means there is nothing to run on
// SQLite (SET NOCOUNT ON, ALTER TABLE ... DISABLE TRIGGER ALL).
// The output calls only SQLite's built-in functions, so it also serves the
// SQLite ODBC driver; the collation QZTEXT that table definitions name, and
// LIKE ignoring case beyond ASCII, need RegisterSqliteExtensions.
// Left as written: '+' between two columns (their types are unknown here:
// it adds), IF guards other than [NOT] EXISTS before one INSERT, UPDATE,
// DELETE, CREATE or DROP, TOP n PERCENT below 100, and procedure calls.
//
// A date literal stays as written where it is data for a column that
// `columns` knows to hold something else (a setting's text, say): an
// INSERT's VALUES item under its column, SET col = '...', and the comparisons
// col op '...', '...' op col and col [NOT] BETWEEN '...' AND '...'. Everywhere
// else (function arguments such as DATEADD's, select lists, columns the
// lookup does not know, no lookup at all) it becomes ISO.
//
// A text function's result compared with something (LTRIM(RTRIM(Nombre)) =
// 'admin') gets COLLATE QZTEXT, as SQL Server compares it by the database's
// collation; pass textCollation false for an engine without QZTEXT (the
// SQLite ODBC driver), which then compares such results bytewise.
QString TranslateToSqlite(const QString& sqlServerStatement, const ColumnTypeLookup& columns = {},
                          bool textCollation = true);

// How SQLite stores a date, and what date literals become: "yyyy-MM-dd" for
// a date without time of day, "yyyy-MM-dd hh:mm:ss" otherwise, so that texts
// compare as the dates do (a day's stored date equals the day's literal).
QString SqliteDateText(const QDateTime& value);

enum class TxKind { None, Begin, BeginImmediate, Commit, Rollback };

// What a statement does to the transaction. Reads both dialects:
// BEGIN TRAN[SACTION] -> Begin, BEGIN IMMEDIATE [TRANSACTION] -> BeginImmediate,
// COMMIT [TRAN|TRANSACTION|WORK] -> Commit, ROLLBACK ... -> Rollback.
TxKind TransactionKind(const QString& statement);

// A batch made ready for SQLite: split, each statement translated. When the
// batch writes (INSERT, UPDATE, DELETE, DDL, EXEC), its BEGIN TRAN becomes
// "BEGIN IMMEDIATE TRANSACTION": a transaction that reads and then writes must
// hold the write lock from its start, or another process's write fails it
// with "busy" whatever the busy timeout says.
// The caller runs the statements in order. When one fails inside a
// transaction the caller must roll back itself: SQLite leaves it open.
struct TranslatedBatch {
    QStringList statements;      // SQLite statements, in order
    bool writes = false;         // some statement changes data or schema
    bool changesSchema = false;  // some statement creates, alters or drops
};
TranslatedBatch TranslateBatch(const QString& sqlServerBatch, const ColumnTypeLookup& columns = {},
                               bool textCollation = true);

// Collation QZTEXT (ignores case and trailing blanks, like SQL Server's
// default), LIKE ignoring case beyond ASCII, and the functions translated
// statements call. Call once per connection right after opening it.
void RegisterSqliteExtensions(sqlite3* db);

// A SQLite failure as SQL Server would report it, so that the program can act
// on the same native numbers on either engine.
struct MappedError {
    int nativeError;      // 2627 duplicate key, 547 FK/CHECK, 515 NOT NULL, else SQLite's code
    QString sqlState;     // "23000" for constraint failures, else "HY000"
    QString description;  // SQL Server's wording for the mapped ones, SQLite's message otherwise
};
// statement (optional) names the verb in the wording ("INSERT fails.").
MappedError MapSqliteError(int extendedCode, const QString& message, const QString& statement = {});

}  // namespace qz::sql
