/*
 * Rewrites the tokens of a SQL Server CREATE or ALTER TABLE statement in place into SQLite's
 * forms. RewriteDdl looks at the first two significant words. It hands table definitions to
 * DdlRewriter::columns and index definitions to DdlRewriter::index, or rebuilds a synonym as a
 * view. The rewriter removes text by blanking tokens, which keeps every index valid during its
 * scan. It queues the text it adds by token index in pending_, and apply() inserts that text only
 * after the scan, from the highest index down.
 */
#include "outside/data/dialect/SqlDdlRewrite.h"

#include <QSet>

#include <map>

namespace qz::sql {

namespace {

using Tokens = QVector<SqlToken>;
using Kind = SqlToken::Kind;

// Blanking instead of removing keeps the indices of all later tokens, which the scans and the
// queued insertions rely on.
void Erase(Tokens& t, qsizetype from, qsizetype to) {  // inclusive
    for (qsizetype i = from; i <= to && i < t.size(); ++i) t[i] = SqlToken{Kind::Blank, QString()};
}

class DdlRewriter {
public:
    // Works on the caller's vector; each public call ends with apply(), so a rewriter is used for
    // one pass only.
    explicit DdlRewriter(Tokens& t) : t_(t) {}

    void columns(qsizetype from) {
        for (qsizetype i = from; i < t_.size(); ++i) {
            // Only bare words are keywords here; a bracketed [IDENTITY] is a name and yields an
            // empty w.
            const QString w = TokenAt(t_, i).kind == Kind::Word ? TokenAt(t_, i).text.toUpper() : QString();
            // The handlers blank or queue text around the token at i, and blanked tokens match
            // nothing later in the scan.
            if (w == "CLUSTERED" || w == "NONCLUSTERED") Erase(t_, i, i);
            else if (w == "IDENTITY") identity(i);
            else if (w == "ON" || w == "TEXTIMAGE_ON") fileGroup(i);
            else if (isTextType(i)) textColumn(i);
        }
        // Queued insertions land only now, after every index of the scan has been used.
        apply();
    }

    void index(qsizetype from) {
        // The first '(' is the key list; its ')' is remembered so that INCLUDE columns can be
        // placed before it.
        qsizetype keyClose = -1;
        for (qsizetype i = from; i < t_.size(); ++i) {
            // The loop starts at the word after CREATE, so a CLUSTERED or NONCLUSTERED there is
            // erased too.
            if (TokenAt(t_, i).isWord("CLUSTERED") || TokenAt(t_, i).isWord("NONCLUSTERED")) Erase(t_, i, i);
            else if (TokenAt(t_, i).isWord("ON") || TokenAt(t_, i).isWord("TEXTIMAGE_ON")) fileGroup(i);
            else if (TokenAt(t_, i).isSymbol('(') && keyClose < 0) keyClose = i = MatchingParen(t_, i);
            else if (TokenAt(t_, i).isWord("INCLUDE") && keyClose >= 0) {
                // SQLite has no included columns: they join the key, which
                // still lets a query be answered from the index alone.
                const qsizetype open = NextSignificant(t_, i + 1);
                const qsizetype close = MatchingParen(t_, open);
                // Queued after the token before the key's ')', so (a) INCLUDE (b, c) becomes (a,
                // b, c).
                insertAfter(keyClose - 1, ", " + JoinedText(t_, open + 1, close).trimmed());
                // INCLUDE and its whole list are blanked.
                Erase(t_, i, close);
            }
        }
        apply();
    }

private:
    // The type of a column definition: ( or , or ADD [COLUMN], a name, then the type.
    bool isTextType(qsizetype i) const {
        // A type name counts only inside a column definition: a name before it, and before that
        // '(', ',', ADD or COLUMN. The VARCHAR of CONVERT(VARCHAR, x) has '(' before it rather
        // than a name, so it is left alone.
        if (TokenAt(t_, i).kind != Kind::Word || !IsTextTypeName(TokenAt(t_, i).text)) return false;
        const qsizetype name = PreviousSignificant(t_, i - 1);
        if (name < 0 || !TokenAt(t_, name).isName()) return false;
        const SqlToken& before = TokenAt(t_, PreviousSignificant(t_, name - 1));
        return before.isSymbol('(') || before.isSymbol(',') || before.isWord("ADD") || before.isWord("COLUMN");
    }

    // Text columns compare as SQL Server's do: ignoring case and trailing blanks.
    void textColumn(qsizetype type) {
        qsizetype end = type;
        const qsizetype open = NextSignificant(t_, type + 1);
        if (open < t_.size() && TokenAt(t_, open).isSymbol('(')) {
            end = MatchingParen(t_, open);
            // The length is kept unless it is MAX: NVARCHAR(MAX) becomes NVARCHAR, NVARCHAR(50)
            // stays.
            if (TokenAt(t_, NextSignificant(t_, open + 1)).isWord("MAX")) Erase(t_, open, end);
        }
        // An explicit COLLATE is left as written; otherwise QZTEXT follows the type and any
        // length.
        if (!TokenAt(t_, NextSignificant(t_, end + 1)).isWord("COLLATE")) insertAfter(end, " COLLATE QZTEXT");
    }

