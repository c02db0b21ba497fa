#pragma once

#include <QString>

#include <cstdint>

namespace qz {

// An exact decimal number as the JSON reader keeps it: a 96-bit magnitude
// scaled by a power of ten from 0 to 28, so a number read from a text is
// never rounded through a double. Trailing fraction zeros are dropped, so two
// equal values have the same form.
class Decimal {
public:
    static constexpr int kMaxScale = 28;

    Decimal() = default;

    // A JSON number: optional sign, digits, optional fraction after '.',
    // optional exponent after 'e' or 'E', whatever the locale. Throws VbError
    // 13 for a text that is not such a number and 6 when the value does not
    // fit; digits beyond 28 decimal places are rounded half to even.
    static Decimal fromJsonText(const QString& text);

    bool isNegative() const { return negative_; }
    int scale() const { return scale_; }
    bool isZero() const { return high_ == 0 && low_ == 0; }

    // Digits with decimalPoint before the fraction, "-" when negative, no
    // exponent and no thousands separators: "1.5", "-0.001", "100".
    QString toString(const QString& decimalPoint = QStringLiteral(".")) const;
    double toDouble() const;

    friend bool operator==(const Decimal&, const Decimal&) = default;

private:
    // The magnitude as two halves, so no compiler extension shows in the header.
    uint64_t high_ = 0;  // upper 32 bits of the 96 in use
    uint64_t low_ = 0;
    int scale_ = 0;
    bool negative_ = false;
};

}  // namespace qz
