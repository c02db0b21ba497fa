/*
 * Decides whether a day/month/year text literal of one tokenized statement meets a column that the
 * column lookup says holds no dates. convertsAt reads the statement once, on the first question:
 * readTableRefs gathers the tables and aliases after FROM, JOIN, UPDATE and INTO, and
 * readInsertValues pairs each lone literal of INSERT ... VALUES with its column. A literal is
 * matched first against those pairs, and otherwise against the column it is compared with or
 * assigned to. holds() then asks the lookup about that column in each candidate table. Whenever no
 * column can be found, the answer is to convert.
 */
#include "outside/data/dialect/SqlDateColumns.h"

#include <QSet>

#include <algorithm>

namespace qz::sql {

namespace {

using Kind = SqlToken::Kind;

// A name, not a @variable.
bool IsName(const SqlToken& t) { return t.isName() && !t.text.startsWith(u'@'); }

// A bare word is its own name; bracketed and quoted names lose their delimiters through
// UnquotedText.
QString NameText(const SqlToken& t) { return t.kind == Kind::Word ? t.text : UnquotedText(t); }

// The operators that tie a literal to a column, T-SQL's !< and !> included; each must arrive as
// one Symbol token to match.
bool IsComparison(const SqlToken& t) {
    static const QSet<QString> operators{"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
    return t.kind == Kind::Symbol && operators.contains(t.text);
}

// Words that end a table reference rather than name its alias.
bool CanBeAlias(const SqlToken& t) {
    static const QSet<QString> clauseWords{
        "WHERE", "INNER", "LEFT",  "RIGHT",  "FULL",   "OUTER",  "CROSS", "JOIN",   "ON",     "GROUP",
        "ORDER", "HAVING", "WITH", "UNION",  "EXCEPT", "INTERSECT", "SET", "VALUES", "SELECT", "OUTPUT",
        "OPTION", "DEFAULT", "AND", "OR",    "FOR",    "WHEN",   "THEN",  "ELSE",   "END",    "USING",
        "NATURAL", "LIMIT", "WINDOW", "RETURNING", "AS"};
    // A bracketed or quoted name is always an alias, even one that spells a clause word: [Where]
    // after a table is its alias.
    if (t.kind == Kind::BracketName || t.kind == Kind::QuotedName) return true;
    // An @variable is never an alias. A bare word is one unless it begins a clause, so in FROM T
    // WHERE ... the WHERE ends the reference.
    return IsName(t) && !ContainsUpper(clauseWords, t.text);
}

// Functions whose result is their first argument's text, trimmed, cased or cut.
bool IsTextFunction(const SqlToken& t) {
    // Only the name is checked here. The callers make sure a '(' follows, so the LEFT of LEFT JOIN
    // is not taken for LEFT(...).
    static const QSet<QString> names{"LTRIM", "RTRIM", "TRIM", "UPPER", "LOWER", "SUBSTRING", "LEFT", "RIGHT"};
    return t.kind == Kind::Word && ContainsUpper(names, t.text);
}

}  // namespace

// Keeps references to both, so the tokens and the lookup must outlive this object; nothing is read
// until convertsAt is first called.
DateLiteralColumns::DateLiteralColumns(const QVector<SqlToken>& tokens, const ColumnTypeLookup& columns)
    : t_(tokens), columns_(columns) {}

bool DateLiteralColumns::convertsAt(qsizetype index) {
    // With no lookup there is nothing to ask, so every literal converts.
    if (!columns_) return true;
    // The statement is read on the first question only; what it yields serves every later literal
    // of the same statement.
    if (!read_) readStatement();
    // A literal placed in INSERT ... VALUES takes its column from there; only when it has none is
    // it looked for beside a comparison.
    std::optional<ColumnRef> ref = insertedColumn(index);
    if (!ref) ref = comparedColumn(index);
    // A literal tied to no column is taken for a date.
    if (!ref) return true;
    const ColumnHolds h = holds(*ref);
    // Kept as written only when the column is known to hold something other than dates; Unknown
    // still converts.
    return h == ColumnHolds::Unknown || h == ColumnHolds::Dates;
}

void DateLiteralColumns::readStatement() {
    read_ = true;
    readTableRefs();
    readInsertValues();
}

void DateLiteralColumns::readTableRefs() {
    for (qsizetype i = 0; i < t_.size(); ++i) {
        const SqlToken& tk = t_[i];
        if (tk.kind != Kind::Word) continue;
        // Only FROM takes a comma list of tables; JOIN, UPDATE and INTO each name one.
        const bool from = tk.isWord("FROM");
        if (!from && !tk.isWord("JOIN") && !tk.isWord("UPDATE") && !tk.isWord("INTO")) continue;
        // readTableRef returns where the reference ends, so FROM dbo.Orders o, Clients c reads
        // Orders with alias o, then the comma, then Clients with alias c.
        qsizetype last = readTableRef(NextSignificant(t_, i + 1));
        // FROM A a, B b
        while (from && TokenAt(t_, NextSignificant(t_, last + 1)).isSymbol(','))
            last = readTableRef(NextSignificant(t_, NextSignificant(t_, last + 1) + 1));
        // The scan resumes after the last token read as a table reference, and max keeps it from
        // ever going back.
        i = std::max(i, last);
    }
}

// [owner.]table [[AS] alias] at `at`; the index of the last token read.
qsizetype DateLiteralColumns::readTableRef(qsizetype at) {
    // Anything but a plain name, such as a subquery's '(' or an @table variable, adds no table.
    if (!IsName(TokenAt(t_, at))) return at;
    qsizetype last = at;
    while (TokenAt(t_, last + 1).isSymbol('.') && IsName(TokenAt(t_, last + 2))) last += 2;
    // The last dotted part is the table: for dbo.Orders, Orders.
    const QString table = NameText(t_[last]);
    tables_.append(table);
    // A table can be named by its own name, so that name enters the alias map too, upper-cased so
    // that the lookup ignores case.
    aliases_[table.toUpper()].append(table);
    qsizetype alias = NextSignificant(t_, last + 1);
    if (TokenAt(t_, alias).isWord("AS")) alias = NextSignificant(t_, alias + 1);
    // AS is optional; a clause word such as WHERE or ON ends the reference with no alias.
    if (!CanBeAlias(TokenAt(t_, alias))) return last;
    // Appending rather than replacing keeps every table an alias was given to (the same alias or
    // table name can occur twice), and holds() asks all of them.
    aliases_[NameText(t_[alias]).toUpper()].append(table);
    return alias;
}

// INSERT [INTO] table (columns) VALUES (...)[, (...)]: each literal that is a
// whole item, with the name of the column of its place.
void DateLiteralColumns::readInsertValues() {
    qsizetype i = NextSignificant(t_, 0);
    // Only a statement that begins with INSERT has insert values; its optional INTO is skipped
    // next.
    if (!TokenAt(t_, i).isWord("INSERT")) return;
    i = NextSignificant(t_, i + 1);
    if (TokenAt(t_, i).isWord("INTO")) i = NextSignificant(t_, i + 1);
    if (!IsName(TokenAt(t_, i))) return;
    while (TokenAt(t_, i + 1).isSymbol('.') && IsName(TokenAt(t_, i + 2))) i += 2;
    // As in readTableRef, the last dotted part of the target is the table.
    insertTable_ = NameText(t_[i]);
    const qsizetype open = NextSignificant(t_, i + 1);
    // Without a column list the places of the values cannot be named, so nothing is paired.
    if (!TokenAt(t_, open).isSymbol('(')) return;
    const qsizetype close = MatchingParen(t_, open);
    QVector<qsizetype> columns;
    // Each name in the list that is not followed by '.' is a column, in order: (a, T.b) gives the
    // token indices of a and b.
    for (qsizetype k = open + 1; k < close; ++k)
        if (IsName(t_[k]) && !TokenAt(t_, NextSignificant(t_, k + 1)).isSymbol('.')) columns.append(k);
    qsizetype group = NextSignificant(t_, close + 1);
    // Only VALUES rows are paired; INSERT ... SELECT pairs nothing.
    if (!TokenAt(t_, group).isWord("VALUES")) return;
    // Each parenthesised row is read in turn; rows are separated by commas.
    for (group = NextSignificant(t_, group + 1); TokenAt(t_, group).isSymbol('(');) {
        const qsizetype end = MatchingParen(t_, group);
        qsizetype item = 0, start = group + 1;
        // Items are split on top-level commas, with nested parentheses skipped whole; k == end
        // closes the last item.
        for (qsizetype k = group + 1; k <= end && k < t_.size(); ++k) {
            if (t_[k].isSymbol('(')) {
                k = MatchingParen(t_, k);
            } else if (t_[k].isSymbol(',') || k == end) {
                const qsizetype only = NextSignificant(t_, start);
                // An item counts only when it is a single text token: in ('01/02/2024', 'a' + b)
                // the first literal pairs with the first column and the second item pairs nothing.
                // Items beyond the column list are ignored.
                if (only < k && NextSignificant(t_, only + 1) == k && t_[only].isText() && item < columns.size())
                    insertValues_.push_back({only, columns[item]});
                // Every item advances the position, paired or not, so later literals keep their
                // own columns.
                ++item;
                start = k + 1;
            }
        }
        const qsizetype comma = NextSignificant(t_, end + 1);
        // A row not followed by a comma ends the VALUES list.
        if (!TokenAt(t_, comma).isSymbol(',')) break;
        group = NextSignificant(t_, comma + 1);
    }
}

std::optional<DateLiteralColumns::ColumnRef> DateLiteralColumns::insertedColumn(qsizetype literal) const {
    // Rows and items are read left to right, so insertValues_ is sorted by literal index. Since
    // every column index is at least 0, the binary search on (literal, 0) lands on the literal's
    // pair if it has one.
    const auto it = std::lower_bound(insertValues_.begin(), insertValues_.end(), std::pair{literal, qsizetype(0)});
    if (it == insertValues_.end() || it->first != literal) return std::nullopt;
    // Qualified by the insert table; readTableRefs entered that table under its own name, so
    // holds() asks that table.
    return ColumnRef{insertTable_, NameText(t_[it->second])};
}

// col op 'x', 'x' op col, col [NOT] BETWEEN 'x' AND 'y' (SET col = 'x' included).
std::optional<DateLiteralColumns::ColumnRef> DateLiteralColumns::comparedColumn(qsizetype literal) const {
    const qsizetype before = PreviousSignificant(t_, literal - 1);
    const qsizetype after = NextSignificant(t_, literal + 1);
    // col = 'x': the column ends just before the operator.
    if (IsComparison(TokenAt(t_, before))) return columnEndingAt(PreviousSignificant(t_, before - 1));
    // 'x' = col: the column starts just after the operator.
    if (IsComparison(TokenAt(t_, after))) return columnStartingAt(NextSignificant(t_, after + 1));
    qsizetype between = -1;
    // Right after BETWEEN the literal is the low bound. After AND it is the high bound only when
    // BETWEEN stands two significant tokens back (a one-token low bound), so a plain x = 1 AND 'y'
    // is not taken for a range.
    if (TokenAt(t_, before).isWord("BETWEEN")) {
        between = before;
    } else if (TokenAt(t_, before).isWord("AND")) {
        const qsizetype low = PreviousSignificant(t_, before - 1);
        if (TokenAt(t_, PreviousSignificant(t_, low - 1)).isWord("BETWEEN")) between = PreviousSignificant(t_, low - 1);
    }
    if (between < 0) return std::nullopt;
    qsizetype last = PreviousSignificant(t_, between - 1);
    // For NOT BETWEEN, the column stands before the NOT.
    if (TokenAt(t_, last).isWord("NOT")) last = PreviousSignificant(t_, last - 1);
    return columnEndingAt(last);
}

// LTRIM(RTRIM(col)), UPPER(a.col), SUBSTRING(col, 1, 8): the column whose
// text the calls hand on; the call's name is at `name`.
std::optional<DateLiteralColumns::ColumnRef> DateLiteralColumns::columnInsideTextCalls(qsizetype name) const {
    // Walks into nested text calls through their first argument: LTRIM(RTRIM(a.col)) reaches
    // a.col.
    while (IsTextFunction(TokenAt(t_, name))) {
        const qsizetype open = NextSignificant(t_, name + 1);
        if (!TokenAt(t_, open).isSymbol('(')) return std::nullopt;
        const qsizetype first = NextSignificant(t_, open + 1);
        // A further text call as the first argument is entered in turn.
        if (IsTextFunction(TokenAt(t_, first)) && TokenAt(t_, NextSignificant(t_, first + 1)).isSymbol('(')) {
            name = first;
            continue;
        }
        // The first argument must be the column alone.
        if (!IsName(TokenAt(t_, first))) return std::nullopt;
        qsizetype last = first;
        while (TokenAt(t_, NextSignificant(t_, last + 1)).isSymbol('.')) last = NextSignificant(t_, NextSignificant(t_, last + 1) + 1);
        // The reference must make up the whole first argument: SUBSTRING(col, 1, 8) and UPPER(col)
        // pass, while UPPER(col + x) yields no column.
        const SqlToken& end = TokenAt(t_, NextSignificant(t_, last + 1));
        if (!end.isSymbol(',') && !end.isSymbol(')')) return std::nullopt;
        // columnEndingAt picks up the qualifier before the last name.
        return columnEndingAt(last);
    }
    return std::nullopt;
}

std::optional<DateLiteralColumns::ColumnRef> DateLiteralColumns::columnEndingAt(qsizetype last) const {
    // A ')' before the operator may close a text call around the column; any other parenthesised
    // expression yields no column, and an unmatched one (negative index) yields none either.
    if (TokenAt(t_, last).isSymbol(')')) {
        const qsizetype open = MatchingOpenParen(t_, last);
        return open < 0 ? std::nullopt : columnInsideTextCalls(PreviousSignificant(t_, open - 1));
    }
    if (!IsName(TokenAt(t_, last))) return std::nullopt;
    // Only the part just before the last dot is kept as qualifier: owner.T.col gives T and col.
    ColumnRef ref{{}, NameText(t_[last])};
    const qsizetype dot = PreviousSignificant(t_, last - 1);
    if (TokenAt(t_, dot).isSymbol('.') && IsName(TokenAt(t_, PreviousSignificant(t_, dot - 1))))
        ref.qualifier = NameText(t_[PreviousSignificant(t_, dot - 1)]);
    return ref;
}

std::optional<DateLiteralColumns::ColumnRef> DateLiteralColumns::columnStartingAt(qsizetype first) const {
    // A text call after the operator is read through to the column inside it.
    if (IsTextFunction(TokenAt(t_, first)) && TokenAt(t_, NextSignificant(t_, first + 1)).isSymbol('('))
        return columnInsideTextCalls(first);
    if (!IsName(TokenAt(t_, first))) return std::nullopt;
    ColumnRef ref{{}, NameText(t_[first])};
    qsizetype last = first;
    // Each further dotted part shifts the name left: a.col gives qualifier a and column col, and
    // dbo.T.col ends with T and col.
    for (qsizetype dot = NextSignificant(t_, last + 1); TokenAt(t_, dot).isSymbol('.');
         dot = NextSignificant(t_, last + 1)) {
        const qsizetype next = NextSignificant(t_, dot + 1);
        if (!IsName(TokenAt(t_, next))) return std::nullopt;
        ref.qualifier = ref.column;
        ref.column = NameText(t_[next]);
        last = next;
    }
    if (TokenAt(t_, NextSignificant(t_, last + 1)).isSymbol('(')) return std::nullopt;  // a function
    return ref;
}

// Any table that holds dates there wins: a literal is kept as written only
// when every table that knows the column says it holds something else.
ColumnHolds DateLiteralColumns::holds(const ColumnRef& ref) const {
    // Candidates: every table of the statement for a bare column; for a qualifier, the tables that
    // alias or table name stands for, or else the qualifier taken as a table name.
    const QStringList named{ref.qualifier};
    const auto alias = aliases_.constFind(ref.qualifier.toUpper());
    const QStringList& candidates = ref.qualifier.isEmpty() ? tables_ : alias != aliases_.constEnd() ? *alias : named;
    ColumnHolds answer = ColumnHolds::Unknown;
    for (const QString& table : candidates) {
        // A table that does not know the column answers Unknown and is skipped, so it never
        // decides.
        const ColumnHolds h = columns_(table, ref.column);
        if (h == ColumnHolds::Dates) return h;
        if (h == ColumnHolds::Unknown) continue;
        // Known answers that agree are kept; two known answers that differ fall to Other.
        answer = answer == ColumnHolds::Unknown || answer == h ? h : ColumnHolds::Other;
    }
    // Unknown when no table knew the column, which convertsAt treats as a date.
    return answer;
}

}  // namespace qz::sql
