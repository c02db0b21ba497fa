#pragma once

#include "outside/data/dialect/SqlTokenizer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct sqlite3;

namespace qz::sql {

// What a table's column holds, for the date literals that meet it and the
// sums that add it up.
enum class ColumnHolds { Unknown, Dates, Money, Other };
// The database's answer for a table and a column (names without brackets or
// owner; any case). Unknown for a table or column it does not know.
using ColumnTypeLookup = std::function<ColumnHolds(const QString& table, const QString& column)>;

// One SQL Server statement in SQLite's dialect. Quoted texts are left alone,
// except day/month/year date literals, which become ISO ('31/01/2024' ->
// '2024-01-31'). Transaction texts become SQLite's own (BEGIN TRAN ->
// BEGIN TRANSACTION). An empty result means there is nothing to run on
// SQLite (SET NOCOUNT ON, ALTER TABLE ... DISABLE TRIGGER ALL).
// The output calls only SQLite's built-in functions, but for the exact sums
// of money below; the collation QZTEXT that table definitions name, LIKE
// ignoring case beyond ASCII and those sums need RegisterSqliteExtensions
// (the SQLite ODBC driver loads them as the program's loadable extension).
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
// collation; pass textCollation false for an engine without the program's
// extension, which then compares such results bytewise.
//
// SUM of money (a column that `columns` knows to hold SQL Server's money or
// smallmoney, named as SQL resolves it, and the expressions of it the server
// keeps as money: see MoneySums) adds the amounts exactly, as the server
// does, rather than in binary floating point: it becomes the program's
// aggregate qz_suma_importes (RegisterSqliteExtensions), on an engine that
// has the program's extension (textCollation true), and is read through
// qz_valor_importe wherever SQL compares, orders or computes with it.
//
// A statement whose parentheses nest deeper than kMaxSqlNesting comes back
// as written (the engine then refuses it with its own error).
inline constexpr int kMaxSqlNesting = 256;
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
// batch writes (INSERT, UPDATE, DELETE, DDL, EXEC), or is a BEGIN TRAN alone
// (whose transaction the texts that follow write in), its BEGIN TRAN becomes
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

// A literal of a batch that a statement leaves to a bound value.
struct LiftedSlot {
    int literal;        // its ordinal among the batch's liftable literals (LiteralLifting.h)
    bool convertsDate;  // a day/month/year text binds in ISO form, as the literal would have become
};
struct ShapedStatement {
    QString text;                  // SQLite's statement; ?N stands for values[N - 1]
    std::vector<LiftedSlot> values;
};
// TranslateBatch of a batch whose tokens MarkLiftableLiterals marked: each
// statement with the literals that are values lifted out. The texts depend
// only on the batch's shape and on the values of the literals in `inlined`
// (marked literals the statements keep as written: syntax, or statements
// that keep all theirs).
struct ShapedBatch {
    std::vector<ShapedStatement> statements;
    bool writes = false;
    bool changesSchema = false;
    std::vector<int> inlined;
};
ShapedBatch TranslateShapedBatch(QVector<SqlToken> markedBatchTokens, int literalCount,
                                 const ColumnTypeLookup& columns = {}, bool textCollation = true);

// Collation QZTEXT (ignores case and trailing blanks, like SQL Server's
// default), LIKE ignoring case beyond ASCII, and the functions translated
// statements call. Call once per connection right after opening it.
void RegisterSqliteExtensions(sqlite3* db);

// The aggregate that sums money exactly (see TranslateToSqlite), a window
// function too: the amounts' exact decimal sum, NULL over no amount, an
// error past what money holds. Its result is an integer when whole, a REAL
// of at most 15 significant digits, or else the plain text of the exact
// figure. kMoneySumNumber reads such a figure as the number SQL compares,
// orders and computes with (a REAL, or the integer or REAL as it is).
inline constexpr char kExactMoneySum[] = "qz_suma_importes";
inline constexpr char kMoneySumNumber[] = "qz_valor_importe";
void RegisterExactMoneySum(sqlite3* db);

// Whether a SQLite statement names the function load_extension outside its
// texts and comments, however quoted and in any case: a driver that loads
// the program's extension itself (the SQLite ODBC driver) would load any
// library such a statement names.
bool CallsLoadExtension(const QString& sqliteStatement);

// A SQLite failure as SQL Server would report it, so that the program can act
// on the same native numbers and states on either engine. SQLite's own codes
// never pass as natives: SQLITE_CORRUPT is 11, SQL Server's "general network
// error", which the lost-connection roads act on.
struct MappedError {
    int nativeError;      // 2627 duplicate key, 547 FK/CHECK, 515 NOT NULL, 11 the file out of reach,
                          // 824 a damaged file, 1222 a lock wait, 1205 a write conflict, 208 no such
                          // table...; 0 where SQL Server has no number of the same meaning
    QString sqlState;     // "23000" refused rows, "08S01" the file out of reach, "22xxx" values, ...
    QString description;  // in Spanish: SQL Server's wording for refused rows and the faults it
                          // shares (a missing table, a syntax error...), ours naming the file for a
                          // damaged, lost, locked, full or read-only file; a message of the program's
                          // own (a trigger's RAISE) as it is
};
// message is SQLite's, as the C API or the ODBC driver ("[SQLite]... (19)")
// gives it; statement (optional) names the verb in the wording ("Error de
// INSERT."); databaseFile names the file in the messages about the file.
MappedError MapSqliteError(int extendedCode, const QString& message, const QString& statement = {},
                           const QString& databaseFile = {});

}  // namespace qz::sql
