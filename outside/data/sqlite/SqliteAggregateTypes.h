#pragma once

#include "outside/data/ado/DataEngine.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

struct sqlite3;

namespace qz::ado {

// SQLite declares no type for an aggregate (SUM(Importe) AS ImporteD), where
// SQL Server gives SUM, MIN, MAX and AVG of a money column the money type.
// For each of the `columnCount` result columns of a SELECT in SQLite's
// dialect, the declared type of the column an aggregate item reads
// ("MONEY" for SUM(MV_ASIENTOS.IMPORTE)); "MONEY" too, without asking, for
// an item whose value is the figure of the exact sum of money (the sum, a
// window's too, alone, under IFNULL or COALESCE, or a scalar subquery's);
// empty for every other item, and all empty when the select list cannot be
// matched with the columns.
std::vector<QString> AggregateArgumentTypes(sqlite3* db, const QString& sqliteSelect, int columnCount);
// The same, for an engine that reaches SQLite through a driver: `declaredTypeOf`
// gives the declared type of the one column of a probe SELECT (empty when
// the probe fails).
using DeclaredTypeProbe = std::function<QString(const QString& probeSelect)>;
std::vector<QString> AggregateArgumentTypes(const DeclaredTypeProbe& declaredTypeOf, const QString& sqliteSelect,
                                            int columnCount);

// The money aggregates of each statement met, found once per statement text
// (both engines ask for them on every description of a result): each
// column still of unknown type that aggregates a money column becomes
// money. What was found is forgotten when the schema may have changed.
class MoneyAggregates {
public:
    using Find = std::function<std::vector<QString>()>;  // AggregateArgumentTypes of the statement
    // The indexes of the columns it typed as money.
    std::vector<qsizetype> Type(const QString& statement, ColumnList& cols, const Find& find);
    void Forget() { byStatement_.clear(); }

private:
    static constexpr qsizetype kMaxStatements = 256;
    QHash<QString, std::vector<QString>> byStatement_;
};

// An expression column has no declared type: SQL Server would still type it
// (MAX of a date is a date), so each column still of unknown type is typed
// from what it holds, and texts that all read as stored dates become dates.
// `kept`, for the results of a statement kept prepared: the columns typed
// for the kinds seen last, shared again when the same kinds are seen (the
// caller empties it when the statement's columns are described anew).
struct TypedColumns {
    std::vector<ValueKind> seen;  // per column; Unknown for a column of a declared type
    ColumnList columns;
};
void TypeExpressionColumns(RowSet& set, TypedColumns* kept = nullptr);

}  // namespace qz::ado
