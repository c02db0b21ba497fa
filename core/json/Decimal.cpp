/*
 * Turns JSON number text into an exact Decimal and back into text. readJsonNumber splits the text
 * into sign, significant digits and a power of ten. fromJsonText then fits those digits into a
 * 96-bit magnitude with a scale of at most 28, rounding off surplus fraction digits half to even
 * and throwing overflow when the integer part cannot fit. toString rebuilds the digits from the
 * two stored halves and the scale.
 */
#include "core/json/Decimal.h"

#include "base/VbError.h"

#include <algorithm>
#include <optional>

namespace qz {

namespace {

// 128 bits leave room: every magnitude built here has at most 29 digits, below 10^29, so the
// multiplications by ten cannot wrap before the limit check.
__extension__ typedef unsigned __int128 Magnitude;

const Magnitude kMagnitudeLimit = Magnitude(1) << 96;
constexpr int kMaxDigits = 29;  // 2^96 has 29 decimal digits
// Capped exponents already overflow or round to zero, and the cap keeps the exponent arithmetic
// inside int64.
constexpr int64_t kExponentCap = 1000000000;

// value = digits x 10^exponent, digits without leading or trailing zeros.
struct DecimalText {
    bool negative = false;
    QString digits;
    int64_t exponent = 0;
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

qsizetype readDigits(const QString& text, qsizetype& i) {
    const qsizetype start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i - start;
}

std::optional<int64_t> readExponent(const QString& text, qsizetype& i) {
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    const qsizetype start = i;
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        value = std::min(kExponentCap, value * 10 + text[i].digitValue());
    // A sign with no digits after it, as in "1e+", is not a number.
    if (i == start) return std::nullopt;
    return negative ? -value : value;
}

std::optional<DecimalText> readJsonNumber(const QString& text) {
    DecimalText number;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number.negative = text[i++] == QLatin1Char('-');
    const qsizetype intStart = i;
    const qsizetype intDigits = readDigits(text, i);
    QString digits = text.mid(intStart, intDigits);
    qsizetype fracDigits = 0;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        const qsizetype fracStart = ++i;
        fracDigits = readDigits(text, i);
        digits += text.mid(fracStart, fracDigits);
    }
    // "-", "." and "e5" have no digits and are refused here.
    if (digits.isEmpty()) return std::nullopt;
    int64_t exponent = 0;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        const auto read = readExponent(text, ++i);
        if (!read) return std::nullopt;
        exponent = *read;
    }
    // Any character left over, such as a second '.', makes the whole text invalid.
    if (i != text.size()) return std::nullopt;

    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0')) ++first;
    qsizetype last = digits.size();
    while (last > first && digits[last - 1] == QLatin1Char('0')) --last;
    number.digits = digits.mid(first, last - first);
    // The fraction digits lower the exponent, and each dropped trailing zero raises it. For
    // "12.300e1", the digits are "12300" with fracDigits 3, which leaves "123" with exponent 1 - 3
    // + 2 = 0.
    number.exponent = exponent - fracDigits + (digits.size() - last);
    return number;
}

Magnitude toMagnitude(const QString& digits) {
    Magnitude m = 0;
    for (QChar c : digits) m = m * 10 + Magnitude(c.digitValue());
    return m;
}

// The digits with the last `drop` of them rounded off, half to even.
Magnitude roundOff(const QString& digits, qsizetype drop) {
    const qsizetype kept = digits.size() - drop;
    // Dropping more digits than exist leaves nothing, so the result rounds to zero.
    if (kept < 0) return 0;
    Magnitude m = toMagnitude(digits.left(kept));
    if (drop == 0) return m;
    const int firstDropped = digits[kept].digitValue();
    const bool restNonZero = std::any_of(digits.begin() + kept + 1, digits.end(),
                                         [](QChar c) { return c != QLatin1Char('0'); });
    // Only an exact half with nothing after it looks at the last kept digit. Dropping one digit
    // from "25" gives 2, and from "35" gives 4.
    const bool roundUp = firstDropped > 5 || (firstDropped == 5 && (restNonZero || (m & 1) != 0));
    return roundUp ? m + 1 : m;
}

[[noreturn]] void throwOverflow() { throw VbError(kErrOverflow); }

}  // namespace

Decimal Decimal::fromJsonText(const QString& text) {
    const auto number = readJsonNumber(text);
    if (!number) throw VbError(kErrTypeMismatch);
    Decimal result;
    // An all-zero text such as "-0.00" gives the default zero, which is not negative.
    if (number->digits.isEmpty()) return result;

    const qsizetype length = number->digits.size();
    Magnitude magnitude = 0;
    int64_t scale = 0;
    if (number->exponent >= 0) {
        // More than 29 integer digits cannot fit. Exactly 29 digits may still reach 2^96, which
        // the check below the branch catches.
        if (length + number->exponent > kMaxDigits) throwOverflow();
        magnitude = toMagnitude(number->digits);
        for (int64_t i = 0; i < number->exponent; ++i) magnitude *= 10;
    } else {
        const int64_t wanted = -number->exponent;
        scale = std::min<int64_t>(wanted, kMaxScale);
        // Keep at most 29 significant digits by dropping more fraction places. If that would cut
        // into the integer part, scale goes negative and the value overflows.
        if (length - (wanted - scale) > kMaxDigits) scale = wanted - (length - kMaxDigits);
        if (scale < 0) throwOverflow();
        magnitude = roundOff(number->digits, wanted - scale);
        // Rounding up can carry the magnitude to 2^96, so one more place is dropped and rounding
        // is redone.
        while (magnitude >= kMagnitudeLimit) {
            if (scale == 0) throwOverflow();
            --scale;
            magnitude = roundOff(number->digits, wanted - scale);
        }
        // Rounding can leave trailing zeros. For "1." followed by 28 zeros and a 5, scale 28 gives
        // 10^28, and this loop reduces it to 1 with scale 0.
        while (scale > 0 && magnitude % 10 == 0) {
            magnitude /= 10;
            --scale;
        }
    }
    if (magnitude >= kMagnitudeLimit) throwOverflow();
    // A value too small for 28 places rounds to zero and loses its sign.
    if (magnitude == 0) return result;
    result.high_ = uint64_t(magnitude >> 64);
    result.low_ = uint64_t(magnitude);
    result.scale_ = int(scale);
    result.negative_ = number->negative;
    return result;
}

QString Decimal::toString(const QString& decimalPoint) const {
    Magnitude m = (Magnitude(high_) << 64) | low_;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    // Pads so at least one integer digit remains: magnitude 1 with scale 3 becomes "0001", giving
    // "0.001".
    if (digits.size() <= scale_) digits = QString(scale_ + 1 - digits.size(), QLatin1Char('0')) + digits;
    QString text = negative_ ? QStringLiteral("-") : QString();
    text += digits.left(digits.size() - scale_);
    if (scale_ > 0) text += decimalPoint + digits.right(scale_);
    return text;
}

double Decimal::toDouble() const { return toString().toDouble(); }

}  // namespace qz
