#include "base/Variant.h"

#include "base/VbError.h"

namespace qz {

Variant Variant::Null() { Variant v; v.value_ = NullTag{}; return v; }
Variant::Variant(bool value) : value_(std::in_place_type<bool>, value) {}
Variant::Variant(int16_t value) : value_(std::in_place_type<int16_t>, value) {}
Variant::Variant(int32_t value) : value_(std::in_place_type<int32_t>, value) {}
Variant::Variant(double value) : value_(std::in_place_type<double>, value) {}
Variant::Variant(Currency value) : value_(std::in_place_type<Currency>, value) {}
Variant::Variant(const QDateTime& value) : value_(std::in_place_type<QDateTime>, value) {}
Variant::Variant(const QString& value) : value_(std::in_place_type<QString>, value) {}
Variant::Variant(const char* value) : value_(std::in_place_type<QString>, QString::fromUtf8(value)) {}

VarType Variant::type() const {
    static constexpr VarType kTypes[] = {VarType::Empty, VarType::Null, VarType::Integer, VarType::Long,
                                         VarType::Double, VarType::Currency, VarType::Date, VarType::String,
                                         VarType::Boolean};
    return kTypes[value_.index()];
}

bool Variant::asBoolean() const { return std::get<bool>(value_); }
int16_t Variant::asInteger() const { return std::get<int16_t>(value_); }
int32_t Variant::asLong() const { return std::get<int32_t>(value_); }
double Variant::asDouble() const { return std::get<double>(value_); }
Currency Variant::asCurrency() const { return std::get<Currency>(value_); }
QDateTime Variant::asDate() const { return std::get<QDateTime>(value_); }
QString Variant::asString() const { return std::get<QString>(value_); }

double Val(const QString&) { return 0; }
int16_t CInt(const Variant&) { return 0; }
int32_t CLng(const Variant&) { return 0; }
double CDbl(const Variant&) { return 0; }
Currency CCur(const Variant&) { return {}; }
bool CBool(const Variant&) { return false; }
QDateTime CDate(const Variant&) { return {}; }
QString CStr(const Variant&) { return {}; }
bool IsNull(const Variant& v) { return v.isNull(); }
bool IsEmpty(const Variant& v) { return v.isEmpty(); }
bool IsNumeric(const Variant&) { return false; }
Variant ConcatVar(const Variant&, const Variant&) { return {}; }
Variant AddVar(const Variant&, const Variant&) { return {}; }

}  // namespace qz
