/*
 * Builds the column lists of the tables and columns schema rowsets. Names and texts are wide
 * strings of 128, positions and lengths are 4-byte integers, and nullability and data type take
 * their own boolean and small-integer types.
 */
#include "outside/data/sqlite/SchemaLayout.h"

#include "outside/data/ado/AdoConstants.h"

namespace qz::ado {

namespace {
const ColumnType kText{adVarWChar, 128, ValueKind::String};
const ColumnType kNumber{adInteger, 4, ValueKind::Long};
}  // namespace

ColumnList SchemaTablesLayout() {
    ColumnList columns;
    for (const char* name : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"})
        columns.push_back({QString::fromLatin1(name), kText, {}, {}});
    return columns;
}

ColumnList SchemaColumnsLayout() {
    return {{QStringLiteral("TABLE_CATALOG"), kText, {}, {}},
            {QStringLiteral("TABLE_SCHEMA"), kText, {}, {}},
            {QStringLiteral("TABLE_NAME"), kText, {}, {}},
            {QStringLiteral("COLUMN_NAME"), kText, {}, {}},
            {QStringLiteral("ORDINAL_POSITION"), kNumber, {}, {}},
            {QStringLiteral("IS_NULLABLE"), {adBoolean, 2, ValueKind::Boolean}, {}, {}},
            {QStringLiteral("DATA_TYPE"), {adSmallInt, 2, ValueKind::Integer}, {}, {}},
            {QStringLiteral("CHARACTER_MAXIMUM_LENGTH"), kNumber, {}, {}}};
}

}  // namespace qz::ado
