/*
 * Splits a SQL Server batch into statements in one walk over its tokens. Splitter tracks
 * parenthesis depth, the statement's leading word, the first word after an IF's condition, what a
 * CREATE makes, and BEGIN/END and CASE nesting. At depth 0 a statement keyword starts a new
 * statement unless continuesStatement ties it to the current one. ';' and GO end a statement
 * outside parentheses and bodies. run yields token ranges, which SplitBatch joins into trimmed
 * text and SplitBatchTokens moves out as token lists.
 */
#include "outside/data/dialect/BatchSplitter.h"

#include "outside/data/dialect/SqlTokenizer.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace qz::sql {

namespace {

// Only these words, at depth 0, may begin a new statement; any other word goes to clause().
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

// A BEGIN followed by nothing, ';', or TRAN and the like starts a transaction rather than a block,
// so it adds no block depth: "BEGIN TRAN" stands alone, while "BEGIN INSERT ..." opens a block.
bool IsTransactionBegin(const QVector<SqlToken>& tokens, qsizetype beginIndex) {
    const qsizetype n = NextSignificant(tokens, beginIndex + 1);
    if (n >= tokens.size() || TokenAt(tokens, n).isSymbol(';')) return true;
    for (const char* w : {"TRAN", "TRANSACTION", "DISTRIBUTED", "IMMEDIATE", "DEFERRED", "EXCLUSIVE"})
        if (TokenAt(tokens, n).isWord(w)) return true;
    return false;
}

class Splitter {
public:
    explicit Splitter(const QVector<SqlToken>& tokens) : tokens_(tokens) {}

    // Each statement as the range [begin, end) of the batch's tokens.
    QVector<std::pair<qsizetype, qsizetype>> run() {
        for (qsizetype i = 0; i < tokens_.size(); ++i) {
            const SqlToken& t = tokens_[i];
            if (t.isBlankOrComment()) continue;
            // A ';' or GO inside parentheses or inside a body does not end the statement.
            if (depth_ == 0 && (t.isSymbol(';') || t.isWord("GO")) && !insideBody()) {
                flush(i);
                start_ = i + 1;
                continue;
            }
            // A ')' with no open '(' leaves the depth at 0 instead of going negative.
            if (t.isSymbol('(')) ++depth_;
            else if (t.isSymbol(')') && depth_ > 0) --depth_;
            else if (depth_ == 0 && t.kind == SqlToken::Kind::Word) word(i);
            // Symbols update these too, so prevIs sees only the immediately preceding significant
            // token.
            beforePrev_ = prev_;
            prev_ = i;
        }
        flush(tokens_.size());
        return statements_;
    }

private:
    bool insideBody() const {
        // A created procedure or function counts as body to the end of the batch, since it never
        // ends; a trigger ends once its outermost BEGIN...END closes.
        if (blockDepth_ > 0) return true;
        if (lead_ == "CREATE" && (created_ == "PROCEDURE" || created_ == "PROC" || created_ == "FUNCTION"))
            return true;
        return lead_ == "CREATE" && created_ == "TRIGGER" && !triggerBodyDone_;
    }

    // The previous significant token (or the one before it), upper case, is `word`.
    bool prevIs(const char* word) const { return prev_ >= 0 && SpellsUpper(tokens_[prev_].text, word); }
    bool beforePrevIs(const char* word) const {
        return beforePrev_ >= 0 && SpellsUpper(tokens_[beforePrev_].text, word);
    }

    void word(qsizetype i) {
        const QString& text = tokens_[i].text;
        // The first word after a split opens the statement, whatever it is.
        if (lead_.isEmpty()) {
            startStatement(i, text.toUpper());
        } else if (ContainsUpper(StatementKeywords(), text)) {
            const QString w = text.toUpper();
            if (continuesStatement(i, w)) return;
            flush(i);
            start_ = i;
            startStatement(i, w);
        } else {
            clause(i, text);
        }
    }

