/*
 * Builds Variant values from the supported C++ types, reads each back only as the exact kind it
 * holds, and implements VB's & and + on Variants. A QDate is stored as a QDateTime at midnight,
 * and a C string is decoded as UTF-8. The two operators rely on the VB conversions (CStr, CLng,
 * CCur, CDbl, CDate) to bring mixed kinds together.
 */
#include "base/Variant.h"

#include "base/VbError.h"

#include <limits>
#include <utility>

namespace qz {

// Default construction leaves std::monostate, which type() reports as Empty, so Null has to be set
// explicitly through NullTag.
Variant Variant::Null() {
    Variant v;
    v.value_ = NullTag{};
    return v;
}

Variant::Variant(bool value) : value_(std::in_place_type<bool>, value) {}
Variant::Variant(int16_t value) : value_(std::in_place_type<int16_t>, value) {}
Variant::Variant(int32_t value) : value_(std::in_place_type<int32_t>, value) {}
Variant::Variant(double value) : value_(std::in_place_type<double>, value) {}
Variant::Variant(Currency value) : value_(std::in_place_type<Currency>, value) {}
Variant::Variant(const QDateTime& value) : value_(std::in_place_type<QDateTime>, value) {}
Variant::Variant(const QDate& value) : value_(std::in_place_type<QDateTime>, QDateTime(value, QTime(0, 0))) {}
Variant::Variant(const QString& value) : value_(std::in_place_type<QString>, value) {}
Variant::Variant(QString&& value) : value_(std::in_place_type<QString>, std::move(value)) {}
Variant::Variant(const char* value) : value_(std::in_place_type<QString>, QString::fromUtf8(value)) {}

namespace {

// Succeeds only when the held alternative is exactly T; no conversion is tried, so a Long asked
// for as Integer raises type mismatch.
template <typename T, typename Storage>
const T& HeldAs(const Storage& storage) {
    if (const T* held = std::get_if<T>(&storage)) return *held;
    throw VbError(kErrTypeMismatch);
}

}  // namespace

bool Variant::asBoolean() const { return HeldAs<bool>(value_); }
int16_t Variant::asInteger() const { return HeldAs<int16_t>(value_); }
int32_t Variant::asLong() const { return HeldAs<int32_t>(value_); }
double Variant::asDouble() const { return HeldAs<double>(value_); }
Currency Variant::asCurrency() const { return HeldAs<Currency>(value_); }
QDateTime Variant::asDate() const { return HeldAs<QDateTime>(value_); }
QString Variant::asString() const& { return HeldAs<QString>(value_); }
// The text is moved out, and the Variant is left still of kind String, holding a moved-from
// QString.
QString Variant::asString() && {
    if (QString* held = std::get_if<QString>(&value_)) return std::move(*held);
    throw VbError(kErrTypeMismatch);
}

// A single Null side counts as an empty text, so Null & "a" gives "a"; other kinds go through
// CStr, so 5 & True gives "5True".
Variant ConcatVar(const Variant& a, const Variant& b) {
    if (a.isNull() && b.isNull()) return Variant::Null();
    const QString left = a.isNull() ? QString() : CStr(a);
    const QString right = b.isNull() ? QString() : CStr(b);
    return Variant(left + right);
}

namespace {

bool IsWholeKind(const Variant& v) {
    const VarType t = v.type();
    return t == VarType::Empty || t == VarType::Boolean || t == VarType::Integer || t == VarType::Long;
}

bool IsSmallKind(const Variant& v) {
    const VarType t = v.type();
    return t == VarType::Empty || t == VarType::Boolean || t == VarType::Integer;
}

// The sum is taken in 64 bits, so it cannot overflow, and comes back in the narrowest kind that
// holds it: 30000 + 30000 as Integers gives a Long 60000, and a sum beyond the int32 range gives a
// Double.
Variant AddWhole(const Variant& a, const Variant& b) {
    const int64_t sum = int64_t(CLng(a)) + CLng(b);
    // VB widens a Variant sum that leaves its kind instead of failing.
    if (IsSmallKind(a) && IsSmallKind(b) && sum >= std::numeric_limits<int16_t>::min() &&
        sum <= std::numeric_limits<int16_t>::max())
        return Variant(static_cast<int16_t>(sum));
    if (sum >= std::numeric_limits<int32_t>::min() && sum <= std::numeric_limits<int32_t>::max())
        return Variant(static_cast<int32_t>(sum));
    return Variant(static_cast<double>(sum));
}

}  // namespace

// The order of the checks decides the result: Null first, then two texts join, a text plus Empty
// is returned as is, whole kinds add exactly, either Currency makes a Currency, either Date makes
// a Date, and the rest add as Double.
Variant AddVar(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return Variant::Null();
    if (a.type() == VarType::String && b.type() == VarType::String) return Variant(a.asString() + b.asString());
    if (a.type() == VarType::String && b.isEmpty()) return a;
    if (b.type() == VarType::String && a.isEmpty()) return b;
    if (IsWholeKind(a) && IsWholeKind(b)) return AddWhole(a, b);
    if (a.type() == VarType::Currency || b.type() == VarType::Currency) return Variant(CCur(a) + CCur(b));
    if (a.type() == VarType::Date || b.type() == VarType::Date) {
        // A Date with a text raises type mismatch instead of reading the text as a number.
        if (a.type() == VarType::String || b.type() == VarType::String) throw VbError(kErrTypeMismatch);
        return Variant(CDate(Variant(CDbl(a) + CDbl(b))));
    }
    return Variant(CDbl(a) + CDbl(b));
}

}  // namespace qz
