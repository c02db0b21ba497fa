/*
 * Splits a SQL Server batch into statements by walking the tokens from TokenizeSql and tracking
 * enough of the grammar to tell where one statement ends. A statement ends at a top-level
 * semicolon or GO, or where a statement keyword begins outside parentheses and is not a clause of
 * the statement going on. Splitter holds the state for one batch: the parenthesis depth, the last
 * two tokens, the statement's lead and first words, and the BEGIN...END and CASE depths. flush
 * cuts the text from start_ and resets the per-statement state.
 */
#include "outside/data/BatchSplitter.h"

#include "outside/data/SqlTokenizer.h"

#include <QSet>

namespace qz::sql {

namespace {

const QSet<QString>& StatementKeywords() {
    static const QSet<QString> words{
        "INSERT", "UPDATE", "DELETE", "SELECT", "BEGIN", "COMMIT", "ROLLBACK", "IF",  "SET",
        "DECLARE", "EXEC", "EXECUTE", "CREATE", "DROP", "ALTER", "TRUNCATE", "GRANT", "REVOKE",
        "DENY",   "PRINT", "USE",    "SAVE",   "RAISERROR", "MERGE"};
    return words;
}

// Words after which a statement keyword is a clause of the statement going on:
// AFTER INSERT, FOR UPDATE, UPDATE OF, WHEN ... THEN UPDATE, UNION SELECT.
const QSet<QString>& ContinuingWords() {
    static const QSet<QString> words{"FOR",  "AFTER",   "BEFORE", "OF",     "THEN",
                                     "INSTEAD", "UNION", "EXCEPT", "INTERSECT"};
    return words;
}

// BEGIN opens a transaction, not a block, when nothing, a semicolon or one of these words follows
// it; only a block's BEGIN counts toward blockDepth_.
bool IsTransactionBegin(const QVector<SqlToken>& tokens, qsizetype beginIndex) {
    const qsizetype n = NextSignificant(tokens, beginIndex + 1);
    if (n >= tokens.size() || tokens.value(n).isSymbol(";")) return true;
    for (const char* w : {"TRAN", "TRANSACTION", "DISTRIBUTED", "IMMEDIATE", "DEFERRED", "EXCLUSIVE"})
        if (tokens.value(n).isWord(w)) return true;
    return false;
}

class Splitter {
public:
    explicit Splitter(const QString& batch) : tokens_(TokenizeSql(batch)) {}

    QStringList run() {
        for (qsizetype i = 0; i < tokens_.size(); ++i) {
            const SqlToken& t = tokens_[i];
            if (t.isBlankOrComment()) continue;
            // Separators inside parentheses or inside a body do not end the statement. The
            // separator itself appears in neither statement, because flush stops before it and
            // start_ skips past it.
            if (depth_ == 0 && (t.isSymbol(";") || t.isWord("GO")) && !insideBody()) {
                flush(i);
                start_ = i + 1;
                continue;
            }
            if (t.isSymbol("(")) ++depth_;
            else if (t.isSymbol(")") && depth_ > 0) --depth_;
            else if (depth_ == 0 && t.kind == SqlToken::Kind::Word) word(i);
            beforePrev_ = prev_;
            // prev_ and beforePrev_ follow every significant token, symbols included, so the rules
            // that test them see only direct neighbours.
            prev_ = t.text.toUpper();
        }
        flush(tokens_.size());
        return statements_;
    }

private:
    bool insideBody() const {
        if (blockDepth_ > 0) return true;
        // Once a CREATE PROCEDURE, PROC or FUNCTION has begun, this stays true until flush, so
        // every later separator is passed over and the rest of the batch joins that statement.
        if (lead_ == "CREATE" && (created_ == "PROCEDURE" || created_ == "PROC" || created_ == "FUNCTION"))
            return true;
        // A trigger body ends at the END that closes its outermost block; after that, a separator
        // can end the trigger.
        return lead_ == "CREATE" && created_ == "TRIGGER" && !triggerBodyDone_;
    }

    void word(qsizetype i) {
        const QString w = tokens_.value(i).text.toUpper();
        // The first word of a statement only starts it; no keyword test applies.
        if (lead_.isEmpty()) {
            startStatement(i, w);
        } else if (StatementKeywords().contains(w)) {
            if (continuesStatement(i, w)) return;
            flush(i);
            start_ = i;
            startStatement(i, w);
        } else {
            clause(i, w);
        }
    }

