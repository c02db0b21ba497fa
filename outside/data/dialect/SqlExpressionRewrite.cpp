/*
 * Translates the tokens of one SQL Server statement into SQLite text. RewriteExpressions builds a
 * Rewriter, which first marks the '+' that join texts and, when lifted literals are wanted,
 * numbers the literals that become ?N parameters. range() then walks the tokens; each handler
 * appends its translation and returns the last token it consumed. Calls are split into arguments
 * and rebuilt in SQLite's forms, TOP moves to a LIMIT at the end of its query level, and table
 * hints and dbo. prefixes go. Day/month/year text literals become ISO dates unless
 * DateLiteralColumns finds a column that holds no dates, and money sums are shaped with MoneySums.
 */
#include "outside/data/dialect/SqlExpressionRewrite.h"

#include "outside/data/dialect/LiteralLifting.h"
#include "outside/data/dialect/SqlDateColumns.h"
#include "outside/data/dialect/SqlMoneySums.h"
#include "outside/data/dialect/SqlDdlRewrite.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <vector>

namespace qz::sql {

namespace {

using Tokens = QVector<SqlToken>;
using Kind = SqlToken::Kind;

// Upper-cased for comparison with the upper-case names of the lists below.
QString Upper(const Tokens& t, qsizetype i) { return TokenAt(t, i).text.toUpper(); }

// Table hints that SQLite has no use for; a parenthesised group that begins with one is dropped
// whole.
const QSet<QString>& TableHints() {
    static const QSet<QString> hints{"NOLOCK",   "READUNCOMMITTED", "READCOMMITTED", "REPEATABLEREAD",
                                     "SERIALIZABLE", "UPDLOCK", "XLOCK", "HOLDLOCK", "ROWLOCK",
                                     "PAGLOCK",  "TABLOCK", "TABLOCKX", "NOWAIT", "READPAST",
                                     "NOEXPAND", "INDEX",  "FORCESEEK", "FORCESCAN"};
    return hints;
}

// Only the first word decides, so (NOLOCK, INDEX(ix)) is a hint group.
bool IsHintGroup(const Tokens& t, qsizetype open) {
    const qsizetype first = NextSignificant(t, open + 1);
    return first < t.size() && TokenAt(t, first).kind == Kind::Word && ContainsUpper(TableHints(), TokenAt(t, first).text);
}

// CONVERT styles as strftime formats, e.g. 103 gives %d/%m/%Y; an unlisted style gives an empty
// format, and converted() then writes a plain CAST.
QString StrftimeFormat(int style) {
    static const QHash<int, QString> formats{
        {1, "%m/%d/%y"},   {101, "%m/%d/%Y"}, {3, "%d/%m/%y"},  {103, "%d/%m/%Y"},
        {4, "%d.%m.%y"},   {104, "%d.%m.%Y"}, {5, "%d-%m-%y"},  {105, "%d-%m-%Y"},
        {8, "%H:%M:%S"},   {108, "%H:%M:%S"}, {12, "%y%m%d"},   {112, "%Y%m%d"},
        {20, "%Y-%m-%d %H:%M:%S"}, {120, "%Y-%m-%d %H:%M:%S"}, {23, "%Y-%m-%d"},
        {121, "%Y-%m-%d %H:%M:%f"}};
    return formats.value(style);
}

// DATEADD and DATEDIFF parts, in any case, to SQLite modifier units; an unlisted part gives an
// empty unit, and the call is left as written.
QString DateModifierUnit(const QString& part) {
    static const QHash<QString, QString> units{
        {"YEAR", "years"},     {"YY", "years"},    {"YYYY", "years"}, {"MONTH", "months"},
        {"MM", "months"},      {"M", "months"},    {"DAY", "days"},   {"DD", "days"},
        {"D", "days"},         {"HOUR", "hours"},  {"HH", "hours"},   {"MINUTE", "minutes"},
        {"MI", "minutes"},     {"N", "minutes"},   {"SECOND", "seconds"}, {"SS", "seconds"},
        {"S", "seconds"}};
    return units.value(part.toUpper());
}

// args holds the [begin, end) token range of each top-level argument, commas excluded; it is empty
// for a call with nothing inside.
struct Call {
    QString name;                           // upper case
    qsizetype open = 0, close = 0;          // the parentheses
    QVector<std::pair<qsizetype, qsizetype>> args;  // token ranges
};

class Rewriter {
public:
    // concat_ and slotOf_ must be ready before range() runs, since the handlers read them.
    Rewriter(const Tokens& tokens, const ColumnTypeLookup& columns, bool textCollation, LiftedLiterals* lifted)
        : t_(tokens), dates_(tokens, columns), money_(tokens, columns), textCollation_(textCollation), lifted_(lifted) {
        markConcatenations();
        // With no lifted literals, slotAt always answers 0 and every literal stays in the text.
        if (lifted_) assignSlots();
    }

    // Reserves room for the tokens' text plus a little, since translations grow.
    QString range(qsizetype begin, qsizetype end) {
        QString out;
        qsizetype size = 16;
        for (qsizetype i = begin; i < end && i < t_.size(); ++i) size += t_[i].text.size();
        out.reserve(size);
        rangeInto(out, begin, end);
        return out;
    }

