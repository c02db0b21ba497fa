#include "base/Currency.h"

#include "base/VbError.h"

namespace qz {

Currency Currency::fromInt(int64_t units) { return fromRaw(units * kScale); }
Currency Currency::fromDouble(double value) { return fromRaw(static_cast<int64_t>(value * kScale)); }
std::optional<Currency> Currency::parsePlain(const QString&) { return std::nullopt; }
QString Currency::toPlainString() const { return QString::number(toDouble()); }
double Currency::toDouble() const { return static_cast<double>(raw_) / kScale; }
Currency Currency::round(int) const { return *this; }
Currency Currency::operator-() const { return fromRaw(-raw_); }
Currency Currency::operator+(Currency other) const { return fromRaw(raw_ + other.raw_); }
Currency Currency::operator-(Currency other) const { return fromRaw(raw_ - other.raw_); }
Currency Currency::operator*(Currency other) const { return fromRaw(raw_ * other.raw_ / kScale); }
Currency Currency::operator/(Currency other) const { return fromRaw(raw_ * kScale / other.raw_); }
Currency Currency::operator*(int64_t factor) const { return fromRaw(raw_ * factor); }
Currency Currency::operator/(int64_t divisor) const { return fromRaw(raw_ / divisor); }

}  // namespace qz
