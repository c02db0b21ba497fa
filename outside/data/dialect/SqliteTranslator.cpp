/*
 * Translates SQL Server statements and batches into SQLite text. TranslateStatement handles
 * several cases before any rewriting. Statements nested past the limit pass through unchanged.
 * Transaction control becomes one canonical spelling. Session options and trigger switches become
 * empty text. An IF [NOT] EXISTS guard, when it can be recast, becomes one statement that is
 * translated again. Every other statement has an omitted FROM or INTO restored, then goes through
 * the shared DDL and expression rewriters. TranslateTokens splits a batch, keeps the non-empty
 * results, flags whether the batch writes or changes the schema, and turns a plain BEGIN into
 * BEGIN IMMEDIATE when the batch writes or holds nothing else. TranslateBatch and
 * TranslateShapedBatch are the two entry points; only the latter collects lifted literals.
 */
#include "outside/data/dialect/SqliteDialect.h"

#include "outside/data/dialect/BatchSplitter.h"
#include "outside/data/dialect/SqlDdlRewrite.h"
#include "outside/data/dialect/SqlExpressionRewrite.h"
#include "outside/data/dialect/SqlTokenizer.h"

#include <QSet>

namespace qz::sql {

namespace {

using Tokens = QVector<SqlToken>;

QString Upper(const Tokens& t, qsizetype i) { return TokenAt(t, i).text.toUpper(); }

// Session options SQL Server needs and SQLite has no use for.
bool IsSessionOption(const Tokens& t, qsizetype first) {
    // The set includes TRANSACTION, so any SET TRANSACTION ... statement is dropped as well.
    static const QSet<QString> options{"NOCOUNT",  "DATEFORMAT", "ANSI_NULLS",   "ANSI_WARNINGS",
                                       "ANSI_PADDING", "QUOTED_IDENTIFIER", "XACT_ABORT", "ARITHABORT",
                                       "LOCK_TIMEOUT", "LANGUAGE",  "DEADLOCK_PRIORITY",
                                       "CONCAT_NULL_YIELDS_NULL", "TRANSACTION", "DATEFIRST"};
    // A statement for which this returns true is translated to empty text, which TranslateTokens
    // leaves out of the batch.
    return TokenAt(t, first).isWord("SET") && ContainsUpper(options, TokenAt(t, NextSignificant(t, first + 1)).text);
}

// ALTER TABLE x DISABLE|ENABLE TRIGGER ...: SQLite cannot switch triggers off.
bool IsTriggerSwitch(const Tokens& t, qsizetype first) {
    if (!TokenAt(t, first).isWord("ALTER")) return false;
    // Scans the rest of the statement, inside parentheses too, for DISABLE or ENABLE followed by
    // TRIGGER. So "ALTER TABLE t DISABLE TRIGGER ALL" matches, while other ALTER statements do
    // not.
    for (qsizetype i = first; i < t.size(); ++i)
        if ((TokenAt(t, i).isWord("DISABLE") || TokenAt(t, i).isWord("ENABLE")) && TokenAt(t, NextSignificant(t, i + 1)).isWord("TRIGGER"))
            return true;
    return false;
}

// The only spelling of each transaction kind this file emits; TransactionKind parses these texts
// back. TxKind::None gives empty text.
QString CanonicalTransactionText(TxKind kind) {
    switch (kind) {
    case TxKind::Begin: return QStringLiteral("BEGIN TRANSACTION");
    case TxKind::BeginImmediate: return QStringLiteral("BEGIN IMMEDIATE TRANSACTION");
    case TxKind::Commit: return QStringLiteral("COMMIT TRANSACTION");
    case TxKind::Rollback: return QStringLiteral("ROLLBACK TRANSACTION");
    case TxKind::None: break;
    }
    return {};
}

// SQL Server lets DELETE go without FROM and INSERT without INTO.
void AddOmittedKeyword(Tokens& t, qsizetype first) {
    // Only the first significant word after the verb is checked, and a DELETE or INSERT with
    // nothing after it is left alone, because next must be in range.
    const qsizetype next = NextSignificant(t, first + 1);
    const char* missing = nullptr;
    if (TokenAt(t, first).isWord("DELETE") && next < t.size() && !TokenAt(t, next).isWord("FROM")) missing = "FROM";
    if (TokenAt(t, first).isWord("INSERT") && next < t.size() && !TokenAt(t, next).isWord("INTO")) missing = "INTO";
    if (missing) {
        // Both tokens are inserted at first + 1, so the word goes in first and the blank then
        // lands before it: "DELETE t" becomes "DELETE FROM t".
        t.insert(first + 1, SqlToken{SqlToken::Kind::Word, missing});
        t.insert(first + 1, SqlToken{SqlToken::Kind::Blank, " "});
    }
}

// The first of `words` outside parentheses, from `from` on; -1 when there is none.
qsizetype FindWordAtTop(const Tokens& t, qsizetype from, std::initializer_list<const char*> words) {
    for (qsizetype i = from; i < t.size(); ++i) {
        if (TokenAt(t, i).isSymbol('(')) {
            // MatchingParen jumps over each parenthesised group, so a word inside a subquery, such
            // as its WHERE, is never returned.
            i = MatchingParen(t, i);
            continue;
        }
        for (const char* word : words)
            if (TokenAt(t, i).isWord(word)) return i;
    }
    return -1;
}

// IF [NOT] EXISTS (query) statement, which SQLite has no IF for, made into
// one conditional statement. A guarded CREATE or DROP is taken to test the
// object it creates or drops (the usual idiom), whatever the condition says.
QString TranslateGuard(const Tokens& t, qsizetype ifIndex) {
    // Returns empty text whenever the guard cannot be recast; TranslateStatement then goes on to
    // translate the IF statement as it stands.
    qsizetype i = NextSignificant(t, ifIndex + 1);
    const bool negated = i < t.size() && TokenAt(t, i).isWord("NOT");
    if (negated) i = NextSignificant(t, i + 1);
    const bool exists = i < t.size() && TokenAt(t, i).isWord("EXISTS");
    qsizetype bodyStart = -1;
    QString condition;
    if (exists) {
        // The EXISTS condition is copied verbatim with its parentheses, and the body starts at the
        // first significant token after the closing one.
        const qsizetype open = NextSignificant(t, i + 1);
        const qsizetype close = MatchingParen(t, open);
        condition = (negated ? "NOT EXISTS " : "EXISTS ") + JoinedText(t, open, close + 1);
        bodyStart = NextSignificant(t, close + 1);
    } else {
        // Without EXISTS, the condition is skipped and the first top-level CREATE or DROP is taken
        // as the body. Any other body then gives empty text, because the condition stays empty.
        bodyStart = FindWordAtTop(t, i, {"CREATE", "DROP"});
    }
    if (bodyStart < 0 || bodyStart >= t.size()) return {};
    QString body = JoinedText(t, bodyStart, t.size()).trimmed();
    Tokens b = TokenizeSql(body);
    // A BEGIN ... END body is unwrapped by cutting five characters off the front and three off the
    // end. Only a block holding exactly one statement is accepted.
    if (b.first().isWord("BEGIN") && body.endsWith(QLatin1String("END"), Qt::CaseInsensitive)) {
        const QStringList inner = SplitBatch(body.mid(5, body.size() - 8));
        if (inner.size() != 1) return {};
        body = inner.first();
        b = TokenizeSql(body);
    }
    const QString verb = b.first().text.toUpper();
    if (verb == "CREATE" || verb == "DROP") {
        // The object's name is the second significant word after the verb, with UNIQUE skipped. So
        // "DROP TABLE t" becomes "DROP TABLE IF EXISTS t", and "CREATE UNIQUE INDEX ix ON t(c)"
        // becomes "CREATE UNIQUE INDEX IF NOT EXISTS ix ON t(c)".
        qsizetype kind = NextSignificant(b, 1);
        if (TokenAt(b, kind).isWord("UNIQUE")) kind = NextSignificant(b, kind + 1);
        const qsizetype nameStart = NextSignificant(b, kind + 1);
        const char* guard = verb == "CREATE" ? "IF NOT EXISTS " : "IF EXISTS ";
        return JoinedText(b, 0, nameStart) + guard + JoinedText(b, nameStart, b.size());
    }
    if (condition.isEmpty()) return {};
    if (verb == "INSERT") {
        const qsizetype values = FindWordAtTop(b, 1, {"VALUES"});
        const qsizetype select = FindWordAtTop(b, 1, {"SELECT"});
        if (values >= 0) {
            const qsizetype open = NextSignificant(b, values + 1);
            const qsizetype close = MatchingParen(b, open);
            if (NextSignificant(b, close + 1) < b.size()) return {};  // several rows
            // "INSERT INTO t VALUES (1)" guarded by NOT EXISTS (q) becomes "INSERT INTO t SELECT 1
            // WHERE NOT EXISTS (q)".
            return JoinedText(b, 0, values) + "SELECT " + JoinedText(b, open + 1, close) + " WHERE " + condition;
        }
        // INSERT ... SELECT is wrapped as a subquery, so the condition filters its rows without
        // touching the SELECT's own WHERE.
        if (select >= 0)
            return JoinedText(b, 0, select) + "SELECT * FROM (" + JoinedText(b, select, b.size()) + ") WHERE " + condition;
        return {};
    }
    if (verb == "UPDATE" || verb == "DELETE") {
        const qsizetype where = FindWordAtTop(b, 1, {"WHERE"});
        if (where < 0) return body + " WHERE " + condition;
        // The existing WHERE is parenthesised before AND, so an OR inside it cannot absorb the
        // added condition.
        return JoinedText(b, 0, where) + "WHERE (" + JoinedText(b, where + 1, b.size()).trimmed() + ") AND " + condition;
    }
    return {};
}

TxKind TransactionKindOf(const Tokens& t) {
    const qsizetype first = NextSignificant(t, 0);
    if (first >= t.size()) return TxKind::None;
    const qsizetype second = NextSignificant(t, first + 1);
    const QString next = Upper(t, second);
    const bool tranWord = next == "TRAN" || next == "TRANSACTION";
    if (TokenAt(t, first).isWord("BEGIN")) {
        if (next == "IMMEDIATE" || next == "EXCLUSIVE") return TxKind::BeginImmediate;
        // BEGIN alone, or BEGIN followed by TRAN, TRANSACTION, DEFERRED or a semicolon, is a plain
        // begin. Any other following word, as in a BEGIN ... END block, gives None.
        const bool plainBegin = tranWord || next == "DEFERRED" || next.isEmpty() || next == ";";
        return plainBegin ? TxKind::Begin : TxKind::None;
    }
    if (TokenAt(t, first).isWord("COMMIT")) return TxKind::Commit;
    // END counts as COMMIT only when TRAN, TRANSACTION, WORK or a semicolon follows it, so a bare
    // END, such as one closing a block, gives None.
    if (TokenAt(t, first).isWord("END") && (tranWord || next == "WORK" || next == ";")) return TxKind::Commit;
    if (TokenAt(t, first).isWord("ROLLBACK")) {
        // ROLLBACK TO a savepoint undoes some of a transaction and keeps it open.
        const QString third = Upper(t, NextSignificant(t, second + 1));
        // The third word is checked too, so that "ROLLBACK TRANSACTION TO sp" is also treated as a
        // savepoint rollback.
        if (next == "TO" || third == "TO") return TxKind::None;
        return TxKind::Rollback;
    }
    return TxKind::None;
}

// How deep the statement's parentheses nest, up to just past the limit.
bool NestsTooDeep(const Tokens& t) {
    int depth = 0;
    for (const SqlToken& tk : t) {
        // Stops at the first parenthesis that goes past kMaxSqlNesting; an unmatched closing
        // parenthesis never drives the depth below zero.
        if (tk.isSymbol('(') && ++depth > kMaxSqlNesting) return true;
        if (tk.isSymbol(')') && depth > 0) --depth;
    }
    return false;
}

QString TranslateStatement(Tokens t, const ColumnTypeLookup& columns, bool textCollation,
                           LiftedLiterals* lifted = nullptr) {
    const qsizetype first = NextSignificant(t, 0);
    // A statement with no significant token gives empty text, which batch callers skip.
    if (first >= t.size()) return {};
    // The translation follows parentheses by recursion: past the limit the
    // text goes to the engine as written, whose parser refuses it cleanly.
    if (NestsTooDeep(t)) return JoinedText(t, 0, t.size()).trimmed();
    const TxKind tx = TransactionKindOf(t);
    // Transaction texts are recognised before any rewriting, so their own spelling is replaced
    // whole.
    if (tx != TxKind::None) return CanonicalTransactionText(tx);
    if (IsSessionOption(t, first) || IsTriggerSwitch(t, first)) return {};
    if (TokenAt(t, first).isWord("IF")) {
        const QString guarded = TranslateGuard(t, first);
        // The recast text starts with the body's verb rather than IF, so this second translation
        // takes the ordinary path. No literal collector is passed, so a guarded statement's
        // literals stay inline.
        if (!guarded.isEmpty()) return TranslateToSqlite(guarded, columns, textCollation);
    }
    // The missing keyword is restored before the DDL and expression rewriters see the tokens.
    AddOmittedKeyword(t, first);
    RewriteDdl(t, first);
    return RewriteExpressions(t, columns, textCollation, lifted).trimmed();
}

// A BEGIN TRAN of a batch that writes, or alone, takes the write lock at once (see TranslateBatch).
ShapedBatch TranslateTokens(Tokens all, const ColumnTypeLookup& columns, bool textCollation, bool lift) {
    // These are compared with the leading keyword of the translated text, not the original. Only
    // CREATE, DROP and ALTER also mark a schema change.
    static const QSet<QString> writers{"INSERT", "UPDATE", "DELETE",   "REPLACE", "CREATE", "DROP",
                                       "ALTER",  "EXEC",   "EXECUTE", "MERGE",   "TRUNCATE"};
    static const QSet<QString> schemaChanges{"CREATE", "DROP", "ALTER"};
    ShapedBatch batch;
    for (Tokens& statement : SplitBatchTokens(std::move(all))) {
        // A fresh collector for each statement keeps each statement's lifted values with its own
        // text. With lift off, nullptr is passed and the values stay empty.
        LiftedLiterals lifted;
        const QString translated =
            TranslateStatement(std::move(statement), columns, textCollation, lift ? &lifted : nullptr);
        // Statements that translate to nothing, such as session options, trigger switches and
        // blank statements, leave no entry.
        if (translated.isEmpty()) continue;
        const QString verb = LeadingKeyword(translated);
        batch.writes = batch.writes || writers.contains(verb);
        batch.changesSchema = batch.changesSchema || schemaChanges.contains(verb);
        batch.statements.push_back({translated, std::move(lifted.values)});
    }
    // A transaction opened by a text of its own is opened to write in, as
    // the connection's BeginTrans opens one: the statements that follow in
    // other texts read and then write.
    const bool onlyBegin = batch.statements.size() == 1 && TransactionKind(batch.statements.front().text) == TxKind::Begin;
    // For example, "BEGIN TRAN; UPDATE t ...; COMMIT" sets writes, so its BEGIN TRANSACTION
    // becomes BEGIN IMMEDIATE TRANSACTION; a batch holding only BEGIN TRAN is changed the same
    // way. Only statements of kind Begin that carry no lifted values are rewritten.
    if (batch.writes || onlyBegin) {
        for (ShapedStatement& s : batch.statements)
            if (s.values.empty() && TransactionKind(s.text) == TxKind::Begin)
                s.text = CanonicalTransactionText(TxKind::BeginImmediate);
    }
    return batch;
}

}  // namespace

// Entry point for a single statement: no literals are lifted, and no writes or schema flags are
// computed.
QString TranslateToSqlite(const QString& sqlServerStatement, const ColumnTypeLookup& columns, bool textCollation) {
    return TranslateStatement(TokenizeSql(sqlServerStatement), columns, textCollation);
}

QString SqliteDateText(const QDateTime& value) {
    const QTime t = value.time();
    // A time of exactly 00:00:00 gives only yyyy-MM-dd; the check ignores milliseconds, so
    // 00:00:00.500 also gives the date alone. Any other time keeps hours to seconds and drops
    // milliseconds.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0) return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

TxKind TransactionKind(const QString& statement) {
    // Most statements are no transaction texts: their first word tells.
    static const QSet<QString> transactionWords{"BEGIN", "COMMIT", "END", "ROLLBACK"};
    if (!transactionWords.contains(LeadingKeyword(statement))) return TxKind::None;
    return TransactionKindOf(TokenizeSql(statement));
}

TranslatedBatch TranslateBatch(const QString& sqlServerBatch, const ColumnTypeLookup& columns, bool textCollation) {
    // lift is false, so no literal is lifted, and only the texts and the two flags are carried
    // over.
    ShapedBatch shaped = TranslateTokens(TokenizeSql(sqlServerBatch), columns, textCollation, false);
    TranslatedBatch batch{{}, shaped.writes, shaped.changesSchema};
    for (ShapedStatement& s : shaped.statements) batch.statements.append(std::move(s.text));
    return batch;
}

ShapedBatch TranslateShapedBatch(QVector<SqlToken> markedBatchTokens, int literalCount, const ColumnTypeLookup& columns,
                                 bool textCollation) {
    ShapedBatch batch = TranslateTokens(std::move(markedBatchTokens), columns, textCollation, true);
    // A negative literalCount is treated as zero, and slots whose index falls outside
    // 0..literalCount-1 are ignored. Every index no statement lifted is listed in inlined in
    // ascending order: with 3 literals and slots for 0 and 2, inlined is {1}.
    std::vector<bool> lifted(static_cast<size_t>(std::max(literalCount, 0)), false);
    for (const ShapedStatement& s : batch.statements)
        for (const LiftedSlot& slot : s.values)
            if (slot.literal >= 0 && slot.literal < literalCount) lifted[static_cast<size_t>(slot.literal)] = true;
    for (int i = 0; i < literalCount; ++i)
        if (!lifted[static_cast<size_t>(i)]) batch.inlined.push_back(i);
    return batch;
}

}  // namespace qz::sql