    // Appends the translation of the tokens [begin, end) to `out`.
    void rangeInto(QString& out, qsizetype begin, qsizetype end) {
        // significantEnd is where the last significant output ended, blanks trimmed, so that a
        // LIMIT taken from TOP lands before trailing blanks, comments and ';'.
        qsizetype significantEnd = out.size();
        QString limit;
        for (qsizetype i = begin; i < end; ++i) {
            const SqlToken& first = TokenAt(t_, i);
            if (const auto column = money_.orderTermAt(i)) {  // ORDER BY a sum's column: by its number
                out += QString::fromLatin1(kMoneySumNumber) + u'(' + range(column->first, column->second).trimmed() + u')';
            } else {
                // token() returns the last index it consumed; the loop's ++i moves past it.
                i = token(i, end, out, limit);
            }
            // first is the token where this step began; blanks, comments and ';' leave
            // significantEnd where it was.
            if (first.isBlankOrComment() || first.isSymbol(';')) continue;
            significantEnd = out.size();
            while (significantEnd > 0 && out.at(significantEnd - 1).isSpace()) --significantEnd;
        }
        // The limit goes before any trailing comment, which would swallow it.
        if (!limit.isEmpty()) out.insert(significantEnd, " LIMIT " + limit);
    }

private:
    // Writes the translation of the token at i (and of what belongs to it)
    // and returns the index of the last token consumed.
    qsizetype token(qsizetype i, qsizetype end, QString& out, QString& limit) {
        const SqlToken& tk = TokenAt(t_, i);
        switch (tk.kind) {
        case Kind::Text:
        // A text literal becomes ?N, an ISO date, or itself without its N prefix.
        case Kind::NText: out += textLiteral(i); return i;
        case Kind::BracketName: return bracketName(i, out);
        case Kind::Symbol: return symbol(i, end, out);
        case Kind::Word: return word(i, end, out, limit);
        case Kind::Number: out += number(i); return i;
        // Blanks, comments and other kinds pass through unchanged.
        default: out += tk.text; return i;
        }
    }

    // The literals that travel as bound values, numbered in token order.
    void assignSlots() {
        // AtValuePositions gives one flag per token. Each flagged literal takes the next slot,
        // counted from 1, so ?1, ?2 follow token order and 0 means not lifted.
        const std::vector<bool> values = AtValuePositions(t_);
        slotOf_.assign(values.size(), 0);
        for (size_t i = 0; i < values.size(); ++i) {
            if (!values[i]) continue;
            // Each entry pairs the token's literal number from marking with convertsDate, which
            // stays false until textLiteral sets it for a text.
            lifted_->values.push_back({t_[static_cast<qsizetype>(i)].literal, false});
            slotOf_[i] = static_cast<int>(lifted_->values.size());
        }
    }
    // When lifting, i must be a token index: slotOf_ holds one entry per token.
    int slotAt(qsizetype i) const { return lifted_ ? slotOf_[static_cast<size_t>(i)] : 0; }

    // A number with a point or an exponent binds its text, read as a double
    // by SQLite's own conversion, as the literal is. A CAST would give it
    // REAL affinity, which a literal does not have: the unary plus takes that
    // away, so that it compares with a text column or a text as the literal does.
    QString number(qsizetype i) {
        const int slot = slotAt(i);
        if (!slot) return t_[i].text;
        const QString parameter = u'?' + QString::number(slot);
        // 1.5 at slot 3 becomes +CAST(?3 AS REAL); 42 at slot 3 becomes ?3.
        return ClassOfLiteral(t_[i]) == LiteralClass::Real ? "+CAST(" + parameter + " AS REAL)" : parameter;
    }

    QString textLiteral(qsizetype i) {
        const SqlToken& tk = t_[i];
        // A lifted text writes only its parameter; whether its bound value is read as a date
        // travels in convertsDate.
        if (const int slot = slotAt(i)) {
            lifted_->values[static_cast<size_t>(slot - 1)].convertsDate = dates_.convertsAt(i);
            return u'?' + QString::number(slot);
        }
        // A text with a quote inside is no date whether its quotes are doubled or not.
        if (const auto iso = IsoFromDmyText(QuotedLiteralInner(tk.text)); iso && dates_.convertsAt(i))
            return "'" + *iso + "'";
        // Otherwise the literal stays as written, N'x' losing its N.
        return tk.kind == Kind::NText ? tk.text.mid(1) : tk.text;
    }

    qsizetype bracketName(qsizetype i, QString& out) {
        // [dbo] directly followed by '.' goes with the dot: the returned index is the dot's.
        if (SpellsUpper(TokenAt(t_, i).text, "[DBO]") && i + 1 < t_.size() && TokenAt(t_, i + 1).isSymbol('.')) return i + 1;
        // Other bracketed names become double-quoted, any double quote inside doubled: [Order
        // Date] becomes "Order Date".
        out += '"' + UnquotedText(TokenAt(t_, i)).replace('"', QLatin1String("\"\"")) + '"';
        return i;
    }

