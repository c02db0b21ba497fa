/*
 * Implements Currency arithmetic on the raw count of ten-thousandths. Each operation widens its
 * operands to 128 bits, computes, rounds any division half to even through DivideHalfEven, and
 * narrows once through Narrow, which raises overflow. Text enters through ParseDecimal, from
 * parsePlain or from the fixed-notation text of a double. Text leaves through toPlainString, which
 * writes no trailing zeros.
 */
#include "base/Currency.h"

#include "base/NumberText.h"
#include "base/VbError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace qz {
namespace {

__extension__ typedef __int128 Wide;  // products of two amounts need 128 bits

constexpr Wide kMin = std::numeric_limits<int64_t>::min();
constexpr Wide kMax = std::numeric_limits<int64_t>::max();

// Narrowing only the final result means an intermediate such as a product of two raw counts never
// wraps. Only a value outside int64 raises overflow.
int64_t Narrow(Wide value) {
    if (value < kMin || value > kMax) throw VbError(kErrOverflow);
    return static_cast<int64_t>(value);
}

// Integer division rounding half to even, as VB rounds Currency results.
Wide DivideHalfEven(Wide numerator, Wide denominator) {
    if (denominator == 0) throw VbError(kErrDivisionByZero);
    Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    if (remainder == 0) return quotient;
    const Wide twiceRest = 2 * (remainder < 0 ? -remainder : remainder);
    const Wide absDenominator = denominator < 0 ? -denominator : denominator;
    // A half goes to the even quotient. 25/10 gives quotient 2 and twiceRest 10, equal to the
    // divisor with 2 even, so it stays 2. 35/10 gives 3, odd, so it becomes 4. -25/10 truncates to
    // -2, even, so it stays -2.
    const bool awayFromZero = twiceRest > absDenominator || (twiceRest == absDenominator && (quotient % 2) != 0);
    if (awayFromZero) quotient += ((numerator < 0) != (denominator < 0)) ? -1 : 1;
    return quotient;
}

Wide PowerOfTen(int exponent) {
    Wide result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

bool AllAsciiDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Reads "[+-]digits[.digits]" into ten-thousandths, rounding extra decimals
// half to even. Values beyond 64 bits give nullopt.
std::optional<int64_t> ParseDecimal(QStringView text) {
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+')) text = text.mid(1);
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    // A lone sign or a lone "." has no digits and gives nullopt, while "5." and ".5" are accepted.
    // A second '.' falls into the fraction and fails the digit check.
    if (whole.size() + fraction.size() == 0 || !AllAsciiDigits(whole) || !AllAsciiDigits(fraction))
        return std::nullopt;
    return ScaleDigits(negative, whole.toString() + fraction.toString(), whole.size(), 4);
}

}  // namespace

Currency Currency::fromInt(int64_t units) { return fromRaw(Narrow(Wide(units) * kScale)); }

// The double is read as its shortest decimal text, so 2.00005 is a true half
// and rounds to even, rather than to whatever its binary neighbour suggests.
Currency Currency::fromDouble(double value) {
    // NaN, infinities and magnitudes from 1e15 up raise overflow before any text is made. Below
    // that bound, ParseDecimal still refuses counts past int64, which is about 922337203685477.58.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) throw VbError(kErrOverflow);
    if (std::fabs(value) <= 0.00005) return {};  // at most half a ten-thousandth: even is zero
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) throw VbError(kErrOverflow);
    const auto raw = ParseDecimal(QString::fromLatin1(buffer, result.ptr - buffer));
    if (!raw) throw VbError(kErrOverflow);
    return fromRaw(*raw);
}

std::optional<Currency> Currency::parsePlain(const QString& text) {
    const auto raw = ParseDecimal(QStringView(text).trimmed());
    if (!raw) return std::nullopt;
    return fromRaw(*raw);
}

QString Currency::toPlainString() const {
    // Written backwards into a buffer: the save writes several amounts per row.
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    const bool negative = raw_ < 0;
    // Unsigned negation gives the magnitude even of the int64 minimum, which has no positive int64
    // counterpart.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(raw_) : uint64_t(raw_);
    uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        int places = 4;
        // Trailing zeros are dropped before writing. Raw 12500 leaves fraction 2500, which becomes
        // 25 with two places, giving "1.25". Raw 10000 has no fraction and gives "1".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (; places > 0; --places, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
        *--p = '.';
    }
    uint64_t whole = magnitude / kScale;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) *--p = '-';
    return QString::fromLatin1(p, end - p);
}

double Currency::toDouble() const { return static_cast<double>(raw_) / kScale; }

Currency Currency::round(int decimals) const {
    // Negative decimals raise invalid call, and four or more return the value unchanged. For
    // round(2) on raw 12350 the step is 100: 123 remainder 50 is a half and 123 is odd, so the
    // result is 12400 (1.24). Raw 12250 stays at 12200 (1.22).
    if (decimals < 0) throw VbError(kErrInvalidCall);
    if (decimals >= 4) return *this;
    const Wide step = PowerOfTen(4 - decimals);
    return fromRaw(Narrow(DivideHalfEven(raw_, step) * step));
}

Currency Currency::operator-() const { return fromRaw(Narrow(-Wide(raw_))); }
Currency Currency::operator+(Currency other) const { return fromRaw(Narrow(Wide(raw_) + other.raw_)); }
Currency Currency::operator-(Currency other) const { return fromRaw(Narrow(Wide(raw_) - other.raw_)); }

Currency Currency::operator*(Currency other) const {
    // The product of two raw counts carries the scale twice, so one kScale is divided out. For 1.5
    // × 1.5, 15000 × 15000 = 225000000, divided by 10000 gives 22500 (2.25).
    return fromRaw(Narrow(DivideHalfEven(Wide(raw_) * other.raw_, kScale)));
}

Currency Currency::operator/(Currency other) const {
    // The numerator is scaled first to keep four decimals in the quotient. A zero divisor raises
    // division by zero in DivideHalfEven.
    return fromRaw(Narrow(DivideHalfEven(Wide(raw_) * kScale, other.raw_)));
}

Currency Currency::operator*(int64_t factor) const { return fromRaw(Narrow(Wide(raw_) * factor)); }

Currency Currency::operator/(int64_t divisor) const { return fromRaw(Narrow(DivideHalfEven(raw_, divisor))); }

}  // namespace qz
