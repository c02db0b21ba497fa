/*
 * Decides, over a SQL Server statement's tokens, whether a SUM adds money-typed values and which
 * SUM results reach the outermost result columns whole. Reading is lazy: the first reachesResult
 * call, or an addsMoney call when a column lookup was given, runs read(). read() stores every
 * SELECT position, the SUM tokens that flow into outermost result items and, for a single
 * outermost SELECT, the ORDER BY terms naming such items. orderTermAt answers only from that
 * stored state. Money typing walks expressions recursively, resolving columns through the FROM of
 * their SELECT arm, then derived tables and enclosing arms, with the lookup answering for stored
 * tables.
 */
#include "outside/data/dialect/SqlMoneySums.h"

#include <QSet>

#include <algorithm>

namespace qz::sql {

namespace {

using Tokens = QVector<SqlToken>;
using Kind = SqlToken::Kind;

// Counts subquery, derived-table and outer-query steps in expression, column and derivedColumn;
// past it the answer is Money::No, which bounds the recursion.
constexpr int kMaxDepth = 32;  // derived tables within derived tables, read no deeper

QString NameText(const SqlToken& t) { return t.kind == Kind::Word ? t.text : UnquotedText(t); }
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Words taken as SQL syntax, never as aliases or column names; the join words are here so that in
// FROM A LEFT JOIN B, LEFT is not read as A's alias.
bool IsKeyword(const SqlToken& t) {
    static const QSet<QString> words{
        "WHERE", "INNER", "LEFT",  "RIGHT",  "FULL",   "OUTER",  "CROSS", "JOIN",   "ON",     "GROUP",
        "ORDER", "HAVING", "WITH", "UNION",  "EXCEPT", "INTERSECT", "SET", "VALUES", "SELECT", "OUTPUT",
        "OPTION", "DEFAULT", "AND", "OR",    "FOR",    "WHEN",   "THEN",  "ELSE",   "END",    "USING",
        "NATURAL", "LIMIT", "WINDOW", "RETURNING", "AS", "FROM", "NULL", "NOT", "IS", "IN", "LIKE",
        "BETWEEN", "COLLATE", "ASC", "DESC", "DISTINCT", "ALL", "CASE", "INTO", "OFFSET", "OVER"};
    return t.kind == Kind::Word && ContainsUpper(words, t.text);
}

// A name that may be an alias: a bracketed or quoted one, or a word that is no keyword.
bool CanBeAlias(const SqlToken& t) {
    if (t.kind == Kind::BracketName || t.kind == Kind::QuotedName) return true;
    // Variables, names starting with @, are never aliases.
    return t.kind == Kind::Word && !t.text.startsWith(u'@') && !IsKeyword(t);
}

bool IsMoneyTypeName(const SqlToken& t) { return t.isWord("MONEY") || t.isWord("SMALLMONEY"); }

// The comma-separated ranges of [begin, end) at its own level.
std::vector<std::pair<qsizetype, qsizetype>> SplitAtCommas(const Tokens& t, qsizetype begin, qsizetype end) {
    std::vector<std::pair<qsizetype, qsizetype>> parts;
    qsizetype start = begin;
    for (qsizetype i = begin; i < end; ++i) {
        // Parenthesised groups are jumped whole, so commas inside function arguments or subqueries
        // do not split: a, f(b, c) gives two ranges.
        if (TokenAt(t, i).isSymbol('(')) i = MatchingParen(t, i);
        else if (TokenAt(t, i).isSymbol(',')) {
            parts.push_back({start, i});
            start = i + 1;
        }
    }
    // The last range is added only when the whole range has a significant token, so an empty list
    // yields no parts.
    if (NextSignificant(t, begin) < end) parts.push_back({start, end});
    return parts;
}

// The END of the CASE at `at`.
qsizetype CaseEnd(const Tokens& t, qsizetype at, qsizetype end) {
    // Counts CASE nesting, skipping parentheses so a CASE inside a subquery or argument never
    // moves the count; returns `end` when no matching END is found.
    int open = 0;
    for (qsizetype i = at; i < end; ++i) {
        const SqlToken& tk = TokenAt(t, i);
        if (tk.isSymbol('(')) i = MatchingParen(t, i);
        else if (tk.isWord("CASE")) ++open;
        else if (tk.isWord("END") && --open == 0) return i;
    }
    return end;
}

// The result expressions of the CASE [at, caseEnd]: what follows THEN and ELSE.
std::vector<std::pair<qsizetype, qsizetype>> CaseResults(const Tokens& t, qsizetype at, qsizetype caseEnd) {
    std::vector<std::pair<qsizetype, qsizetype>> results;
    qsizetype start = -1;
    // A result runs from after THEN or ELSE to the next WHEN, ELSE or the final END: CASE WHEN a
    // THEN x ELSE y END yields x and y. A simple CASE operand before the first WHEN has no start
    // and is left out.
    for (qsizetype i = NextSignificant(t, at + 1); i <= caseEnd; i = NextSignificant(t, i + 1)) {
        const SqlToken& tk = TokenAt(t, i);
        const bool ends = tk.isWord("WHEN") || tk.isWord("ELSE") || i == caseEnd;
        // Closing comes before the THEN/ELSE check, so an ELSE both ends the previous result and
        // starts its own.
        if (ends && start >= 0) {
            results.push_back({start, i});
            start = -1;
        }
        if (tk.isWord("THEN") || tk.isWord("ELSE")) start = i + 1;
        // Nested parentheses and CASEs are jumped, so their WHEN, ELSE and END never cut the outer
        // results.
        if (tk.isSymbol('(')) i = MatchingParen(t, i);
        else if (tk.isWord("CASE")) i = CaseEnd(t, i, caseEnd);
    }
    return results;
}

}  // namespace

MoneySums::MoneySums(const QVector<SqlToken>& tokens, const ColumnTypeLookup& columns)
    : t_(tokens), columns_(columns) {}

bool MoneySums::addsMoney(qsizetype argsBegin, qsizetype argsEnd) {
    // Without a column lookup no type is known, so nothing counts as money.
    if (!columns_) return false;
    if (!read_) read();
    // The innermost arm whose SELECT precedes the arguments and whose range contains them; none
    // when the SUM stands outside every SELECT.
    const std::optional<Arm> arm = armAround(argsBegin);
    if (!arm) return false;
    qsizetype first = NextSignificant(t_, argsBegin);
    if (TokenAt(t_, first).isWord("DISTINCT") || TokenAt(t_, first).isWord("ALL")) first = NextSignificant(t_, first + 1);
    // Only Yes counts: a sum of only numbers or NULL, such as SUM(0), is Neutral and so not money.
    return expression(first, argsEnd, *arm, 0) == Money::Yes;
}

bool MoneySums::reachesResult(qsizetype name) {
    if (!read_) read();
    // `name` is the token index of the SUM word, as markFlow stores it.
    return reaching_.contains(name);
}

std::optional<std::pair<qsizetype, qsizetype>> MoneySums::orderTermAt(qsizetype term) const {
    if (orderTerms_.isEmpty()) return std::nullopt;  // none, or no sum met before the ORDER BY
    const auto it = orderTerms_.constFind(term);
    if (it == orderTerms_.constEnd()) return std::nullopt;
    return *it;
}

void MoneySums::read() {
    read_ = true;
    // Depth counts parentheses over the whole statement, so SELECTs of subqueries and derived
    // tables enter selects_ but only depth-0 ones, such as each UNION arm, are outermost.
    int depth = 0;
    std::vector<qsizetype> outermost;
    for (qsizetype i = 0; i < t_.size(); ++i) {
        const SqlToken& tk = t_[i];
        if (tk.isSymbol('(')) ++depth;
        else if (tk.isSymbol(')')) --depth;
        else if (tk.isWord("SELECT")) {
            selects_.push_back(i);
            if (depth == 0) outermost.push_back(i);
        }
    }
    for (const qsizetype select : outermost) {
        const Arm arm = armOf(select);
        const std::vector<Item> items = itemsOf(arm);
        std::vector<bool> flows;
        for (const Item& item : items) {
            // An item flows when its markFlow added at least one SUM token to reaching_.
            const qsizetype before = reaching_.size();
            markFlow(item.begin, item.end);
            flows.push_back(reaching_.size() != before);
        }
        // ORDER BY is read only with exactly one outermost SELECT; with UNION arms or several
        // statements no term is mapped.
        if (outermost.size() == 1) readOrderBy(arm, items, flows);
    }
}

MoneySums::Arm MoneySums::armOf(qsizetype select) const {
    // The arm ends at a ')' closing an enclosing group, at ';' or at a set operator on its own
    // level; nested parentheses are jumped, and std::min keeps the end within the tokens.
    qsizetype i = select + 1;
    for (; i < t_.size(); ++i) {
        const SqlToken& tk = t_[i];
        if (tk.isSymbol('(')) i = MatchingParen(t_, i);
        else if (tk.isSymbol(')') || tk.isSymbol(';') || tk.isWord("UNION") || tk.isWord("EXCEPT") ||
                 tk.isWord("INTERSECT"))
            break;
    }
    return {select, std::min(i, t_.size())};
}

std::optional<MoneySums::Arm> MoneySums::armAround(qsizetype position) const {
    // selects_ is in token order, so walking it backwards meets the nearest preceding SELECT
    // first, and the first arm still covering `position` is the innermost. A SELECT at `position`
    // itself is skipped, so armAround(arm.select) gives the enclosing query.
    for (auto it = selects_.rbegin(); it != selects_.rend(); ++it) {
        if (*it >= position) continue;
        const Arm arm = armOf(*it);
        if (position < arm.end) return arm;
    }
    return std::nullopt;
}

qsizetype MoneySums::clauseAt(const Arm& arm, const char* keyword) const {
    // Only the arm's own level is searched; a clause inside a subquery is jumped with its
    // parentheses. Returning arm.end when absent lets std::min over several clauses pick the first
    // present one.
    for (qsizetype i = arm.select + 1; i < arm.end; ++i) {
        if (t_[i].isSymbol('(')) i = MatchingParen(t_, i);
        else if (t_[i].isWord(keyword)) return i;
    }
    return arm.end;
}

std::vector<MoneySums::Item> MoneySums::itemsOf(const Arm& arm) const {
    qsizetype k = NextSignificant(t_, arm.select + 1);
    if (TokenAt(t_, k).isWord("DISTINCT") || TokenAt(t_, k).isWord("ALL")) k = NextSignificant(t_, k + 1);
    // TOP's count may be a number or a parenthesised expression, and PERCENT and WITH TIES after
    // it are skipped: TOP (5) PERCENT WITH TIES a leaves k at a.
    if (TokenAt(t_, k).isWord("TOP")) {
        k = NextSignificant(t_, k + 1);
        if (TokenAt(t_, k).isSymbol('(')) k = MatchingParen(t_, k);
        k = NextSignificant(t_, k + 1);
        if (TokenAt(t_, k).isWord("PERCENT")) k = NextSignificant(t_, k + 1);
        if (TokenAt(t_, k).isWord("WITH") && TokenAt(t_, NextSignificant(t_, k + 1)).isWord("TIES"))
            k = NextSignificant(t_, NextSignificant(t_, k + 1) + 1);
    }
    qsizetype listEnd = arm.end;
    for (const char* clause : {"FROM", "INTO", "WHERE", "GROUP", "HAVING", "ORDER"})
        listEnd = std::min(listEnd, clauseAt(arm, clause));
    std::vector<Item> items;
    for (const auto& [b, e] : SplitAtCommas(t_, k, listEnd)) {
        const qsizetype last = PreviousSignificant(t_, e - 1);
        const qsizetype prev = PreviousSignificant(t_, last - 1);
        Item item{b, e, {}};
        // An implicit alias: the last token may be an alias and the one before ends an expression
        // (')', a name, a number or a text) and is neither a dot nor a keyword. SUM(x) Total gives
        // range SUM(x) named Total; T.Amount fails on the dot.
        if (prev >= b && CanBeAlias(TokenAt(t_, last)) && !TokenAt(t_, prev).isSymbol('.') && !IsKeyword(TokenAt(t_, prev)) &&
            (TokenAt(t_, prev).isSymbol(')') || TokenAt(t_, prev).isName() || TokenAt(t_, prev).kind == Kind::Number ||
             TokenAt(t_, prev).isText())) {
            item = {b, last, NameText(t_[last])};  // expr alias
        } else if (prev >= b && TokenAt(t_, prev).isWord("AS") && TokenAt(t_, last).isName()) {
            item = {b, prev, NameText(t_[last])};
        } else if (last >= b && TokenAt(t_, last).isName() && (prev < b || TokenAt(t_, prev).isSymbol('.'))) {
            item.name = NameText(t_[last]);  // a column: its own name
        }
        items.push_back(item);
    }
    return items;
}

// The tables and derived tables of the arm's FROM, each with its alias.
std::vector<MoneySums::TableRef> MoneySums::tablesOf(const Arm& arm) const {
    std::vector<TableRef> refs;
    const qsizetype from = clauseAt(arm, "FROM");
    if (from >= arm.end) return refs;
    qsizetype end = arm.end;
    for (const char* clause : {"WHERE", "GROUP", "HAVING", "ORDER", "WINDOW", "LIMIT"})
        end = std::min(end, clauseAt(arm, clause));
    for (qsizetype k = NextSignificant(t_, from + 1); k < end;) {
        TableRef ref;
        qsizetype after = k + 1;
        // A parenthesised source is recorded as derived only when it starts with SELECT; otherwise
        // its parentheses are just passed over.
        if (t_[k].isSymbol('(')) {
            const qsizetype close = MatchingParen(t_, k);
            const qsizetype inner = NextSignificant(t_, k + 1);
            if (TokenAt(t_, inner).isWord("SELECT")) ref.derived = inner;
            after = close + 1;
        } else if (t_[k].isName()) {
            // Follows dotted parts, as in db.dbo.Orders, to the last name, which is the table name
            // and the default alias.
            qsizetype last = k;
            while (TokenAt(t_, NextSignificant(t_, last + 1)).isSymbol('.') &&
                   TokenAt(t_, NextSignificant(t_, NextSignificant(t_, last + 1) + 1)).isName())
                last = NextSignificant(t_, NextSignificant(t_, last + 1) + 1);
            ref.table = NameText(t_[last]);
            ref.alias = ref.table;
            after = last + 1;
        } else {
            // Any other token ends the list of sources.
            break;
        }
        qsizetype alias = NextSignificant(t_, after);
        // An optional AS, then a possible alias, is the alias; keywords such as LEFT or WHERE are
        // not taken.
        if (TokenAt(t_, alias).isWord("AS")) alias = NextSignificant(t_, alias + 1);
        if (alias < end && CanBeAlias(TokenAt(t_, alias))) {
            ref.alias = NameText(t_[alias]);
            after = alias + 1;
        }
        refs.push_back(ref);
        // Skips join conditions to the next ',' or JOIN at this level, and the next source begins
        // after it: A LEFT JOIN B ON A.x = B.x gives refs A and B.
        qsizetype j = after;
        for (; j < end; ++j) {
            if (t_[j].isSymbol('(')) j = MatchingParen(t_, j);
            else if (t_[j].isSymbol(',') || t_[j].isWord("JOIN")) break;
        }
        k = NextSignificant(t_, j + 1);
    }
    return refs;
}

MoneySums::Money MoneySums::expression(qsizetype begin, qsizetype end, const Arm& arm, int depth) const {
    const qsizetype f = NextSignificant(t_, begin);
    const qsizetype l = PreviousSignificant(t_, end - 1);
    // Empty ranges and recursion past kMaxDepth count as No, so an unresolved part never makes a
    // sum money.
    if (f >= end || l < f || depth > kMaxDepth) return Money::No;
    const SqlToken& first = t_[f];
    // Any No part wins; otherwise one Yes gives Yes, and all-Neutral parts stay Neutral. With
    // Price money, COALESCE(Price, 0) is Yes; with Qty not money, COALESCE(Price, Qty) is No.
    const auto combined = [&](const std::vector<std::pair<qsizetype, qsizetype>>& parts) {
        Money answer = Money::Neutral;
        for (const auto& [b, e] : parts) {
            const Money m = expression(b, e, arm, depth);
            if (m == Money::No) return Money::No;
            if (m == Money::Yes) answer = Money::Yes;
        }
        return answer;
    };
    // A whole parenthesised range: a one-item scalar subquery is typed in its own arm one level
    // deeper, and other parentheses are just removed.
    if (first.isSymbol('(') && MatchingParen(t_, f) == l) {
        const qsizetype inner = NextSignificant(t_, f + 1);
        if (!TokenAt(t_, inner).isWord("SELECT")) return expression(f + 1, l, arm, depth);
        const Arm sub = armOf(inner);
        const std::vector<Item> items = itemsOf(sub);
        return items.size() == 1 ? expression(items[0].begin, items[0].end, sub, depth + 1) : Money::No;
    }
    if (first.isSymbol('-') || first.isSymbol('+')) return expression(f + 1, end, arm, depth);
    // A lone number or NULL neither makes nor spoils money.
    if (f == l && (first.kind == Kind::Number || first.isWord("NULL"))) return Money::Neutral;
    if (first.isWord("CASE") && CaseEnd(t_, f, end) == l) return combined(CaseResults(t_, f, l));
    const qsizetype open = NextSignificant(t_, f + 1);
    if (first.kind == Kind::Word && TokenAt(t_, open).isSymbol('(') && MatchingParen(t_, open) == l) {
        const auto args = SplitAtCommas(t_, open + 1, l);
        if (args.empty()) return Money::No;
        // ISNULL(NULL, Price) has a Neutral first argument, so all arguments decide.
        if (first.isWord("ISNULL") || first.isWord("IFNULL")) {
            const Money checked = expression(args[0].first, args[0].second, arm, depth);
            return checked == Money::Neutral ? combined(args) : checked;  // the type of its first argument
        }
        if (first.isWord("COALESCE")) return combined(args);
        // CONVERT names the target type first: CONVERT(MONEY, x) is Yes whatever x is.
        if (first.isWord("CONVERT")) return IsMoneyTypeName(TokenAt(t_, NextSignificant(t_, open + 1))) ? Money::Yes : Money::No;
        if (first.isWord("CAST")) {
            // The AS at CAST's own level names the type; parentheses inside the value are jumped.
            for (qsizetype i = open + 1; i < l; ++i) {
                if (t_[i].isSymbol('(')) i = MatchingParen(t_, i);
                else if (t_[i].isWord("AS")) return IsMoneyTypeName(TokenAt(t_, NextSignificant(t_, i + 1))) ? Money::Yes : Money::No;
            }
            return Money::No;
        }
        if (first.isWord("SUM") && args.size() == 1) {  // a derived table's column
            qsizetype a = NextSignificant(t_, args[0].first);
            if (TokenAt(t_, a).isWord("DISTINCT") || TokenAt(t_, a).isWord("ALL")) a = NextSignificant(t_, a + 1);
            // A nested SUM is money only when its argument is; Neutral becomes No.
            return expression(a, args[0].second, arm, depth) == Money::Yes ? Money::Yes : Money::No;
        }
        return Money::No;
    }
    // A column: name, or qualifiers and a name.
    QStringList parts;
    // Accepts only names joined by dots; a variable, keyword or other token makes the range No.
    // o.Price gives qualifier o and name Price, and a longer chain uses its second-last part as
    // qualifier.
    for (qsizetype i = f; i <= l; i = NextSignificant(t_, i + 1)) {
        if (!t_[i].isName() || t_[i].text.startsWith(u'@') || IsKeyword(t_[i])) return Money::No;
        parts.append(NameText(t_[i]));
        const qsizetype dot = NextSignificant(t_, i + 1);
        if (dot > l) break;
        if (!t_[dot].isSymbol('.')) return Money::No;
        i = dot;
    }
    if (parts.isEmpty()) return Money::No;
    return column(parts.size() > 1 ? parts.at(parts.size() - 2) : QString(), parts.last(), arm, depth);
}

// The column as SQL resolves it: in the arm's own FROM, else in the queries around it.
MoneySums::Money MoneySums::column(const QString& qualifier, const QString& name, const Arm& arm, int depth) const {
    if (depth > kMaxDepth) return Money::No;
    bool found = false, allMoney = true;
    // Each source whose alias or table name matches the qualifier, or every source when
    // unqualified, is asked; sources that do not know the column are skipped.
    for (const TableRef& ref : tablesOf(arm)) {
        if (!qualifier.isEmpty() && !SameName(ref.alias, qualifier) && !SameName(ref.table, qualifier)) continue;
        std::optional<Money> m;
        if (ref.derived >= 0) {
            m = derivedColumn(ref.derived, name, depth + 1);
        } else {
            const ColumnHolds h = columns_(ref.table, name);
            if (h != ColumnHolds::Unknown) m = h == ColumnHolds::Money ? Money::Yes : Money::No;
        }
        if (!m) continue;
        found = true;
        // A name found in several sources is money only if every finding says so.
        allMoney = allMoney && *m == Money::Yes;
    }
    if (found) return allMoney ? Money::Yes : Money::No;
    // Not found here: the name may belong to an enclosing query, as in a correlated subquery, so
    // the enclosing arm is tried one level deeper.
    const std::optional<Arm> outer = armAround(arm.select);
    return outer ? column(qualifier, name, *outer, depth + 1) : Money::No;
}

// A derived table's column by what it computes; none when it has no such column.
std::optional<MoneySums::Money> MoneySums::derivedColumn(qsizetype select, const QString& name, int depth) const {
    const Arm arm = armOf(select);
    // The first item named `name` decides, Neutral counting as No.
    for (const Item& item : itemsOf(arm)) {
        if (SameName(item.name, name)) return expression(item.begin, item.end, arm, depth) == Money::Yes ? Money::Yes : Money::No;
        const qsizetype l = PreviousSignificant(t_, item.end - 1);
        if (!TokenAt(t_, l).isSymbol('*')) continue;
        // SELECT * or T.*: the column of its tables, if they have it.
        const qsizetype dot = PreviousSignificant(t_, l - 1);
        // For T.* the name before the dot is the qualifier and only the source with that alias is
        // searched; the first source that knows the column answers.
        const QString qualifier = dot >= item.begin && TokenAt(t_, dot).isSymbol('.')
                                      ? NameText(TokenAt(t_, PreviousSignificant(t_, dot - 1))) : QString();
        for (const TableRef& ref : tablesOf(arm)) {
            if (!qualifier.isEmpty() && !SameName(ref.alias, qualifier)) continue;
            if (ref.derived >= 0) {
                if (const auto m = derivedColumn(ref.derived, name, depth + 1)) return m;
            } else if (const ColumnHolds h = columns_(ref.table, name); h != ColumnHolds::Unknown) {
                return h == ColumnHolds::Money ? Money::Yes : Money::No;
            }
        }
    }
    return std::nullopt;
}

// The sums whose figure becomes the result column of [begin, end) whole.
void MoneySums::markFlow(qsizetype begin, qsizetype end) {
    const qsizetype f = NextSignificant(t_, begin);
    const qsizetype l = PreviousSignificant(t_, end - 1);
    if (f >= end || l < f) return;
    const SqlToken& first = t_[f];
    // Parentheses, one-item scalar subqueries, CASE results and ISNULL/IFNULL/COALESCE arguments
    // pass a sum through; any other wrapping, such as SUM(x) * 2 or a leading sign, stops it.
    if (first.isSymbol('(') && MatchingParen(t_, f) == l) {
        const qsizetype inner = NextSignificant(t_, f + 1);
        if (!TokenAt(t_, inner).isWord("SELECT")) return markFlow(f + 1, l);
        const std::vector<Item> items = itemsOf(armOf(inner));
        if (items.size() == 1) markFlow(items[0].begin, items[0].end);
        return;
    }
    if (first.isWord("CASE") && CaseEnd(t_, f, end) == l) {
        for (const auto& [b, e] : CaseResults(t_, f, l)) markFlow(b, e);
        return;
    }
    const qsizetype open = NextSignificant(t_, f + 1);
    if (first.kind != Kind::Word || !TokenAt(t_, open).isSymbol('(')) return;
    const qsizetype close = MatchingParen(t_, open);
    if (first.isWord("ISNULL") || first.isWord("IFNULL") || first.isWord("COALESCE")) {
        // Only a call spanning the whole range passes its arguments on; ISNULL(SUM(x), 0) + 1 does
        // not.
        if (close != l) return;
        for (const auto& [b, e] : SplitAtCommas(t_, open + 1, close)) markFlow(b, e);
        return;
    }
    if (!first.isWord("SUM")) return;
    // The SUM, with an optional OVER (...) window, must end the range; its own token index goes
    // into reaching_.
    qsizetype last = close;
    const qsizetype over = NextSignificant(t_, close + 1);
    if (TokenAt(t_, over).isWord("OVER") && TokenAt(t_, NextSignificant(t_, over + 1)).isSymbol('('))
        last = MatchingParen(t_, NextSignificant(t_, over + 1));
    if (last == l) reaching_.insert(f);
}

// ORDER BY Total or ORDER BY 2, where that column's figure may be a text:
// the term orders by the number of the column's expression.
void MoneySums::readOrderBy(const Arm& arm, const std::vector<Item>& items, const std::vector<bool>& flows) {
    const qsizetype order = clauseAt(arm, "ORDER");
    if (order >= arm.end || !TokenAt(t_, NextSignificant(t_, order + 1)).isWord("BY")) return;
    qsizetype end = arm.end;
    for (const char* clause : {"LIMIT", "OFFSET", "OPTION", "FOR"}) end = std::min(end, clauseAt(arm, clause));
    for (const auto& [b, e] : SplitAtCommas(t_, NextSignificant(t_, order + 1) + 1, end)) {
        const qsizetype f = NextSignificant(t_, b);
        const qsizetype after = NextSignificant(t_, f + 1);
        // Only single-token terms, optionally with ASC or DESC, are mapped; a term like Total + 1
        // is left alone.
        if (after < e && !TokenAt(t_, after).isWord("ASC") && !TokenAt(t_, after).isWord("DESC")) continue;
        qsizetype index = -1;
        if (t_[f].kind == Kind::Number) {
            bool ok = false;
            // A number is a 1-based ordinal: ORDER BY 2 gives index 1, while 0 or unparsable text
            // gives a negative index and the term is skipped.
            index = t_[f].text.toLongLong(&ok) - 1;
            if (!ok) index = -1;
        } else if (t_[f].isName()) {
            const QString name = NameText(t_[f]);
            // A name matches the first item with that alias or column name.
            for (size_t c = 0; c < items.size() && index < 0; ++c)
                if (SameName(items[c].name, name)) index = static_cast<qsizetype>(c);
        }
        // Out-of-range ordinals and items carrying no reaching sum are skipped. In SELECT a,
        // SUM(m) AS Total ... ORDER BY Total DESC, the term token Total maps to the range of
        // SUM(m).
        if (index < 0 || index >= static_cast<qsizetype>(items.size()) || !flows[static_cast<size_t>(index)]) continue;
        orderTerms_.insert(f, {items[static_cast<size_t>(index)].begin, items[static_cast<size_t>(index)].end});
    }
}

}  // namespace qz::sql