    qsizetype symbol(qsizetype i, qsizetype end, QString& out) {
        if (TokenAt(t_, i).isSymbol('+')) {
            // concat_ decided in the constructor whether this '+' joins texts.
            out += concat_[static_cast<size_t>(i)] ? QStringLiteral("||") : QStringLiteral("+");
            return i;
        }
        if (!TokenAt(t_, i).isSymbol('(')) {
            out += TokenAt(t_, i).text;
            return i;
        }
        // A parenthesis left open is closed at end, and no ')' is written past the last token.
        const qsizetype close = std::min(MatchingParen(t_, i), end);
        const qsizetype prev = PreviousSignificant(t_, i - 1);
        const bool afterName = prev >= 0 && (TokenAt(t_, prev).kind == Kind::Word || TokenAt(t_, prev).kind == Kind::BracketName);
        // A hint group right after a name goes with the blanks before it: FROM T (NOLOCK) WHERE
        // becomes FROM T WHERE.
        if (afterName && IsHintGroup(t_, i)) {  // FROM T (NOLOCK)
            chopBlanks(out);
            return close;
        }
        out += u'(';
        // The inside is translated by its own rangeInto, so a TOP in a subquery gets its LIMIT
        // inside the parentheses.
        rangeInto(out, i + 1, close);
        if (close < t_.size()) out += u')';
        return close;
    }

    qsizetype word(qsizetype i, qsizetype end, QString& out, QString& limit) {
        const UpperCase w(TokenAt(t_, i).text);
        const qsizetype next = NextSignificant(t_, i + 1);
        // dbo. goes only when the dot follows directly, with no blank between.
        if (w == "DBO" && next == i + 1 && next < t_.size() && TokenAt(t_, next).isSymbol('.')) return next;
        // WITH (NOLOCK) goes whole; the WITH of a common table expression is followed by a name
        // and is kept.
        if (w == "WITH" && next < end && TokenAt(t_, next).isSymbol('(') && IsHintGroup(t_, next)) {
            chopBlanks(out);
            return std::min(MatchingParen(t_, next), end);
        }
        if (w == "SELECT") return select(i, end, out, limit);
        if (w == "@@IDENTITY") {
            out += "last_insert_rowid()";
            return i;
        }
        if (w == "CURRENT_TIMESTAMP") {
            out += "datetime('now','localtime')";
            return i;
        }
        // COLLATE takes the following name, mapped by collation(), and consumes it.
        if (w == "COLLATE" && next < end) {
            out += "COLLATE " + collation(TokenAt(t_, next));
            return next;
        }
        // Only listed names followed by '(' are rewritten as calls; other names pass through, and
        // their parentheses are translated token by token.
        if (next < end && TokenAt(t_, next).isSymbol('(') && isFunctionName(i)) return call(i, next, out);
        out += TokenAt(t_, i).text;
        return i;
    }

    // SQLite's collations stay; SQL Server's binary ones (Latin1_General_BIN,
    // ..._BIN2) compare code points, as BINARY does; any other of SQL Server's
    // ignores case, and the server's default ignores trailing blanks too.
    static QString collation(const SqlToken& name) {
        static const QSet<QString> sqliteOwn{"BINARY", "NOCASE", "RTRIM", "QZTEXT"};
        if (ContainsUpper(sqliteOwn, name.text)) return name.text;
        // Brackets and quotes are stripped before the suffix test, so [Latin1_General_BIN] maps to
        // BINARY too.
        const QString bare = name.kind == Kind::Word ? name.text : UnquotedText(name);
        const UpperCase upper(bare);
        if (upper.view().endsWith(u"_BIN") || upper.view().endsWith(u"_BIN2")) return QStringLiteral("BINARY");
        return QStringLiteral("QZTEXT");
    }

    // A call of a function this translation rewrites (not a table of that name).
    bool isFunctionName(qsizetype i) const {
        static const QSet<QString> rewritten{"ISNULL", "SUBSTRING", "GETDATE", "GETUTCDATE", "SCOPE_IDENTITY",
                                             "LEN",    "LEFT",      "RIGHT",   "CHARINDEX",  "SPACE",
                                             "REPLICATE", "STR",    "YEAR",    "MONTH",      "DAY",
                                             "CONVERT", "CAST",     "DATEADD", "DATEDIFF",   "LTRIM",
                                             "RTRIM",   "TRIM",     "UPPER",   "LOWER",      "REPLACE",
                                             "SUBSTR",  "COALESCE", "IFNULL",   "SUM"};
        // A name after INTO, FROM, JOIN and the like is a table even before '(': INSERT INTO Year
        // (a, b) keeps Year as a table.
        static const QSet<QString> beforeTableNames{"INTO", "TABLE", "JOIN", "FROM", "UPDATE", "REFERENCES", "ON", "VIEW"};
        return ContainsUpper(rewritten, TokenAt(t_, i).text) &&
               !ContainsUpper(beforeTableNames, TokenAt(t_, PreviousSignificant(t_, i - 1)).text);
    }

