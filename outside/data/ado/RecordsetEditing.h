#pragma once

#include "base/Variant.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qz::ado {

// The one table a simple SELECT reads ("SELECT * FROM T with(nolock) WHERE ..."),
// which edits through its recordset go back to; empty for joins, unions,
// groupings and subqueries in FROM.
QString SingleTableOf(const QString& selectText);

struct EditStatement {
    QString text;                      // SQL Server text with '?' parameters
    std::vector<Variant> parameters;
};

// A row is found again by its key columns' original values.
struct RowCriteria {
    QStringList columns;
    std::vector<Variant> originals;
};

EditStatement InsertStatement(const QString& table, const QStringList& columns, const std::vector<Variant>& values);
EditStatement UpdateStatement(const QString& table, const QStringList& columns, const std::vector<Variant>& values,
                              const RowCriteria& where);
EditStatement DeleteStatement(const QString& table, const RowCriteria& where);
EditStatement CountStatement(const QString& table, const RowCriteria& where);

}  // namespace qz::ado
