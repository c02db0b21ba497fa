#pragma once

#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <QHash>

#include <optional>
#include <utility>
#include <vector>

namespace qz::sql {

// Whether a day/month/year literal of one statement meets a column known to
// hold no dates, in which case it is data to keep as written. Reads the
// statement only when first asked, and only as far as the simple forms the
// program writes: the VALUES of INSERT INTO T (columns), and a literal
// compared with or assigned to a column, the column named bare or after a
// table or alias of the statement's FROM, JOIN, UPDATE or INTO, also through
// the text functions that hand its text on (LTRIM(RTRIM(col)) = '...').
class DateLiteralColumns {
public:
    DateLiteralColumns(const QVector<SqlToken>& tokens, const ColumnTypeLookup& columns);
    // False when the literal at `index` is data for a column that holds no dates.
    bool convertsAt(qsizetype index);

private:
    struct ColumnRef {
        QString qualifier;  // table or alias; empty when the column is bare
        QString column;
    };
    void readStatement();
    void readTableRefs();
    void readInsertValues();
    qsizetype readTableRef(qsizetype at);
    std::optional<ColumnRef> insertedColumn(qsizetype literal) const;
    std::optional<ColumnRef> comparedColumn(qsizetype literal) const;
    std::optional<ColumnRef> columnEndingAt(qsizetype last) const;
    std::optional<ColumnRef> columnStartingAt(qsizetype first) const;
    std::optional<ColumnRef> columnInsideTextCalls(qsizetype name) const;
    ColumnHolds holds(const ColumnRef& ref) const;

    const QVector<SqlToken>& t_;
    const ColumnTypeLookup& columns_;
    bool read_ = false;
    QStringList tables_;                          // every table the statement names
    QHash<QString, QStringList> aliases_;         // upper-case alias or table -> tables
    QString insertTable_;
    std::vector<std::pair<qsizetype, qsizetype>> insertValues_;  // literal -> its column's name, token indices
};

}  // namespace qz::sql