    // SELECT [ALL|DISTINCT] TOP n | TOP (n) [PERCENT] [WITH TIES]: the limit
    // moves to the end of this query level, TOP 100 PERCENT simply goes.
    qsizetype select(qsizetype i, qsizetype end, QString& out, QString& limit) {
        qsizetype k = NextSignificant(t_, i + 1);
        // ALL or DISTINCT may stand between SELECT and TOP.
        if (TokenAt(t_, k).isWord("ALL") || TokenAt(t_, k).isWord("DISTINCT")) k = NextSignificant(t_, k + 1);
        if (k >= end || !TokenAt(t_, k).isWord("TOP")) {
            out += TokenAt(t_, i).text;
            return i;
        }
        qsizetype n = NextSignificant(t_, k + 1);
        if (n >= end) {
            out += TokenAt(t_, i).text;
            return i;
        }
        // TOP 10 takes the token; TOP (n) takes the translated inside, which may be an expression
        // or a parameter.
        QString count = TokenAt(t_, n).text;
        if (TokenAt(t_, n).isSymbol('(')) {
            const qsizetype close = std::min(MatchingParen(t_, n), end);
            count = range(n + 1, close).trimmed();
            n = close;
        }
        qsizetype last = n;
        const qsizetype after = NextSignificant(t_, n + 1);
        // TOP 100 PERCENT keeps every row, so it goes with no limit.
        if (TokenAt(t_, after).isWord("PERCENT")) {
            if (count != "100") {
                out += TokenAt(t_, i).text;  // no SQLite form: left for the engine to refuse
                return i;
            }
            count.clear();
            last = after;
        }
        const qsizetype ties = NextSignificant(t_, last + 1);
        if (TokenAt(t_, ties).isWord("WITH") && TokenAt(t_, NextSignificant(t_, ties + 1)).isWord("TIES"))
            last = NextSignificant(t_, ties + 1);
        // Copies SELECT, any ALL or DISTINCT, and the blanks between; TOP and its clause are not
        // written.
        for (qsizetype j = i; j < k; ++j) out += TokenAt(t_, j).text;  // SELECT [DISTINCT] and their blanks
        // The limit goes back to the rangeInto writing this query level, which puts it after its
        // last significant token.
        if (!count.isEmpty()) limit = count;
        // Blanks after TOP's clause are skipped, so SELECT TOP 5 a becomes SELECT a with one
        // blank.
        qsizetype skip = last + 1;
        while (skip < end && TokenAt(t_, skip).kind == Kind::Blank) ++skip;
        return skip - 1;
    }

    Call parseCall(qsizetype nameIndex, qsizetype open) const {
        Call c{Upper(t_, nameIndex), open, MatchingParen(t_, open), {}};
        qsizetype argStart = open + 1;
        // Commas are split only at depth zero; nested parentheses are skipped whole.
        for (qsizetype i = open + 1; i < c.close; ++i) {
            if (TokenAt(t_, i).isSymbol('(')) i = MatchingParen(t_, i);
            else if (TokenAt(t_, i).isSymbol(',')) {
                c.args.append({argStart, i});
                argStart = i + 1;
            }
        }
        // A call with only blanks inside gets no arguments, so GETDATE() has n == 0.
        if (NextSignificant(t_, open + 1) < c.close) c.args.append({argStart, c.close});
        return c;
    }

    // Each argument is translated on its own and trimmed before being placed in a SQLite form.
    QString arg(const Call& c, int n) { return range(c.args[n].first, c.args[n].second).trimmed(); }

    qsizetype call(qsizetype nameIndex, qsizetype open, QString& out) {
        const Call c = parseCall(nameIndex, open);
        // A sum is rewritten as money only with one argument, with textCollation set, and when
        // MoneySums finds money added there.
        if (c.name == "SUM" && c.args.size() == 1 && textCollation_ &&
            money_.addsMoney(c.args[0].first, c.args[0].second))
            return moneySum(nameIndex, c, out);
        QString rewritten = function(c);
        // A function with no rewrite keeps its name, and its arguments are translated.
        if (rewritten.isNull())
            rewritten = TokenAt(t_, nameIndex).text + "(" + range(open + 1, c.close) + (c.close < t_.size() ? ")" : "");
        // A default value that is an expression needs parentheses in SQLite.
        if (SpellsUpper(TokenAt(t_, PreviousSignificant(t_, nameIndex - 1)).text, "DEFAULT")) rewritten = "(" + rewritten + ")";
        // SQL Server compares every text by the database's collation; SQLite
        // gives a function's result none, so LTRIM(RTRIM(Nombre)) = 'admin'
        // would tell case and trailing blanks apart unless told otherwise.
        if (textCollation_ && comparedTextCall(nameIndex, c.close)) rewritten += " COLLATE QZTEXT";
        out += rewritten;
        // min keeps the returned index inside the tokens when the call is never closed.
        return std::min(c.close, t_.size() - 1);
    }

