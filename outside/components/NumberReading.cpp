/*
 * Two readers turn number texts into Currency, int32 or double values through a common Decimal
 * form. readTyped parses a person's text under a locale's separators and rejects anything that is
 * not wholly a number. scanPlain parses the program's own fixed form and also accepts a number
 * followed by other text. Both first strip blanks and sign with withoutSign. The Decimal then goes
 * to scaledOrOverflow (amounts and whole numbers, raising overflow) or to doubleOf, and a missing
 * Decimal reads as 0.
 */
#include "outside/components/NumberReading.h"

#include "base/NumberText.h"
#include "base/VbError.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace qz {
namespace {

// A number reduced to its parts: digits with the decimal point at `point`
// (digits before it), times ten to `exponent`.
struct Decimal {
    bool negative = false;
    QString digits;
    // Count of digits before the decimal point: "1500.25" keeps digits "150025" with point 4, and
    // a text without a point has point equal to the digit count.
    qsizetype point = 0;
    qint64 exponent = 0;
};

// ---------------------------------------------------------------- the program's plain texts

struct Scanned {
    std::optional<Decimal> number;
    bool wholeText = false;  // nothing followed the number
};

// The plain form from the start of a text; the whole text or only its start.
const QRegularExpression& plainStart() {
    // Every part may be empty, so the expression matches any text, at worst with length 0; the
    // exponent is limited to nine digits so that toLongLong always fits it.
    static const QRegularExpression re(QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,9}))?"));
    return re;
}

// Most texts are digits with at most one point: read without the expression.
std::optional<Decimal> readDigitsAndPoint(QStringView body) {
    // Position of the one point, or -1; a second point, a sign, an exponent or any other character
    // sends the text to the expression instead.
    qsizetype point = -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char16_t c = body[i].unicode();
        if (c >= u'0' && c <= u'9') continue;
        if (c != u'.' || point >= 0) return std::nullopt;
        point = i;
    }
    // A body that is empty or only "." has no digit and is left to the expression, which then
    // finds none either.
    if (body.size() - (point >= 0 ? 1 : 0) == 0) return std::nullopt;
    Decimal d;
    d.point = point >= 0 ? point : body.size();
    d.digits = body.toString();
    if (point >= 0) d.digits.remove(point, 1);
    return d;
}

Scanned readPlainStart(QStringView body) {
    // A quick read always consumed the whole body, so wholeText is true.
    if (auto quick = readDigitsAndPoint(body)) return {std::move(quick), true};
    const auto m = plainStart().match(body);
    // No digit on either side of the point means no number: ".", "E5" and "abc" all read as 0.
    if (m.captured(1).size() + m.captured(2).size() == 0) return {};
    Decimal d;
    d.digits = m.captured(1) + m.captured(2);
    d.point = m.captured(1).size();
    d.exponent = m.captured(3).isEmpty() ? 0 : m.captured(3).toLongLong();
    // wholeText is false when anything is left after the match: "12abc" gives 12 and "3.5.1" gives
    // 3.5, and neither counts as a plain number.
    return {d, m.capturedLength(0) == body.size()};
}

// Blanks around the text and a leading sign (blanks may follow it) taken off.
QStringView withoutSign(const QString& text, bool& negative, const QString& minus = QStringLiteral("-")) {
    QStringView body = QStringView(text).trimmed();
    // ASCII '-' and the locale's own minus sign both count as negative; a '+' is taken only in its
    // ASCII form.
    negative = body.startsWith(u'-') || (!minus.isEmpty() && body.startsWith(minus));
    if (negative) body = body.mid(body.startsWith(u'-') ? 1 : minus.size()).trimmed();
    else if (body.startsWith(u'+')) body = body.mid(1).trimmed();
    return body;
}

Scanned scanPlain(const QString& text) {
    bool negative = false;
    Scanned s = readPlainStart(withoutSign(text, negative));
    if (s.number) s.number->negative = negative;
    return s;
}

// ---------------------------------------------------------------- a person's texts

