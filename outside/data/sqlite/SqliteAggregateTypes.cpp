/*
 * Supplies the column types SQLite does not declare for expressions. AggregateArgumentTypes
 * tokenizes a top-level SELECT and splits it into items and a FROM clause. It marks an item that
 * is the exact money sum as "MONEY". For an aggregate of a plain column it asks for the declared
 * type through a probe SELECT over the same FROM. MoneyAggregates caches those answers per
 * statement text and types still-unknown currency columns. TypeExpressionColumns then types
 * whatever remains unknown from the values actually fetched, and can reuse a kept column list when
 * the same kinds recur.
 */
#include "outside/data/sqlite/SqliteAggregateTypes.h"

#include "outside/data/ado/ColumnTypes.h"
#include "outside/data/ado/DataEngine.h"
#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>

#include <sqlite3.h>

namespace qz::ado {

namespace {

using Tokens = QVector<sql::SqlToken>;
using Kind = sql::SqlToken::Kind;

// Half-open range of token indexes; begin == end is empty.
struct Range {
    qsizetype begin = 0, end = 0;  // tokens [begin, end)
};

// The select list's items and the FROM clause (without its keyword) of the
// query's top level; false when the text is not such a SELECT.
bool SplitQuery(const Tokens& t, std::vector<Range>& items, Range& from) {
    // These words end the FROM clause only at the top level, because parenthesized parts are
    // skipped whole.
    static const QSet<QString> clauseEnds{"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "EXCEPT",
                                          "INTERSECT", "WINDOW"};
    qsizetype i = sql::NextSignificant(t, 0);
    if (!sql::TokenAt(t, i).isWord("SELECT")) return false;
    i = sql::NextSignificant(t, i + 1);
    if (sql::TokenAt(t, i).isWord("DISTINCT") || sql::TokenAt(t, i).isWord("ALL")) i = sql::NextSignificant(t, i + 1);
    qsizetype itemStart = i;
    for (; i < t.size(); ++i) {
        const sql::SqlToken& tk = sql::TokenAt(t, i);
        // A call or subquery is jumped over, so its commas and FROM do not split items. The loop's
        // ++i then steps past the closing parenthesis.
        if (tk.isSymbol('(')) i = sql::MatchingParen(t, i);
        else if (tk.isSymbol(',')) {
            items.push_back({itemStart, i});
            itemStart = i + 1;
        } else if (tk.isWord("FROM")) {
            items.push_back({itemStart, i});
            break;
        }
    }
    // With no FROM, the last item runs to the end and FROM is left empty. For example, "SELECT 1,
    // 2" gives two items.
    if (i >= t.size()) {  // no FROM: SELECT (SELECT SUM(...) FROM ...)
        items.push_back({itemStart, t.size()});
        from = {t.size(), t.size()};
        return true;
    }
    from.begin = i + 1;
    for (from.end = from.begin; from.end < t.size(); ++from.end) {
        const sql::SqlToken& tk = sql::TokenAt(t, from.end);
        if (tk.isSymbol('(')) from.end = sql::MatchingParen(t, from.end);
        else if (tk.kind == Kind::Word && sql::ContainsUpper(clauseEnds, tk.text)) break;
        // A parenthesis whose match lands at or beyond the end makes the text unusable.
        if (from.end >= t.size()) return false;
    }
    return true;
}

// AGG ( [DISTINCT] name[.name] ) [[AS] alias]: the column reference's text.
QString AggregatedColumn(const Tokens& t, Range item) {
    // The names are upper case, including the exact money sum's, so they can be compared against
    // upper-cased words.
    static const QSet<QString> aggregates{"SUM", "TOTAL", "MIN", "MAX", "AVG", QString::fromLatin1(sql::kExactMoneySum).toUpper()};
    qsizetype i = sql::NextSignificant(t, item.begin);
    if (i >= item.end || sql::TokenAt(t, i).kind != Kind::Word || !sql::ContainsUpper(aggregates, sql::TokenAt(t, i).text))
        return {};
    const qsizetype open = sql::NextSignificant(t, i + 1);
    if (!sql::TokenAt(t, open).isSymbol('(')) return {};
    const qsizetype close = sql::MatchingParen(t, open);
    if (close >= item.end) return {};
    qsizetype k = sql::NextSignificant(t, open + 1);
    if (sql::TokenAt(t, k).isWord("DISTINCT")) k = sql::NextSignificant(t, k + 1);
    QString ref;
    // Names and dots must alternate. "T.C" passes; "a+b" or "T..C" returns empty.
    for (bool wantName = true; k < close; k = sql::NextSignificant(t, k + 1), wantName = !wantName) {
        const sql::SqlToken& tk = sql::TokenAt(t, k);
        if (wantName ? !tk.isName() : !tk.isSymbol('.')) return {};
        ref += tk.text;
    }
    // Rejects an empty argument "SUM()" and a trailing dot such as "SUM(T.)".
    if (ref.isEmpty() || ref.endsWith(u'.')) return {};
    // Only an alias may follow the call.
    qsizetype after = sql::NextSignificant(t, close + 1);
    if (sql::TokenAt(t, after).isWord("AS")) after = sql::NextSignificant(t, after + 1);
    if (after < item.end && !sql::TokenAt(t, after).isName()) return {};
    // Besides an optional AS, only a single name may follow the call. "SUM(Importe) AS ImporteD"
    // passes; "SUM(Importe) * 2" does not.
    if (after < item.end && sql::NextSignificant(t, after + 1) < item.end) return {};
    return ref;
}

// The item without its alias.
Range ExpressionOf(const Tokens& t, Range item) {
    // A trailing name counts as an alias only after AS or ')'. "SUM(x) AS y" and "SUM(x) y" both
    // give SUM(x), while "a b" stays whole.
    const qsizetype last = sql::PreviousSignificant(t, item.end - 1);
    const qsizetype before = sql::PreviousSignificant(t, last - 1);
    if (last < item.begin || before < item.begin || !sql::TokenAt(t, last).isName()) return item;
    if (sql::TokenAt(t, before).isWord("AS")) return {item.begin, before};
    if (sql::TokenAt(t, before).isSymbol(')')) return {item.begin, last};
    return item;
}

bool IsNumberOrNull(const Tokens& t, Range r) {
    qsizetype f = sql::NextSignificant(t, r.begin);
    if (sql::TokenAt(t, f).isSymbol('-')) f = sql::NextSignificant(t, f + 1);
    // Accepts exactly one token after an optional minus: "-1", "0" or "NULL".
    const bool single = f < r.end && sql::NextSignificant(t, f + 1) >= r.end;
    return single && (sql::TokenAt(t, f).kind == Kind::Number || sql::TokenAt(t, f).isWord("NULL"));
}

// The item's value is an exact sum's figure, which money holds: the sum
// (a window's too) alone, under IFNULL or COALESCE with numbers, or as a
// scalar subquery's one item.
bool IsExactSumFigure(const Tokens& t, Range r) {
    const qsizetype f = sql::NextSignificant(t, r.begin);
    const qsizetype l = sql::PreviousSignificant(t, r.end - 1);
    if (f >= r.end || l < f) return false;
    // A range wrapped in parentheses is either a grouped expression, checked again inside, or a
    // scalar subquery. A subquery qualifies only when it has one item and that item is a sum
    // figure.
    if (sql::TokenAt(t, f).isSymbol('(') && sql::MatchingParen(t, f) == l) {
        if (!sql::TokenAt(t, sql::NextSignificant(t, f + 1)).isWord("SELECT")) return IsExactSumFigure(t, {f + 1, l});
        const Tokens sub = t.mid(f + 1, l - f - 1);
        std::vector<Range> items;
        Range from;
        return SplitQuery(sub, items, from) && items.size() == 1 && IsExactSumFigure(sub, ExpressionOf(sub, items[0]));
    }
    const qsizetype open = sql::NextSignificant(t, f + 1);
    if (sql::TokenAt(t, f).kind != Kind::Word || !sql::TokenAt(t, open).isSymbol('(')) return false;
    const qsizetype close = sql::MatchingParen(t, open);
    // The exact sum is accepted alone or with an OVER (...) window. The window's closing
    // parenthesis must end the range.
    if (sql::TokenAt(t, f).text.compare(QLatin1StringView(sql::kExactMoneySum), Qt::CaseInsensitive) == 0) {
        const qsizetype over = sql::NextSignificant(t, close + 1);
        const qsizetype window = sql::NextSignificant(t, over + 1);
        if (sql::TokenAt(t, over).isWord("OVER") && sql::TokenAt(t, window).isSymbol('('))
            return sql::MatchingParen(t, window) == l;
        return close == l;
    }
    // Every argument of IFNULL or COALESCE must be a sum figure or a number or NULL, and at least
    // one must be a sum. So IFNULL(sum, 0) qualifies but COALESCE(0, NULL) does not.
    if (close != l || !(sql::TokenAt(t, f).isWord("IFNULL") || sql::TokenAt(t, f).isWord("COALESCE"))) return false;
    bool anySum = false;
    qsizetype start = open + 1;
    // Running up to close lets the last argument be checked at the closing parenthesis, as the
    // others are at their commas.
    for (qsizetype i = open + 1; i <= close; ++i) {
        if (i < close && sql::TokenAt(t, i).isSymbol('(')) {
            i = sql::MatchingParen(t, i);
        } else if (i == close || sql::TokenAt(t, i).isSymbol(',')) {
            const bool sum = IsExactSumFigure(t, {start, i});
            if (!sum && !IsNumberOrNull(t, {start, i})) return false;
            anySum = anySum || sum;
            start = i + 1;
        }
    }
    return anySum;
}

QString DeclaredTypeOf(sqlite3* db, const QString& probeSelect) {
    const QByteArray probe = probeSelect.toUtf8();
    sqlite3_stmt* st = nullptr;
    QString type;
    // The probe must prepare and yield exactly one column. A column with no declared type, such as
    // an expression, leaves the result empty.
    if (sqlite3_prepare_v2(db, probe.constData(), static_cast<int>(probe.size()), &st, nullptr) == SQLITE_OK &&
        sqlite3_column_count(st) == 1) {
        if (const char* declared = sqlite3_column_decltype(st, 0)) type = QString::fromUtf8(declared);
    }
    sqlite3_finalize(st);
    return type;
}

}  // namespace

std::vector<QString> AggregateArgumentTypes(sqlite3* db, const QString& sqliteSelect, int columnCount) {
    return AggregateArgumentTypes([db](const QString& probe) { return DeclaredTypeOf(db, probe); }, sqliteSelect,
                                  columnCount);
}

std::vector<QString> AggregateArgumentTypes(const DeclaredTypeProbe& declaredTypeOf, const QString& sqliteSelect,
                                            int columnCount) {
    // A negative columnCount gives an empty result.
    std::vector<QString> types(static_cast<size_t>(std::max(columnCount, 0)));
    const Tokens t = sql::TokenizeSql(sqliteSelect);
    std::vector<Range> items;
    Range from;
    // When the items and columns do not pair one to one, every entry stays empty.
    if (!SplitQuery(t, items, from) || items.size() != types.size()) return types;
    const QString fromClause = sql::JoinedText(t, from.begin, from.end);
    for (size_t c = 0; c < items.size(); ++c) {
        if (IsExactSumFigure(t, ExpressionOf(t, items[c]))) {
            types[c] = QStringLiteral("MONEY");
            continue;
        }
        // Without a FROM clause there is nothing to probe, so an item such as "SELECT SUM(x)"
        // stays empty.
        const QString ref = from.begin < from.end ? AggregatedColumn(t, items[c]) : QString();
        // For the item SUM(MV_ASIENTOS.IMPORTE) over FROM MV_ASIENTOS, the probe is SELECT
        // MV_ASIENTOS.IMPORTE FROM MV_ASIENTOS.
        if (!ref.isEmpty()) types[c] = declaredTypeOf(QStringLiteral("SELECT ") + ref + QStringLiteral(" FROM ") + fromClause);
    }
    return types;
}

std::vector<qsizetype> MoneyAggregates::Type(const QString& statement, ColumnList& cols, const Find& find) {
    auto it = byStatement_.find(statement);
    if (it == byStatement_.end()) {
        // When 256 statements are held, the whole cache is dropped before the new one is added,
        // rather than evicting one entry.
        if (byStatement_.size() >= kMaxStatements) byStatement_.clear();
        it = byStatement_.insert(statement, find());
    }
    std::vector<qsizetype> typed;
    // Only columns present both in cols and in the found list are examined.
    const qsizetype known = std::min(cols.size(), static_cast<qsizetype>(it->size()));
    for (qsizetype c = 0; c < known; ++c) {
        const QString& declared = it->at(static_cast<size_t>(c));
        // Columns that already have a declared type, or that have no probed type, are left as they
        // are.
        if (cols.at(c).type.kind != ValueKind::Unknown || declared.isEmpty()) continue;
        const auto type = ColumnTypeFromDeclared(declared);
        // Only a currency type is applied here. Any other unknown column is left for
        // TypeExpressionColumns.
        if (!type || type->kind != ValueKind::Currency) continue;
        cols[c].type = *type;
        typed.push_back(c);
    }
    return typed;
}

namespace {

// The kind an expression column's values show: dates when every text reads
// as a stored date, numbers when no text is among them, texts otherwise.
ValueKind KindHeld(const RowSet& set, qsizetype c) {
    bool anyText = false, allDates = true, anyDouble = false, anyLong = false;
    for (const auto& row : set.rows) {
        const Variant& v = row[c];
        if (v.type() == VarType::String) {
            anyText = true;
            allDates = allDates && ParseStoredDate(v.asString()).has_value();
        } else if (v.type() == VarType::Double) {
            anyDouble = true;
        } else if (v.type() == VarType::Long) {
            anyLong = true;
        }
    }
    // Nulls count for nothing. Texts that all parse as dates with no numbers give Date, {1, 2.5}
    // gives Double and {1, NULL} gives Long. An all-null column, or texts mixed with numbers, give
    // String.
    if (anyText && allDates && !anyDouble && !anyLong) return ValueKind::Date;
    if (!anyText && anyDouble) return ValueKind::Double;
    if (!anyText && anyLong) return ValueKind::Long;
    return ValueKind::String;
}

}  // namespace

// Only a column to type is written: the list of columns, shared by a kept
// statement's results, is copied then and not before, and once per kinds seen.
void TypeExpressionColumns(RowSet& set, TypedColumns* kept) {
    // Holds one entry per column, with Unknown for columns of a declared type, in the same layout
    // as TypedColumns::seen.
    QVarLengthArray<ValueKind, 64> seen;
    bool any = false;
    for (qsizetype c = 0; c < set.columns.size(); ++c) {
        const bool expression = set.columns.at(c).type.kind == ValueKind::Unknown;
        seen.append(expression ? KindHeld(set, c) : ValueKind::Unknown);
        any = any || expression;
    }
    if (!any) return;
    // The two-range std::equal also requires equal lengths, so a kept list with another column
    // count is never reused.
    const bool sameAsKept = kept && std::equal(seen.begin(), seen.end(), kept->seen.begin(), kept->seen.end());
    if (sameAsKept) {
        set.columns = kept->columns;
    } else {
        for (qsizetype c = 0; c < set.columns.size(); ++c)
            if (seen[c] != ValueKind::Unknown) set.columns[c].type = ColumnTypeFromValues(seen[c]);
        // The kinds and the typed columns are stored so the next result of the kept statement can
        // reuse them.
        if (kept) *kept = TypedColumns{std::vector<ValueKind>(seen.begin(), seen.end()), set.columns};
    }
    for (qsizetype c = 0; c < set.columns.size(); ++c) {
        // Only Date columns are rewritten. KindHeld parsed every text in them, so dereferencing
        // ParseStoredDate's result cannot fail.
        if (seen[c] != ValueKind::Date) continue;
        for (auto& row : set.rows)
            if (row[c].type() == VarType::String) row[c] = Variant(*ParseStoredDate(row[c].asString()));
    }
}

}  // namespace qz::ado