    // SQLite's form of a SQL Server function; a null QString leaves it as written.
    QString function(const Call& c) {
        const auto n = c.args.size();
        const QString& f = c.name;
        // ISNULL and SUBSTRING keep all their arguments, translated, under SQLite's names.
        if (f == "ISNULL") return "IFNULL(" + range(c.open + 1, c.close) + ")";
        if (f == "SUBSTRING") return "substr(" + range(c.open + 1, c.close) + ")";
        if (f == "GETDATE" && n == 0) return "datetime('now','localtime')";
        if (f == "GETUTCDATE" && n == 0) return "datetime('now')";
        if (f == "SCOPE_IDENTITY" && n == 0) return "last_insert_rowid()";
        // rtrim before length: LEN ignores trailing blanks.
        if (f == "LEN" && n == 1) return "length(rtrim(" + arg(c, 0) + "))";
        if (f == "LEFT" && n == 2) return "substr(" + arg(c, 0) + ", 1, " + arg(c, 1) + ")";
        // RIGHT starts n characters from the end, never before the first: RIGHT('abcde', 2) is
        // substr('abcde', max(5 - 2 + 1, 1)), which is 'de'.
        if (f == "RIGHT" && n == 2) {
            const QString x = arg(c, 0);
            return "substr(" + x + ", max(length(" + x + ") - (" + arg(c, 1) + ") + 1, 1))";
        }
        if (f == "CHARINDEX" && (n == 2 || n == 3)) return charIndex(c);
        // printf's %* pads the empty text with blanks to the given width.
        if (f == "SPACE" && n == 1) return "printf('%*s', " + arg(c, 0) + ", '')";
        // REPLICATE(s, n): n blanks, each of them replaced by s.
        if (f == "REPLICATE" && n == 2) return "replace(printf('%*s', " + arg(c, 1) + ", ''), ' ', " + arg(c, 0) + ")";
        // STR(x, length, decimals), with defaults 10 and 0: printf('%*.*f', 10, 0, x) right-aligns
        // x, rounded to whole units, in 10 characters.
        if (f == "STR" && n >= 1 && n <= 3)
            return "printf('%*.*f', " + (n > 1 ? arg(c, 1) : "10") + ", " + (n > 2 ? arg(c, 2) : "0") + ", " + arg(c, 0) + ")";
        // The part comes from strftime as zero-padded text, and the CAST makes it a number: '03'
        // becomes 3.
        if ((f == "YEAR" || f == "MONTH" || f == "DAY") && n == 1)
            return "CAST(strftime('%" + QString(f == "YEAR" ? "Y" : f == "MONTH" ? "m" : "d") + "', " + arg(c, 0) + ") AS INTEGER)";
        if (f == "CONVERT" && (n == 2 || n == 3)) return convert(c);
        if (f == "CAST" && n == 1) return cast(c);
        if (f == "DATEADD" && n == 3) return dateAdd(c);
        if (f == "DATEDIFF" && n == 3) return dateDiff(c);
        // Any other name or count of arguments: a null string, and the call is left as written.
        return {};
    }

    // SUM([ALL|DISTINCT] x) [OVER (...)] of money, added as SQL Server adds
    // money; read as its number wherever its figure is not a result column.
    qsizetype moneySum(qsizetype nameIndex, const Call& c, QString& out) {
        // The whole argument, ALL or DISTINCT included, goes to kExactMoneySum.
        QString sum = QString::fromLatin1(kExactMoneySum) + u'(' + range(c.open + 1, c.close) + u')';
        qsizetype last = c.close;
        const qsizetype over = NextSignificant(t_, c.close + 1);
        const qsizetype window = NextSignificant(t_, over + 1);
        // OVER counts only when '(' follows it; the window is translated, and its ')' becomes the
        // last token consumed.
        if (TokenAt(t_, over).isWord("OVER") && TokenAt(t_, window).isSymbol('(')) {
            last = MatchingParen(t_, window);
            sum += " OVER (" + range(window + 1, last) + u')';
        }
        out += money_.reachesResult(nameIndex) ? sum : QString::fromLatin1(kMoneySumNumber) + u'(' + sum + u')';
        return std::min(last, t_.size() - 1);
    }

    // SQL Server's CHARINDEX ignores case (the server's collation); instr does not.
    QString charIndex(const Call& c) {
        // Both sides are upper-cased so that the search ignores case.
        const QString find = "upper(" + arg(c, 0) + ")";
        const QString in = arg(c, 1);
        if (c.args.size() == 2) return "instr(upper(" + in + "), " + find + ")";
        // With a start, the search runs from max(start, 1) and the offset is added back:
        // CHARINDEX('b', 'abcb', 3) finds 'b' at 2 in 'cb', giving 2 + 3 - 1 = 4; when nothing is
        // found the result stays 0.
        const QString start = "max(" + arg(c, 2) + ", 1)";
        const QString found = "instr(upper(substr(" + in + ", " + start + ")), " + find + ")";
        return "(CASE WHEN " + found + " > 0 THEN " + found + " + " + start + " - 1 ELSE 0 END)";
    }

    // The type of CONVERT/CAST: name upper case, length when given.
    struct TypeName {
        QString name;
        QString length;
    };
    TypeName typeName(qsizetype begin, qsizetype end) const {
        const qsizetype n = NextSignificant(t_, begin);
        TypeName type{Upper(t_, n), {}};
        const qsizetype open = NextSignificant(t_, n + 1);
        // Only a number directly inside the parentheses is the length: VARCHAR(10) gives 10,
        // VARCHAR(MAX) none.
        if (open < end && TokenAt(t_, open).isSymbol('(')) {
            const qsizetype len = NextSignificant(t_, open + 1);
            if (len < end && TokenAt(t_, len).kind == Kind::Number) type.length = TokenAt(t_, len).text;
        }
        return type;
    }