    // Keeps INSERT ... SELECT, UPDATE ... SET, an IF with the statement it
    // guards, trigger and procedure bodies, and ON DELETE SET NULL together.
    bool continuesStatement(qsizetype i, const QString& w) {
        if (insideBody()) {
            if (w == "BEGIN" && !IsTransactionBegin(tokens_, i)) ++blockDepth_;
            return true;
        }
        if (ContinuingWords().contains(prev_)) return true;
        // ON DELETE and ON UPDATE, as in a foreign key's actions, stay inside the CREATE or ALTER
        // they belong to.
        if (prev_ == "ON" && (w == "DELETE" || w == "UPDATE")) return true;  // not SET NOCOUNT ON
        if (prev_ == "ALL" && beforePrev_ == "UNION") return true;
        if (lead_ == "GRANT" || lead_ == "REVOKE" || lead_ == "DENY") return true;
        if (lead_ == "IF" && awaitingGuarded_) {
            startGuarded(i, w);
            return true;
        }
        const bool viewQuery = first_ == "CREATE" && prev_ == "AS";
        // INSERT ... SELECT and CREATE VIEW ... AS SELECT keep their first SELECT. A second
        // SELECT, or one after VALUES, starts a new statement.
        if (w == "SELECT" && (first_ == "INSERT" || viewQuery) && !sawSelect_ && !sawValues_) {
            sawSelect_ = true;
            return true;
        }
        if (w == "SET") {
            // In UPDATE t SET a = 1 SET b = 2, the first SET belongs to the UPDATE. The second
            // starts a new statement, unless it follows DELETE or UPDATE, as in ON DELETE SET
            // NULL, or the statement is a CREATE or ALTER.
            if (first_ == "UPDATE" && !sawSet_) return sawSet_ = true;
            return prev_ == "DELETE" || prev_ == "UPDATE" || first_ == "CREATE" || first_ == "ALTER";
        }
        return false;
    }

    void startStatement(qsizetype i, const QString& w) {
        lead_ = w;
        created_.clear();
        triggerBodyDone_ = false;
        // An IF waits for the statement it guards. The next statement keyword ends the wait
        // through startGuarded and becomes first_.
        awaitingGuarded_ = (w == "IF");
        blockDepth_ = caseDepth_ = 0;
        startGuarded(i, w);
        if (w == "CREATE") {
            const qsizetype n = NextSignificant(tokens_, i + 1);
            // The word after CREATE, such as PROCEDURE or TRIGGER, is what insideBody tests.
            if (n < tokens_.size()) created_ = tokens_.value(n).text.toUpper();
        }
    }

    void startGuarded(qsizetype i, const QString& w) {
        first_ = w;
        sawSelect_ = sawValues_ = sawSet_ = false;
        if (lead_ == "IF" && w != "IF") awaitingGuarded_ = false;
        if (w == "BEGIN" && !IsTransactionBegin(tokens_, i)) ++blockDepth_;
    }

    void clause(qsizetype i, const QString& w) {
        // An ELSE at the IF's own level, outside any CASE or block, reopens the wait for a guarded
        // statement, so IF ... x ELSE y stays one statement.
        if (w == "VALUES") sawValues_ = true;
        else if (w == "CASE") ++caseDepth_;
        else if (w == "END") endOfBlockOrCase();
        else if (w == "ELSE" && lead_ == "IF" && caseDepth_ == 0 && blockDepth_ == 0)
            awaitingGuarded_ = true;
    }

    void endOfBlockOrCase() {
        if (caseDepth_ > 0) {
            --caseDepth_;
        } else if (blockDepth_ > 0 && --blockDepth_ == 0 && created_ == "TRIGGER") {
            triggerBodyDone_ = true;
        }
    }

    void flush(qsizetype end) {
        QString text;
        bool significant = false;
        for (qsizetype k = start_; k < end; ++k) {
            text += tokens_.value(k).text;
            significant = significant || !tokens_.value(k).isBlankOrComment();
        }
        // A run of only blanks or comments, such as the gap between two semicolons, yields no
        // statement.
        if (significant) statements_.append(text.trimmed());
        lead_.clear();
        first_.clear();
        depth_ = 0;
    }

    QVector<SqlToken> tokens_;
    QStringList statements_;
    qsizetype start_ = 0;
    int depth_ = 0;
    QString prev_;  // the previous significant token, upper case
    QString beforePrev_;
    QString lead_;     // first word of the statement
    QString first_;    // first word of the statement proper (after an IF's condition)
    QString created_;  // what a CREATE creates
    bool awaitingGuarded_ = false;
    bool triggerBodyDone_ = false;
    bool sawSelect_ = false;
    bool sawValues_ = false;
    bool sawSet_ = false;
    int blockDepth_ = 0;
    int caseDepth_ = 0;
};

}  // namespace

QStringList SplitBatch(const QString& sqlServerBatch) { return Splitter(sqlServerBatch).run(); }

}  // namespace qz::sql
