#pragma once

#include <QString>

#include <functional>
#include <vector>

struct sqlite3;

namespace qz::ado {

struct RowSet;

// SQLite declares no type for an aggregate (SUM(Importe) AS ImporteD), where
// SQL Server gives SUM, MIN, MAX and AVG of a money column the money type.
// For each of the `columnCount` result columns of a SELECT in SQLite's
// dialect, the declared type of the column an aggregate item reads
// ("MONEY" for SUM(MV_ASIENTOS.IMPORTE)); empty for every other item, and
// all empty when the select list cannot be matched with the columns.
std::vector<QString> AggregateArgumentTypes(sqlite3* db, const QString& sqliteSelect, int columnCount);
// The same, for an engine that reaches SQLite through a driver: `declaredTypeOf`
// gives the declared type of the one column of a probe SELECT (empty when
// the probe fails).
using DeclaredTypeProbe = std::function<QString(const QString& probeSelect)>;
std::vector<QString> AggregateArgumentTypes(const DeclaredTypeProbe& declaredTypeOf, const QString& sqliteSelect,
                                            int columnCount);

// An expression column has no declared type: SQL Server would still type it
// (MAX of a date is a date), so each column still of unknown type is typed
// from what it holds, and texts that all read as stored dates become dates.
void TypeExpressionColumns(RowSet& set);

}  // namespace qz::ado
