#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace qz {

// VB's Currency: a signed 64-bit count of ten-thousandths. Every result that
// needs rounding rounds half to even, and leaving the range raises error 6.
class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
    static Currency fromInt(int64_t units);
    static Currency fromDouble(double value);
    // "1234.5", "-0.0001", "+7": '.' as decimal point, no thousands separator,
    // at most four decimals kept (more are rounded half to even).
    static std::optional<Currency> parsePlain(const QString& text);

    constexpr int64_t raw() const { return raw_; }
    QString toPlainString() const;
    double toDouble() const;
    Currency round(int decimals) const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator*(Currency other) const;
    Currency operator/(Currency other) const;
    Currency operator*(int64_t factor) const;
    Currency operator/(int64_t divisor) const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }

    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t raw_ = 0;
};

inline Currency operator*(int64_t factor, Currency c) { return c * factor; }

}  // namespace qz