    QString converted(const TypeName& type, const QString& x, const QString& style) {
        static const QSet<QString> ints{"INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT", "BIT"};
        static const QSet<QString> exact{"DECIMAL", "NUMERIC", "MONEY", "SMALLMONEY"};
        static const QSet<QString> dates{"DATETIME", "SMALLDATETIME", "DATETIME2"};
        if (IsTextTypeName(type.name)) {
            // With a listed style a date becomes text in that style; without a style, or with an
            // unlisted one, a plain CAST to TEXT is written.
            const QString format = style.isEmpty() ? QString() : StrftimeFormat(style.toInt());
            const QString text = format.isEmpty() ? "CAST(" + x + " AS TEXT)" : "strftime('" + format + "', " + x + ")";
            // A length cuts the text: CONVERT(VARCHAR(10), d, 120) keeps only the yyyy-mm-dd part.
            return type.length.isEmpty() ? text : "substr(" + text + ", 1, " + type.length + ")";
        }
        if (ints.contains(type.name)) return "CAST(" + x + " AS INTEGER)";
        // DECIMAL, NUMERIC and the money types go to NUMERIC affinity.
        if (exact.contains(type.name)) return "CAST(" + x + " AS NUMERIC)";
        if (type.name == "FLOAT" || type.name == "REAL") return "CAST(" + x + " AS REAL)";
        if (type.name == "DATE") return "date(" + x + ")";
        if (dates.contains(type.name)) return "(" + x + ")";  // dates are ISO texts already
        // Other types give a null string, which leaves the call as written.
        return {};
    }

    QString convert(const Call& c) {
        const TypeName type = typeName(c.args[0].first, c.args[0].second);
        return converted(type, arg(c, 1), c.args.size() == 3 ? arg(c, 2) : QString());
    }

    QString cast(const Call& c) {
        // CAST without a top-level AS is left as written; x is every token before the AS.
        const qsizetype as = castAs(c);
        if (as < 0) return {};
        return converted(typeName(as + 1, c.close), range(c.args[0].first, as).trimmed(), {});
    }

    // Dates stay in the stored form: a date without time of day as yyyy-mm-dd.
    QString dateAdd(const Call& c) {
        // An unknown part leaves DATEADD as written.
        const QString unit = DateModifierUnit(arg(c, 0));
        if (unit.isEmpty()) return {};
        const QString d = arg(c, 2);
        // The count carries its sign for SQLite's modifier: DATEADD(day, -3, d) gives the modifier
        // '-3 days'.
        const QString modifier = "printf('%+d " + unit + "', " + arg(c, 1) + ")";
        // The result keeps the time of day only when it is not midnight: adding a day to
        // 2024-01-31 gives 2024-02-01, not 2024-02-01 00:00:00.
        return "strftime(CASE WHEN time(" + d + ", " + modifier + ") = '00:00:00' THEN '%Y-%m-%d' "
               "ELSE '%Y-%m-%d %H:%M:%S' END, " + d + ", " + modifier + ")";
    }

    QString dateDiff(const Call& c) {
        const QString unit = DateModifierUnit(arg(c, 0));
        const QString a = arg(c, 1), b = arg(c, 2);
        const auto part = [](const char* f, const QString& d) {
            return "CAST(strftime('" + QString(f) + "', " + d + ") AS INTEGER)";
        };
        // Days count calendar days: both sides are cut to dates first, so 23:00 to 01:00 of the
        // next day is 1.
        if (unit == "days") return "CAST(julianday(date(" + b + ")) - julianday(date(" + a + ")) AS INTEGER)";
        // Years and months count boundaries crossed: 2023-12-31 to 2024-01-01 gives 1 year and 1
        // month.
        if (unit == "years") return "(" + part("%Y", b) + " - " + part("%Y", a) + ")";
        if (unit == "months")
            return "((" + part("%Y", b) + " - " + part("%Y", a) + ") * 12 + " + part("%m", b) + " - " + part("%m", a) + ")";
        // Hours, minutes, seconds and unknown parts leave DATEDIFF as written.
        return {};
    }

    static void chopBlanks(QString& out) {
        while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
    }

    // '+' joins texts when either side is a text literal or a function that
    // gives text, or when it continues such a join (a + '-' + b + c). Between
    // two columns it stays '+': their types are not known here.
    void markConcatenations() {
        concat_.assign(static_cast<size_t>(t_.size()), false);
        // Statements without '+' skip the scan.
        if (std::none_of(t_.begin(), t_.end(), [](const SqlToken& tk) { return tk.isSymbol('+'); })) return;
        // One flag per open parenthesis depth: whether the last '+' at that depth joined texts.
        QVector<bool> chain{false};
        for (qsizetype i = 0; i < t_.size(); ++i) {
            const SqlToken& tk = TokenAt(t_, i);
            if (tk.isSymbol('(')) {
                chain.append(false);
            } else if (tk.isSymbol(')')) {
                if (chain.size() > 1) chain.removeLast();
            } else if (tk.isSymbol('+')) {
                // In 'A' + x + y the first '+' joins by its left side and the second continues the
                // chain, so both become ||.
                const bool text = chain.last() || endsTextOperand(PreviousSignificant(t_, i - 1)) ||
                                  startsTextOperand(NextSignificant(t_, i + 1));
                if (text) concat_[static_cast<size_t>(i)] = true;
                chain.last() = text;
            } else if (breaksChain(tk)) {
                // A keyword or symbol between operands ends the chain: in a + 'x' = b + c, the '+'
                // of b + c stays '+'.
                chain.last() = false;
            }
        }
    }

