#pragma once

#include <QString>

#include <vector>

struct sqlite3;

namespace qz::ado {

// SQLite declares no type for an aggregate (SUM(Importe) AS ImporteD), where
// SQL Server gives SUM, MIN, MAX and AVG of a money column the money type.
// For each of the `columnCount` result columns of a SELECT in SQLite's
// dialect, the declared type of the column an aggregate item reads
// ("MONEY" for SUM(MV_ASIENTOS.IMPORTE)); empty for every other item, and
// all empty when the select list cannot be matched with the columns.
std::vector<QString> AggregateArgumentTypes(sqlite3* db, const QString& sqliteSelect, int columnCount);

}  // namespace qz::ado
