#pragma once

#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <QHash>

#include <optional>
#include <utility>
#include <vector>

namespace qz::sql {

// Which SUMs of one statement add money, and where their figure goes.
//
// A SUM adds money when its argument is money as SQL Server types it: a
// column of money named as SQL resolves names (the columns of the query's
// own FROM, a derived table's columns by what they compute, then the
// enclosing queries'), its negation, CAST/CONVERT to money, and ISNULL,
// COALESCE and CASE whose other values are number literals. An expression
// that brings a float column is not money, as on the server. (A number
// literal counts as money whatever its form: a statement's shape, which its
// translation is kept for, tells a literal's class, not its digits.)
//
// A sum's exact figure may be a text (see kExactMoneySum): it goes whole
// only where it becomes a column of the statement's result, as an item of
// the outermost select list, alone or under ISNULL, COALESCE, CASE or a
// scalar subquery. Everywhere else SQL compares, orders or computes with it
// and reads its number (kMoneySumNumber); so does an ORDER BY term that
// names such a result column by its alias or its position.
class MoneySums {
public:
    MoneySums(const QVector<SqlToken>& tokens, const ColumnTypeLookup& columns);
    // The call SUM(...) whose arguments are [argsBegin, argsEnd) adds money.
    bool addsMoney(qsizetype argsBegin, qsizetype argsEnd);
    // The sum whose name is at `name` becomes a result column whole.
    bool reachesResult(qsizetype name);
    // The ORDER BY term at `term` (an alias or a position) stands for a
    // result column whose figure may be a text: the tokens of that column's
    // expression.
    std::optional<std::pair<qsizetype, qsizetype>> orderTermAt(qsizetype term) const;

private:
    enum class Money { Yes, Neutral, No };
    struct Arm {
        qsizetype select;  // the SELECT keyword
        qsizetype end;     // past the arm: UNION..., its ')' or the statement's end
    };
    struct Item {
        qsizetype begin, end;  // the expression, without its alias
        QString name;          // the alias, or the column's name; empty for an expression
    };
    struct TableRef {
        QString table;              // empty for a derived table
        qsizetype derived = -1;     // the derived table's SELECT
        QString alias;              // or the table's name
    };

    void read();
    Arm armOf(qsizetype select) const;
    std::optional<Arm> armAround(qsizetype position) const;
    std::vector<Item> itemsOf(const Arm& arm) const;
    std::vector<TableRef> tablesOf(const Arm& arm) const;
    qsizetype clauseAt(const Arm& arm, const char* keyword) const;

    Money expression(qsizetype begin, qsizetype end, const Arm& arm, int depth) const;
    Money column(const QString& qualifier, const QString& name, const Arm& arm, int depth) const;
    std::optional<Money> derivedColumn(qsizetype select, const QString& name, int depth) const;
    void markFlow(qsizetype begin, qsizetype end);
    void readOrderBy(const Arm& arm, const std::vector<Item>& items, const std::vector<bool>& flows);

    const QVector<SqlToken>& t_;
    const ColumnTypeLookup& columns_;
    bool read_ = false;
    std::vector<qsizetype> selects_;             // every SELECT keyword, in order
    QSet<qsizetype> reaching_;                   // names of the sums that reach the result
    QHash<qsizetype, std::pair<qsizetype, qsizetype>> orderTerms_;  // term -> the item's expression
};

}  // namespace qz::sql
