#pragma once

#include "base/Currency.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <variant>

namespace qz {

// VB's VarType codes for the kinds of value this program handles.
enum class VarType { Empty = 0, Null = 1, Integer = 2, Long = 3, Double = 5, Currency = 6, Date = 7,
                     String = 8, Boolean = 11 };

// A VB value: Empty by default, Null when a database or a setting had none.
class Variant {
public:
    Variant() = default;
    static Variant Null();
    Variant(bool value);
    Variant(int16_t value);
    Variant(int32_t value);
    Variant(double value);
    Variant(Currency value);
    Variant(const QDateTime& value);
    Variant(const QDate& value);  // a Date at midnight
    Variant(const QString& value);
    Variant(QString&& value);
    Variant(const char* value);

    VarType type() const {
        // In the order of the alternatives of value_.
        static constexpr VarType kTypes[] = {VarType::Empty,    VarType::Null, VarType::Integer,
                                             VarType::Long,     VarType::Double, VarType::Currency,
                                             VarType::Date,     VarType::String, VarType::Boolean};
        return kTypes[value_.index()];
    }
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }

    // The stored value as held; asking for another kind raises error 13.
    // Use the VB conversions (CInt, CStr...) to convert.
    bool asBoolean() const;
    int16_t asInteger() const;
    int32_t asLong() const;
    double asDouble() const;
    Currency asCurrency() const;
    QDateTime asDate() const;
    QString asString() const&;
    QString asString() &&;  // the text itself, moved out

    // Same kind and same value (Null equals Null here, unlike in VB).
    bool operator==(const Variant& other) const = default;

private:
    struct NullTag { bool operator==(const NullTag&) const = default; };
    std::variant<std::monostate, NullTag, int16_t, int32_t, double, Currency, QDateTime, QString, bool> value_;
};

// VB conversions. They throw VbError: 94 for Null, 13 for a text that is not
// a number (or date), 6 when the result does not fit.
double Val(const QString& text);
int16_t CInt(const Variant& v);
int32_t CLng(const Variant& v);
double CDbl(const Variant& v);
Currency CCur(const Variant& v);
bool CBool(const Variant& v);
QDateTime CDate(const Variant& v);
QString CStr(const Variant& v);
QString CStr(Variant&& v);  // a text is moved out rather than copied
bool IsNumeric(const Variant& v);

// VB's "a & b": Null only when both are Null, otherwise the texts joined.
Variant ConcatVar(const Variant& a, const Variant& b);
// VB's "a + b" on numbers: Null when either is Null.
Variant AddVar(const Variant& a, const Variant& b);

}  // namespace qz