    // An IDENTITY primary key becomes SQLite's own counter; an IDENTITY column
    // that is not the primary key cannot count on SQLite and gets no default.
    void identity(qsizetype i) {
        qsizetype last = i;
        const qsizetype open = NextSignificant(t_, i + 1);
        if (open < t_.size() && TokenAt(t_, open).isSymbol('(')) last = MatchingParen(t_, open);
        // IDENTITY and its (seed, step) are blanked first.
        Erase(t_, i, last);
        // start walks back to the beginning of the column definition, just after the ',', '(' or
        // ADD before it.
        qsizetype start = i;
        while (start > 0 && !TokenAt(t_, start - 1).isSymbol(',') && !TokenAt(t_, start - 1).isSymbol('(') &&
               !TokenAt(t_, start - 1).isWord("ADD"))
            --start;
        // end walks forward to the ',' or ')' that closes the definition, stepping over nested
        // parentheses such as those of a DEFAULT or CHECK.
        qsizetype end = last + 1;
        while (end < t_.size() && !TokenAt(t_, end).isSymbol(',') && !TokenAt(t_, end).isSymbol(')')) {
            if (TokenAt(t_, end).isSymbol('(')) end = MatchingParen(t_, end);
            if (end < t_.size()) ++end;
        }
        // Only a PRIMARY KEY within this same definition makes the column a counter; a table-level
        // PRIMARY KEY elsewhere does not.
        for (qsizetype k = last + 1; k < end; ++k) {
            if (!TokenAt(t_, k).isWord("KEY") || !TokenAt(t_, PreviousSignificant(t_, k - 1)).isWord("PRIMARY")) continue;
            // The type follows the column's name. Its size is blanked and it becomes INTEGER,
            // since SQLite allows AUTOINCREMENT only on INTEGER PRIMARY KEY: Id INT IDENTITY(1,1)
            // PRIMARY KEY becomes Id INTEGER PRIMARY KEY AUTOINCREMENT.
            const qsizetype name = NextSignificant(t_, start);
            const qsizetype type = NextSignificant(t_, name + 1);
            const qsizetype size = NextSignificant(t_, type + 1);
            if (size < t_.size() && TokenAt(t_, size).isSymbol('(')) Erase(t_, size, MatchingParen(t_, size));
            if (type < t_.size()) t_[type].text = QStringLiteral("INTEGER");
            insertAfter(k, " AUTOINCREMENT");
        }
    }

    // Only ON PRIMARY or ON [PRIMARY] is dropped; other ON clauses, such as ON DELETE of a foreign
    // key, stay.
    void fileGroup(qsizetype on) {
        const qsizetype group = NextSignificant(t_, on + 1);
        if (group < t_.size() && (TokenAt(t_, group).isWord("PRIMARY") || TokenAt(t_, group).text.toUpper() == "[PRIMARY]"))
            Erase(t_, on, group);
    }

    // Texts queued after the same token are joined in the order they were queued.
    void insertAfter(qsizetype i, const QString& text) { pending_[i] += text; }

    void apply() {
        // Highest index first, so each insertion happens after all the higher keys are done and
        // the lower keys still point at their tokens.
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
            const Tokens added = TokenizeSql(it->second);
            // min keeps an insertion after the last token inside the vector.
            const qsizetype at = std::min(it->first + 1, t_.size());
            // The added tokens are inserted back to front at one position, which leaves them in
            // their own order.
            for (qsizetype k = added.size() - 1; k >= 0; --k) t_.insert(at, added[k]);
        }
        pending_.clear();
    }

    Tokens& t_;
    std::map<qsizetype, QString> pending_;
};

}  // namespace

bool IsTextTypeName(QStringView name) {
    static const QSet<QString> types{"CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "TEXT", "NTEXT", "SYSNAME"};
    return ContainsUpper(types, name);
}

void RewriteDdl(QVector<SqlToken>& tokens, qsizetype first) {
    const qsizetype second = NextSignificant(tokens, first + 1);
    // A statement of one word has nothing to rewrite.
    if (second >= tokens.size()) return;
    const SqlToken& what = tokens[second];
    if (tokens[first].isWord("CREATE")) {
        if (what.isWord("SYNONYM")) {
            const qsizetype name = NextSignificant(tokens, second + 1);
            const qsizetype forWord = NextSignificant(tokens, name + 1);
            if (forWord >= tokens.size() || !tokens[forWord].isWord("FOR")) return;
            // Everything after FOR is the target: CREATE SYNONYM S FOR dbo.T becomes CREATE VIEW S
            // AS SELECT * FROM dbo.T, with the name used as written.
            const QString target = JoinedText(tokens, forWord + 1, tokens.size()).trimmed();
            tokens = TokenizeSql("CREATE VIEW " + tokens[name].text + " AS SELECT * FROM " + target);
        } else if (what.isWord("TABLE")) {
            DdlRewriter(tokens).columns(second + 1);
        } else if (what.isWord("INDEX") || what.isWord("UNIQUE") || what.isWord("CLUSTERED") ||
                   what.isWord("NONCLUSTERED")) {
            // Starts at the second word so that a CLUSTERED or NONCLUSTERED in that place is
            // erased as well.
            DdlRewriter(tokens).index(second);
        }
    } else if (tokens[first].isWord("ALTER") && what.isWord("TABLE")) {
        // ALTER TABLE T ADD col type reaches the column rules because isTextType and identity
        // accept ADD before a definition.
        DdlRewriter(tokens).columns(second + 1);
    }
}

}  // namespace qz::sql
