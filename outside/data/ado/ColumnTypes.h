#pragma once

#include "base/Variant.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qz::ado {

// How a column's values are handed to the program.
enum class ValueKind { Unknown, Integer, Long, Double, Currency, Date, String, Boolean, Binary };

struct ColumnType {
    int adoType = 0;      // ADO data type code
    int definedSize = 0;  // characters for texts, bytes otherwise
    ValueKind kind = ValueKind::Unknown;
};

// From a declared SQL Server type ("varchar(50)", "MONEY", "datetime"...);
// nullopt when there is none or it is not one of SQL Server's.
std::optional<ColumnType> ColumnTypeFromDeclared(const QString& declaredType);

// From what an ODBC driver describes.
ColumnType ColumnTypeFromOdbc(int sqlType, long long columnSize, const QString& typeName);

// The column type of an expression column, from the values it holds.
ColumnType ColumnTypeFromValues(ValueKind seenKind);

// A date stored as ISO text ("2024-01-31", "2024-01-31 10:20:30", as
// sql::SqliteDateText writes it), read back.
std::optional<QDateTime> ParseStoredDate(const QString& text);

// A value read as text turned into the column's kind; a text that does not
// read as that kind comes back as the text itself.
Variant VariantFromText(QString text, ValueKind kind);
// A whole number in the column's kind (Long, Integer...); too big for a Long -> Double.
Variant VariantFromInteger(long long value, ValueKind kind);
Variant VariantFromReal(double value, ValueKind kind);

}  // namespace qz::ado
