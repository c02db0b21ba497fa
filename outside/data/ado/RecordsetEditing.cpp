/*
 * Builds the SQL that writes a recordset's edits back to one table. SingleTableOf reads a SELECT's
 * tokens to find its only table, and the builders make INSERT, UPDATE, DELETE and COUNT text with
 * '?' parameters against it. Every name is bracket-quoted. A row is matched by a WHERE over its
 * key columns' originals, and parameters follow the '?' marks in text order.
 */
#include "outside/data/ado/RecordsetEditing.h"

#include "outside/data/dialect/SqlTokenizer.h"

namespace qz::ado {

namespace {

using sql::SqlToken;

// These words end the name after FROM, so "FROM T with(nolock)" stops before WITH and "FROM T
// WHERE" stops before WHERE.
bool isClauseWord(const SqlToken& t) {
    for (const char* w : {"WHERE", "ORDER", "GROUP", "HAVING", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS",
                          "OUTER", "UNION", "EXCEPT", "INTERSECT", "WITH", "OPTION", "FOR"})
        if (t.isWord(w)) return true;
    return false;
}

QString quotedName(const QString& name) {
    QString n = name;
    // A ']' inside the name is doubled, so "a]b" becomes "[a]]b]".
    return QStringLiteral("[") + n.replace(u']', QStringLiteral("]]")) + QStringLiteral("]");
}

QString whereClause(const RowCriteria& where, std::vector<Variant>& parameters) {
    QStringList parts;
    for (size_t i = 0; i < static_cast<size_t>(where.columns.size()); ++i) {
        const Variant& original = where.originals[i];
        const QString column = quotedName(where.columns[static_cast<qsizetype>(i)]);
        // A null or empty original cannot match "= ?", so it becomes IS NULL and pushes no
        // parameter, which keeps the parameters in step with the marks.
        if (original.isNull() || original.isEmpty()) {
            parts << column + QStringLiteral(" IS NULL");
        } else {
            parts << column + QStringLiteral(" = ?");
            parameters.push_back(original);
        }
    }
    // With no criteria columns the text gets no WHERE clause at all.
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

}  // namespace

QString SingleTableOf(const QString& selectText) {
    std::vector<SqlToken> t;
    for (const SqlToken& token : sql::TokenizeSql(selectText))
        if (!token.isBlankOrComment()) t.push_back(token);
    if (t.empty() || !t[0].isWord("SELECT")) return {};
    size_t i = 1;
    int depth = 0;
    // FROM counts only at parenthesis depth 0, so a subquery in the select list is passed over;
    // reaching UNION first gives an empty result.
    for (; i < t.size(); ++i) {
        if (t[i].isSymbol("(")) ++depth;
        else if (t[i].isSymbol(")")) --depth;
        else if (depth == 0 && (t[i].isWord("FROM") || t[i].isWord("UNION"))) break;
    }
    if (i >= t.size() || !t[i].isWord("FROM")) return {};
    ++i;
    QString table;
    // A dotted name keeps its last part: "dbo.Orders" gives "Orders", and "[dbo].[Orders]" gives
    // the same once unquoted.
    while (i < t.size() && t[i].isName() && !isClauseWord(t[i])) {
        table = sql::UnquotedText(t[i]);
        ++i;
        if (i < t.size() && t[i].isSymbol(".")) ++i;
        else break;
    }
    if (table.isEmpty()) return {};
    depth = 0;
    // After the table, a comma, JOIN, GROUP, UNION, HAVING, EXCEPT or INTERSECT at depth 0 means
    // more than a single-table read; inside parentheses, as in a WHERE subquery, they are allowed.
    for (; i < t.size(); ++i) {
        if (t[i].isSymbol("(")) ++depth;
        else if (t[i].isSymbol(")")) --depth;
        else if (depth == 0 && (t[i].isSymbol(",") || t[i].isWord("JOIN") || t[i].isWord("GROUP") ||
                                t[i].isWord("UNION") || t[i].isWord("HAVING") || t[i].isWord("EXCEPT") ||
                                t[i].isWord("INTERSECT")))
            return {};
    }
    return table;
}

EditStatement InsertStatement(const QString& table, const QStringList& columns, const std::vector<Variant>& values) {
    EditStatement s;
    QStringList names, marks;
    for (const QString& c : columns) {
        names << quotedName(c);
        marks << QStringLiteral("?");
    }
    s.text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(quotedName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // With no columns, DEFAULT VALUES replaces the text built above.
    if (columns.isEmpty()) s.text = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(table));
    s.parameters = values;
    return s;
}

EditStatement UpdateStatement(const QString& table, const QStringList& columns, const std::vector<Variant>& values,
                              const RowCriteria& where) {
    EditStatement s;
    QStringList sets;
    for (const QString& c : columns) sets << quotedName(c) + QStringLiteral(" = ?");
    // The SET values go in first so whereClause appends the originals after them: "UPDATE [T] SET
    // [a] = ? WHERE [id] = ?" takes {new a, original id}.
    s.parameters = values;
    s.text = QStringLiteral("UPDATE %1 SET %2").arg(quotedName(table), sets.join(QStringLiteral(", "))) +
             whereClause(where, s.parameters);
    return s;
}

EditStatement DeleteStatement(const QString& table, const RowCriteria& where) {
    EditStatement s;
    s.text = QStringLiteral("DELETE FROM %1").arg(quotedName(table)) + whereClause(where, s.parameters);
    return s;
}

// Uses the same criteria as DeleteStatement and counts the rows they match.
EditStatement CountStatement(const QString& table, const RowCriteria& where) {
    EditStatement s;
    s.text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedName(table)) + whereClause(where, s.parameters);
    return s;
}

}  // namespace qz::ado
