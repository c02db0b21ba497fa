/*
 * Turns column type information from three sources into a ColumnType of ADO type, size and
 * ValueKind: a declared type string, an ODBC SQL type code, or the kind of values seen in a
 * column. The ValueKind then drives the VariantFrom functions, which convert a stored integer,
 * real or text into the Variant a caller expects. Whenever a conversion does not fit, the original
 * value is kept, usually as text. Dates are read first as ISO text and then as day-month-year, and
 * money goes through the stored-money helpers.
 */
#include "outside/data/ado/ColumnTypes.h"

#include "base/DateText.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/StoredMoneyValue.h"

#include <QRegularExpression>

#include <limits>
#include <utility>
#include <sql.h>
#include <sqlext.h>

namespace qz::ado {

namespace {

// This is the largest int32 value, reported as the size of columns with no fixed length.
constexpr int kLongText = 2147483647;

struct Declared {
    QString name;  // upper case, blanks simplified, without the size
    int size = -1; // the first number in parentheses; -2 for (max)
};

// Example: " nvarchar ( 50 ) " simplifies to "NVARCHAR ( 50 )", giving the name NVARCHAR and size
// 50. "decimal(18,2)" gives size 18, "varchar(max)" gives -2, and a type without parentheses keeps
// -1. Text that is not a number, such as "(abc)", gives 0.
Declared readDeclared(const QString& declaredType) {
    Declared d;
    const QString t = declaredType.simplified().toUpper();
    const int paren = t.indexOf(u'(');
    d.name = (paren < 0 ? t : t.left(paren)).trimmed();
    if (paren >= 0) {
        const QString args = t.mid(paren + 1).section(u')', 0, 0);
        const QString first = args.section(u',', 0, 0).trimmed();
        if (first == u"MAX") d.size = -2;
        else d.size = first.toInt();
    }
    return d;
}

// (max) switches to the long type. A missing or zero size falls back to defaultSize, so a bare
// "CHAR" gets size 1.
ColumnType text(int adoType, int longType, const Declared& d, int defaultSize) {
    if (d.size == -2) return {longType, kLongText, ValueKind::String};
    return {adoType, d.size > 0 ? d.size : defaultSize, ValueKind::String};
}

bool fitsLong(long long v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// Names must match exactly after readDeclared, so an empty or unlisted name such as "INT UNSIGNED"
// gives nullopt. BIGINT values are read as Double, DECIMAL values as Currency with size 19, and
// NTEXT reports half of kLongText.
std::optional<ColumnType> ColumnTypeFromDeclared(const QString& declaredType) {
    const Declared d = readDeclared(declaredType);
    const QString& n = d.name;
    if (n.isEmpty()) return std::nullopt;
    if (n == u"INT" || n == u"INTEGER") return ColumnType{adInteger, 4, ValueKind::Long};
    if (n == u"SMALLINT") return ColumnType{adSmallInt, 2, ValueKind::Integer};
    if (n == u"TINYINT") return ColumnType{adUnsignedTinyInt, 1, ValueKind::Integer};
    if (n == u"BIGINT") return ColumnType{adBigInt, 8, ValueKind::Double};
    if (n == u"BIT" || n == u"BOOLEAN") return ColumnType{adBoolean, 2, ValueKind::Boolean};
    if (n == u"MONEY" || n == u"SMALLMONEY") return ColumnType{adCurrency, 8, ValueKind::Currency};
    if (n == u"DECIMAL" || n == u"NUMERIC" || n == u"DEC") return ColumnType{adNumeric, 19, ValueKind::Currency};
    if (n == u"FLOAT" || n == u"DOUBLE" || n == u"DOUBLE PRECISION") return ColumnType{adDouble, 8, ValueKind::Double};
    if (n == u"REAL") return ColumnType{adSingle, 4, ValueKind::Double};
    if (n == u"DATETIME" || n == u"SMALLDATETIME" || n == u"DATETIME2" || n == u"TIMESTAMP")
        return ColumnType{adDBTimeStamp, 16, ValueKind::Date};
    if (n == u"DATE") return ColumnType{adDBDate, 6, ValueKind::Date};
    if (n == u"CHAR" || n == u"CHARACTER") return text(adChar, adLongVarChar, d, 1);
    if (n == u"NCHAR") return text(adWChar, adLongVarWChar, d, 1);
    if (n == u"VARCHAR" || n == u"CHARACTER VARYING") return text(adVarChar, adLongVarChar, d, 1);
    if (n == u"NVARCHAR") return text(adVarWChar, adLongVarWChar, d, 1);
    if (n == u"TEXT") return ColumnType{adLongVarChar, kLongText, ValueKind::String};
    if (n == u"NTEXT") return ColumnType{adLongVarWChar, kLongText / 2, ValueKind::String};
    if (n == u"UNIQUEIDENTIFIER") return ColumnType{adGUID, 16, ValueKind::String};
    if (n == u"BINARY") return ColumnType{adBinary, d.size > 0 ? d.size : 1, ValueKind::Binary};
    if (n == u"VARBINARY" || n == u"BLOB" || n == u"IMAGE")
        return ColumnType{adLongVarBinary, kLongText, ValueKind::Binary};
    return std::nullopt;
}

ColumnType ColumnTypeFromOdbc(int sqlType, long long columnSize, const QString& typeName) {
    const QString name = typeName.toLower();
    // A size that is zero or negative, or too large for an int, is reported as kLongText. An
    // unbounded varchar reported as 0, for example, becomes kLongText.
    const int size = columnSize > 0 && columnSize < kLongText ? static_cast<int>(columnSize) : kLongText;
    switch (sqlType) {
    case SQL_CHAR: return {adChar, size, ValueKind::String};
    case SQL_VARCHAR: return {adVarChar, size, ValueKind::String};
    case SQL_LONGVARCHAR: return {adLongVarChar, size, ValueKind::String};
    case SQL_WCHAR: return {adWChar, size, ValueKind::String};
    case SQL_WVARCHAR: return {adVarWChar, size, ValueKind::String};
    case SQL_WLONGVARCHAR: return {adLongVarWChar, size, ValueKind::String};
    case SQL_GUID: return {adGUID, 16, ValueKind::String};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // typeName is lower-cased first, so a DECIMAL or NUMERIC type whose name contains "money"
        // in any case is reported as ADO currency.
        if (name.contains(QStringLiteral("money"))) return {adCurrency, 8, ValueKind::Currency};
        return {adNumeric, 19, ValueKind::Currency};
    case SQL_SMALLINT: return {adSmallInt, 2, ValueKind::Integer};
    case SQL_TINYINT: return {adUnsignedTinyInt, 1, ValueKind::Integer};
    case SQL_INTEGER: return {adInteger, 4, ValueKind::Long};
    case SQL_BIGINT: return {adBigInt, 8, ValueKind::Double};
    case SQL_REAL: return {adSingle, 4, ValueKind::Double};
    case SQL_FLOAT:
    case SQL_DOUBLE: return {adDouble, 8, ValueKind::Double};
    case SQL_BIT: return {adBoolean, 2, ValueKind::Boolean};
    case SQL_TYPE_DATE:
    case SQL_DATE: return {adDBDate, 6, ValueKind::Date};
    case SQL_TYPE_TIME:
    case SQL_TIME: return {adDBTime, 6, ValueKind::Date};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return {adDBTimeStamp, 16, ValueKind::Date};
    case SQL_BINARY: return {adBinary, size, ValueKind::Binary};
    case SQL_VARBINARY: return {adVarBinary, size, ValueKind::Binary};
    case SQL_LONGVARBINARY: return {adLongVarBinary, size, ValueKind::Binary};
    // Any SQL type not listed is treated as variable-length text.
    default: return {adVarChar, size, ValueKind::String};
    }
}

// Long, Double, Date and Binary get their own types. Every other kind, including String, Currency,
// Boolean, Integer and Unknown, becomes varchar of 8000.
ColumnType ColumnTypeFromValues(ValueKind seenKind) {
    switch (seenKind) {
    case ValueKind::Long: return {adInteger, 4, ValueKind::Long};
    case ValueKind::Double: return {adDouble, 8, ValueKind::Double};
    case ValueKind::Date: return {adDBTimeStamp, 16, ValueKind::Date};
    case ValueKind::Binary: return {adLongVarBinary, kLongText, ValueKind::Binary};
    default: return {adVarChar, 8000, ValueKind::String};
    }
}

std::optional<QDateTime> ParseStoredDate(const QString& text) {
    // The time part is optional and may follow a space or 'T', and seconds and fraction are
    // optional too. Fraction digits past the third are matched but ignored, so ".1234" reads as
    // 123 ms.
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?$)"));
    const auto m = iso.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    QTime time(0, 0);
    if (m.capturedLength(4) > 0) {
        // Padding on the right turns ".5" into 500 ms rather than 5. Omitted seconds read as 0,
        // and an impossible date or time, such as month 13 or hour 25, gives nullopt.
        const QString ms = m.captured(7).leftJustified(3, u'0');
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     m.capturedLength(7) > 0 ? ms.toInt() : 0);
        if (!time.isValid()) return std::nullopt;
    }
    return QDateTime(date, time);
}

Variant VariantFromInteger(long long value, ValueKind kind) {
    switch (kind) {
    // Falls through when the value is too wide for int16. For example, 70000 read as Integer
    // becomes an int32, and a value beyond int32 becomes a double.
    case ValueKind::Integer:
        if (value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max())
            return Variant(static_cast<int16_t>(value));
        [[fallthrough]];
    case ValueKind::Long:
    case ValueKind::Unknown:
        if (fitsLong(value)) return Variant(static_cast<int32_t>(value));
        return Variant(static_cast<double>(value));
    case ValueKind::Double: return Variant(static_cast<double>(value));
    case ValueKind::Currency: return Variant(Currency::fromInt(value));
    case ValueKind::Boolean: return Variant(value != 0);
    case ValueKind::String:
    // Text and binary targets get the decimal digits of the number. A Date target gets the number
    // itself as a double.
    case ValueKind::Binary: return Variant(QString::number(value));
    case ValueKind::Date: return Variant(static_cast<double>(value));
    }
    return Variant(static_cast<double>(value));
}

Variant VariantFromReal(double value, ValueKind kind) {
    switch (kind) {
    case ValueKind::Currency: return MoneyFromStoredReal(value);
    case ValueKind::Boolean: return Variant(value != 0.0);
    case ValueKind::String:
    // Seventeen significant digits keep every double distinct when written as text. Integer and
    // Long targets keep the double as it is.
    case ValueKind::Binary: return Variant(QString::number(value, 'g', 17));
    default: return Variant(value);
    }
}

// Whenever parsing fails, the text comes back unchanged as a string Variant.
Variant VariantFromText(QString text, ValueKind kind) {
    switch (kind) {
    case ValueKind::Date: {
        if (auto d = ParseStoredDate(text)) return Variant(*d);
        // A day-month-year date has no time part, so it is set to midnight.
        if (auto dmy = ParseDmy(text)) return Variant(QDateTime(*dmy, QTime(0, 0)));
        return Variant(std::move(text));
    }
    case ValueKind::Currency: return MoneyFromStoredText(std::move(text));
    case ValueKind::Integer:
    case ValueKind::Long: {
        bool ok = false;
        // The text is trimmed before parsing, so " 42 " becomes 42 (an int16 for Integer). "4.5"
        // does not parse as a whole number and stays text.
        const long long v = text.trimmed().toLongLong(&ok);
        return ok ? VariantFromInteger(v, kind) : Variant(std::move(text));
    }
    case ValueKind::Double: {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        return ok ? Variant(v) : Variant(std::move(text));
    }
    case ValueKind::Boolean: {
        const QString t = text.trimmed();
        // Only 1, 0, true and false (in any case) convert. Anything else, "yes" for instance,
        // stays text.
        if (t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0) return Variant(true);
        if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0) return Variant(false);
        return Variant(std::move(text));
    }
    case ValueKind::Unknown:
        // For an unknown kind, only ISO date text is recognised. Numbers stay text.
        if (auto d = ParseStoredDate(text)) return Variant(*d);
        return Variant(std::move(text));
    case ValueKind::String:
    case ValueKind::Binary: return Variant(std::move(text));
    }
    return Variant(std::move(text));
}

}  // namespace qz::ado