    static bool breaksChain(const SqlToken& tk) {
        static const QSet<QString> keywords{"AND", "OR", "NOT", "WHEN", "THEN", "ELSE", "END", "AS",
                                            "FROM", "WHERE", "ON", "SET", "VALUES", "SELECT", "LIKE",
                                            "IN", "IS", "BETWEEN", "ORDER", "GROUP", "HAVING", "BY",
                                            "UNION", "JOIN", "CASE"};
        // Every symbol but '.' breaks the chain, so a.b + 'x' still reads a.b as one operand.
        if (tk.kind == Kind::Symbol) return !tk.isSymbol('.');
        return tk.kind == Kind::Word && ContainsUpper(keywords, tk.text);
    }

    // A text function whose result is compared with something that brings
    // no collation of its own (a column does: SQLite then uses the column's).
    bool comparedTextCall(qsizetype nameIndex, qsizetype close) const {
        static const QSet<QString> comparisonWords{"IN", "NOT", "BETWEEN"};
        if (!isTextCallName(nameIndex)) return false;
        const qsizetype after = NextSignificant(t_, close + 1);
        const qsizetype before = PreviousSignificant(t_, nameIndex - 1);
        // LTRIM(x) = 'a' gets QZTEXT; LTRIM(x) = Nombre does not, since the column brings its own
        // collation.
        if (isComparison(after)) return !columnStartsAt(NextSignificant(t_, after + 1));
        // The same test with the call on the right-hand side of the comparison.
        if (isComparison(before)) return !columnEndsAt(PreviousSignificant(t_, before - 1));
        // With no comparison operator beside it, only IN, NOT or BETWEEN after the call adds the
        // collation.
        return TokenAt(t_, after).kind == Kind::Word && ContainsUpper(comparisonWords, TokenAt(t_, after).text);
    }

    bool isComparison(qsizetype i) const {
        static const QSet<QString> symbols{"=", "<>", "!=", "<", ">", "<=", ">="};
        return TokenAt(t_, i).kind == Kind::Symbol && symbols.contains(TokenAt(t_, i).text);
    }

    // A column reference (name, [name], alias.name) begins or ends at i.
    bool columnStartsAt(qsizetype i) const {
        // A word followed by '(' is a call, not a column, and @variables are neither.
        const SqlToken& tk = TokenAt(t_, i);
        if (tk.kind == Kind::BracketName) return true;
        return tk.kind == Kind::Word && !tk.text.startsWith(u'@') && !TokenAt(t_, NextSignificant(t_, i + 1)).isSymbol('(');
    }
    bool columnEndsAt(qsizetype i) const {
        const SqlToken& tk = TokenAt(t_, i);
        // Only the last name matters to where a reference ends; what precedes its dot does not.
        return tk.kind == Kind::BracketName || (tk.kind == Kind::Word && !tk.text.startsWith(u'@'));
    }

    bool isTextCallName(qsizetype i) const {
        static const QSet<QString> textFunctions{"LTRIM", "RTRIM", "UPPER",     "LOWER", "SUBSTRING", "LEFT",
                                                 "RIGHT", "REPLACE", "SPACE", "REPLICATE", "STR", "CHAR",
                                                 "NCHAR", "SUBSTR", "TRIM"};
        // A text call is a listed function, a CONVERT or CAST to a text type, or ISNULL, COALESCE
        // or IFNULL with a text argument; a name not followed by '(' is no call.
        if (i < 0 || i >= t_.size() || TokenAt(t_, i).kind != Kind::Word) return false;
        const qsizetype open = NextSignificant(t_, i + 1);
        if (open >= t_.size() || !TokenAt(t_, open).isSymbol('(')) return false;
        if (ContainsUpper(textFunctions, TokenAt(t_, i).text)) return true;
        const QString name = Upper(t_, i);
        const Call c = parseCall(i, open);
        if (name == "CONVERT" && !c.args.isEmpty())
            return IsTextTypeName(typeName(c.args[0].first, c.args[0].second).name);
        if (name == "CAST") {
            const qsizetype as = castAs(c);
            return as >= 0 && IsTextTypeName(typeName(as + 1, c.close).name);
        }
        // An argument counts only when it begins with a text literal: ISNULL(x, '') gives text.
        if (name == "ISNULL" || name == "COALESCE" || name == "IFNULL") {
            for (const auto& a : c.args) {
                const qsizetype k = NextSignificant(t_, a.first);
                if (k < a.second && TokenAt(t_, k).isText()) return true;
            }
        }
        return false;
    }

