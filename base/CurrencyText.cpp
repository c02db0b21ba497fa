/*
 * Formats a Currency as text without rounding. It splits the magnitude into whole units, grouped
 * by Grouped when asked, and exactly `decimals` digits from Fraction, with a leading '-' for
 * negative amounts.
 */
#include "base/CurrencyText.h"

#include <cstdint>

namespace qz {
namespace {

QString Grouped(const QString& digits, const QString& separator) {
    QString text;
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it:
        // "1234567" becomes "1.234.567" with a '.' separator.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits.at(i);
    }
    return text;
}

// The magnitude's four decimal digits, cut to `decimals` or followed by zeros up to them.
QString Fraction(uint64_t magnitude, int decimals) {
    QString digits(decimals, u'0');
    uint64_t fraction = magnitude % 10000;
    for (int i = 3; i >= 0; --i, fraction /= 10)
        if (i < decimals) digits[i] = QChar(static_cast<char16_t>(u'0' + fraction % 10));
    return digits;
}

}  // namespace

QString CurrencyText(const Currency& amount, int decimals, bool grouped, const QLocale& locale) {
    const int64_t raw = amount.raw();
    // Adding one after negating raw+1 gives the int64 minimum's magnitude without signed overflow.
    const uint64_t magnitude = raw < 0 ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
    const QString whole = QString::number(magnitude / 10000);
    QString text = raw < 0 ? QStringLiteral("-") : QString();
    text += grouped ? Grouped(whole, locale.groupSeparator()) : whole;
    if (decimals > 0) {
        text += locale.decimalPoint();
        text += Fraction(magnitude, decimals);
    }
    return text;
}

}  // namespace qz