    // Keeps INSERT ... SELECT, UPDATE ... SET, an IF with the statement it
    // guards, trigger and procedure bodies, and ON DELETE SET NULL together.
    bool continuesStatement(qsizetype i, const QString& w) {
        if (insideBody()) {
            if (w == "BEGIN" && !IsTransactionBegin(tokens_, i)) ++blockDepth_;
            return true;
        }
        if (prev_ >= 0 && ContainsUpper(ContinuingWords(), tokens_[prev_].text)) return true;
        if (prevIs("ON") && (w == "DELETE" || w == "UPDATE")) return true;  // not SET NOCOUNT ON
        if (prevIs("ALL") && beforePrevIs("UNION")) return true;
        // Keeps "GRANT SELECT, INSERT ON T" whole: the statement keywords in it are permissions.
        if (lead_ == "GRANT" || lead_ == "REVOKE" || lead_ == "DENY") return true;
        // The first keyword after an IF's condition becomes the guarded statement, so "IF @x = 1
        // UPDATE T SET a = 1" stays one statement.
        if (lead_ == "IF" && awaitingGuarded_) {
            startGuarded(i, w);
            return true;
        }
        // Keeps "CREATE VIEW v AS SELECT ..." whole.
        const bool viewQuery = first_ == "CREATE" && prevIs("AS");
        if (w == "SELECT" && (first_ == "INSERT" || viewQuery) && !sawSelect_ && !sawValues_) {
            sawSelect_ = true;
            return true;
        }
        if (w == "SET") {
            // The first SET of an UPDATE joins it, and a second one splits, unless it follows
            // DELETE or UPDATE (ON DELETE SET NULL) or sits in a CREATE or ALTER.
            if (first_ == "UPDATE" && !sawSet_) return sawSet_ = true;
            return prevIs("DELETE") || prevIs("UPDATE") || first_ == "CREATE" || first_ == "ALTER";
        }
        return false;
    }

    void startStatement(qsizetype i, const QString& w) {
        lead_ = w;
        created_.clear();
        triggerBodyDone_ = false;
        awaitingGuarded_ = (w == "IF");
        blockDepth_ = caseDepth_ = 0;
        startGuarded(i, w);
        if (w == "CREATE") {
            const qsizetype n = NextSignificant(tokens_, i + 1);
            // Looks ahead at what is created (TRIGGER, PROCEDURE, ...), which insideBody reads.
            if (n < tokens_.size()) created_ = tokens_[n].text.toUpper();
        }
    }

    void startGuarded(qsizetype i, const QString& w) {
        first_ = w;
        sawSelect_ = sawValues_ = sawSet_ = false;
        // Once the guarded statement starts, later keywords split as usual until an ELSE at block
        // and CASE depth 0 sets awaitingGuarded_ again.
        if (lead_ == "IF" && w != "IF") awaitingGuarded_ = false;
        if (w == "BEGIN" && !IsTransactionBegin(tokens_, i)) ++blockDepth_;
    }

    void clause(qsizetype, QStringView w) {
        // A VALUES makes a later SELECT start a new statement rather than join INSERT ... SELECT.
        if (SpellsUpper(w, "VALUES")) sawValues_ = true;
        else if (SpellsUpper(w, "CASE")) ++caseDepth_;
        else if (SpellsUpper(w, "END")) endOfBlockOrCase();
        else if (SpellsUpper(w, "ELSE") && lead_ == "IF" && caseDepth_ == 0 && blockDepth_ == 0)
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
        bool significant = false;
        // A range of only blanks and comments, as between two ';', is dropped.
        for (qsizetype k = start_; k < end && !significant; ++k) significant = !tokens_[k].isBlankOrComment();
        if (significant) statements_.append({start_, end});
        lead_.clear();
        first_.clear();
        // Only these are reset here; startStatement and startGuarded reset the rest when the next
        // statement opens.
        depth_ = 0;
    }

    const QVector<SqlToken>& tokens_;
    QVector<std::pair<qsizetype, qsizetype>> statements_;
    qsizetype start_ = 0;
    int depth_ = 0;
    qsizetype prev_ = -1;  // the previous significant token
    qsizetype beforePrev_ = -1;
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

QStringList SplitBatch(const QString& sqlServerBatch) {
    const QVector<SqlToken> tokens = TokenizeSql(sqlServerBatch);
    QStringList statements;
    for (const auto& [begin, end] : Splitter(tokens).run())
        statements.append(JoinedText(tokens, begin, end).trimmed());
    return statements;
}

// Takes the tokens by value so each statement's tokens are moved out rather than copied.
QVector<QVector<SqlToken>> SplitBatchTokens(QVector<SqlToken> batchTokens) {
    QVector<QVector<SqlToken>> statements;
    for (auto [begin, end] : Splitter(batchTokens).run()) {
        while (batchTokens[begin].kind == SqlToken::Kind::Blank) ++begin;
        while (batchTokens[end - 1].kind == SqlToken::Kind::Blank) --end;
        QVector<SqlToken> statement;
        statement.reserve(end - begin);
        std::move(batchTokens.begin() + begin, batchTokens.begin() + end, std::back_inserter(statement));
        // An unclosed quote or a line comment before "\r\n" ends in blanks
        // that trimming the text would cut.
        // The text is copied: removing the token frees the one it holds.
        if (const QString last = statement.last().text; last.back().isSpace()) {
            statement.removeLast();
            statement.append(TokenizeSql(last.trimmed()));
        }
        statements.append(std::move(statement));
    }
    return statements;
}

}  // namespace qz::sql