// The whole text in the locale's form, or nothing.
std::optional<Decimal> readTyped(const QString& text, const QLocale& locale) {
    Decimal d;
    // The locale's separators are strings, so they are compared as substrings rather than single
    // characters.
    const QStringView body = withoutSign(text, d.negative, locale.negativeSign());
    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    qsizetype i = 0;
    int run = 0;           // digits since the start or the last separator
    bool grouped = false;  // a thousands separator was met
    for (; i < body.size(); ++i) {
        if (body[i].isDigit()) {
            // Any Unicode decimal digit is stored as its ASCII value, so the digit string handed
            // on holds only 0 to 9.
            d.digits += QChar(u'0' + body[i].digitValue());
            ++run;
            continue;
        }
        // Anything other than a digit or the group separator ends the whole part; a locale without
        // a group separator accepts none.
        if (group.isEmpty() || !body.mid(i).startsWith(group)) break;
        // The first group holds one to three digits, every other group three.
        if (run == 0 || run > 3 || (grouped && run != 3)) return std::nullopt;
        grouped = true;
        run = 0;
        // Skips the rest of a separator longer than one character; the loop's ++i takes its first
        // character.
        i += group.size() - 1;
    }
    // The last group must be complete too: in Argentina "1.50" fails here while "1.500" passes.
    if (grouped && run != 3) return std::nullopt;
    d.point = d.digits.size();
    // Decimals follow only the locale's decimal sign and are plain digits; a group separator after
    // it stops the loop and then fails the end check.
    if (i < body.size() && body.mid(i).startsWith(decimal)) {
        for (i += decimal.size(); i < body.size() && body[i].isDigit(); ++i)
            d.digits += QChar(u'0' + body[i].digitValue());
    }
    // The whole body must be used and hold a digit: "1.500,25" leaves digits "150025" with point
    // 4, while "12,5,3" stops at the second comma and fails.
    if (i != body.size() || d.digits.isEmpty()) return std::nullopt;
    return d;
}

// ---------------------------------------------------------------- values

int64_t scaledOrOverflow(const std::optional<Decimal>& number, int decimals) {
    // No number reads as 0 rather than failing; the amount readers ask for 4 decimals and the
    // whole-number reader for 0.
    if (!number) return 0;
    // The exponent moves the point: "1.5E3" is digits "15", point 1, exponent 3, scaled as if the
    // point stood after 1 + 3 = 4 digits.
    const auto value = ScaleDigits(number->negative, number->digits, number->point + number->exponent, decimals);
    // ScaleDigits gives nothing when the value does not fit, and that becomes run-time error 6.
    if (!value) throw VbError(kErrOverflow);
    return *value;
}

int32_t wholeOrOverflow(const std::optional<Decimal>& number) {
    const int64_t value = scaledOrOverflow(number, 0);
    // Scaled to no decimals first, then checked against 32 bits: "40000" passes, "3000000000"
    // raises overflow.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw VbError(kErrOverflow);
    return static_cast<int32_t>(value);
}

double doubleOf(const std::optional<Decimal>& number) {
    if (!number) return 0.0;
    const Decimal& d = *number;
    const QString canonical = QStringLiteral("%1%2.%3e%4")
                                  .arg(d.negative ? QStringLiteral("-") : QString())
                                  .arg(d.point > 0 ? d.digits.left(d.point) : QStringLiteral("0"))
                                  .arg(d.digits.mid(d.point))
                                  .arg(d.exponent);
    bool ok = false;
    const double value = canonical.toDouble(&ok);
    // Only an infinite result of a failed conversion is an overflow; any other failed conversion
    // gives 0.
    if (!ok && std::isinf(value)) throw VbError(kErrOverflow);
    return ok ? value : 0.0;  // below the smallest double
}

}  // namespace

Currency ReadTypedAmount(const QString& text, const QLocale& locale) {
    return Currency::fromRaw(scaledOrOverflow(readTyped(text, locale), 4));
}

int32_t ReadTypedWhole(const QString& text, const QLocale& locale) { return wholeOrOverflow(readTyped(text, locale)); }

double ReadTypedDouble(const QString& text, const QLocale& locale) { return doubleOf(readTyped(text, locale)); }

bool IsTypedNumber(const QString& text, const QLocale& locale) { return readTyped(text, locale).has_value(); }

// The plain readers use the number at the start even when other text follows, unlike
// IsPlainNumber, which also demands wholeText.
Currency ReadPlainAmount(const QString& text) { return Currency::fromRaw(scaledOrOverflow(scanPlain(text).number, 4)); }

int32_t ReadPlainWhole(const QString& text) { return wholeOrOverflow(scanPlain(text).number); }

double ReadPlainDouble(const QString& text) { return doubleOf(scanPlain(text).number); }

bool IsPlainNumber(const QString& text) {
    const Scanned s = scanPlain(text);
    return s.number.has_value() && s.wholeText;
}

Currency ReadStoredAmount(const Variant& value) {
    if (value.isNull()) return {};
    // Texts held by the database or the program are plain, never typed, so the locale plays no
    // part; every other non-Null value goes through CCur.
    if (value.type() == VarType::String) return ReadPlainAmount(value.asString());
    return CCur(value);
}

} // namespace qz