    // The AS of CAST(x AS type); -1 when there is none.
    qsizetype castAs(const Call& c) const {
        // Parenthesised parts are skipped, so CAST(CAST(x AS INT) AS VARCHAR) finds the outer AS.
        for (qsizetype i = c.open + 1; i < c.close; ++i) {
            if (TokenAt(t_, i).isSymbol('(')) i = MatchingParen(t_, i);
            else if (TokenAt(t_, i).isWord("AS")) return i;
        }
        return -1;
    }

    // An operand that is itself a text literal, or a text call closing at i, makes the '+' after
    // it a join.
    bool endsTextOperand(qsizetype i) const {
        if (i < 0) return false;
        if (TokenAt(t_, i).isText()) return true;
        if (!TokenAt(t_, i).isSymbol(')')) return false;
        // For LTRIM(x) + y, the ')' leads back to LTRIM, a text call.
        return isTextCallName(PreviousSignificant(t_, MatchingOpenParen(t_, i) - 1));
    }

    bool startsTextOperand(qsizetype i) const {
        if (i >= t_.size()) return false;
        return TokenAt(t_, i).isText() || isTextCallName(i);
    }

    const Tokens& t_;
    // dates_ reads the statement only when first asked about a literal.
    DateLiteralColumns dates_;
    MoneySums money_;
    bool textCollation_;
    LiftedLiterals* lifted_;
    std::vector<int> slotOf_;   // the ?N of a lifted literal, by token index; 0 for the rest
    std::vector<bool> concat_;  // the '+' that join texts, by token index
};

// Reads `least` to `most` ASCII digits at `pos`, advancing it.
bool ReadDigits(QStringView s, qsizetype& pos, int least, int most, int& value) {
    value = 0;
    int n = 0;
    // Digits beyond most stay unread, so a day written '123/' stops at 12, and the '/' expected
    // next fails on the '3'.
    while (n < most && pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
        value = value * 10 + (s[pos].unicode() - u'0');
        ++pos;
        ++n;
    }
    return n >= least;
}

// yyyy-MM-dd, with " hh:mm:ss" unless it is midnight.
QString IsoText(int y, int m, int d, int h, int min, int s) {
    // Fields are written right-aligned, digit by digit. The year is read as exactly four digits,
    // so it fits its four places.
    char text[19];
    const auto put = [&text](int at, int value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10) text[at + k] = static_cast<char>('0' + value % 10);
    };
    put(0, y, 4), put(5, m, 2), put(8, d, 2), put(11, h, 2), put(14, min, 2), put(17, s, 2);
    text[4] = text[7] = '-';
    text[10] = ' ';
    text[13] = text[16] = ':';
    // With hour, minute and second all 0, only the first 10 characters, the date, are kept.
    return QString::fromLatin1(text, h || min || s ? 19 : 10);
}

bool ReadChar(QStringView s, qsizetype& pos, char16_t c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

// Read by hand rather than by a regular expression: every text literal of
// every statement goes through here.
std::optional<QString> IsoFromDmyText(QStringView text) {
    // Between 8 ('1/1/2024') and 20 ('31/12/2024 23:59:59' with a trailing newline) characters,
    // starting with a digit; anything else leaves early.
    if (text.size() < 8 || text.size() > 20 || text[0] < u'0' || text[0] > u'9') return std::nullopt;
    if (text.endsWith(u'\n')) text.chop(1);  // as a regular expression's $ would allow
    qsizetype pos = 0;
    int d = 0, m = 0, y = 0, h = 0, min = 0, s = 0;
    // d/m/yyyy: one or two digits for the day and the month, exactly four for the year.
    if (!ReadDigits(text, pos, 1, 2, d) || !ReadChar(text, pos, u'/') || !ReadDigits(text, pos, 1, 2, m) ||
        !ReadChar(text, pos, u'/') || !ReadDigits(text, pos, 4, 4, y))
        return std::nullopt;
    // An optional time after one blank: h:mm or h:mm:ss, the hour in one or two digits.
    if (ReadChar(text, pos, u' ')) {
        if (!ReadDigits(text, pos, 1, 2, h) || !ReadChar(text, pos, u':') || !ReadDigits(text, pos, 2, 2, min))
            return std::nullopt;
        if (ReadChar(text, pos, u':') && !ReadDigits(text, pos, 2, 2, s)) return std::nullopt;
    }
    // Anything left over rejects the text: '1/2/2024x' is no date.
    if (pos != text.size()) return std::nullopt;
    // QDate rejects days that do not exist, so 31/02/2024 stays as written.
    const QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    if (h > 23 || min > 59 || s > 59) return std::nullopt;
    // '5/3/2024 14:07' becomes 2024-03-05 14:07:00, and '5/3/2024' becomes 2024-03-05.
    return IsoText(y, m, d, h, min, s);
}

QString RewriteExpressions(const QVector<SqlToken>& tokens, const ColumnTypeLookup& columns, bool textCollation,
                           LiftedLiterals* lifted) {
    // lifted may be null. When it is given, its values receive one entry per lifted literal, in ?N
    // order.
    Rewriter rewriter(tokens, columns, textCollation, lifted);
    return rewriter.range(0, tokens.size());
}

}  // namespace qz::sql
