/*
 * Turns text into a plain, locale-free number string that std::from_chars reads, in the way VB's
 * conversions and Val read text. ReadNumberText accepts only a whole text: a sign, a mantissa with
 * either separator as the decimal point, an optional exponent, or an "&H"/"&O" literal.
 * LeadingNumberText takes only what the text begins with and stops at the first character that
 * does not fit. Both build their result by appending to a std::string through small helpers, each
 * returning false or a count so the caller can reject or stop. PlainToDouble and ScaleDigits then
 * turn plain digits into a double or a scaled 64-bit integer.
 */
#include "base/NumberText.h"

#include "base/VbError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace qz {
namespace {

bool IsAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

int DigitValue(QChar c, int radix) {
    // Uppercasing makes "&h1f" read like "&H1F". A digit at or above the radix, such as '8' in
    // octal, gives -1 and ends the run of digits.
    const char16_t u = c.toUpper().unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9') value = u - u'0';
    else if (u >= u'A' && u <= u'F') value = u - u'A' + 10;
    return value >= 0 && value < radix ? value : -1;
}

double PlainToDouble(const std::string& plain) {
    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; only a too large magnitude is VB's overflow.
        const auto e = plain.find('e');
        // An 'e' with a '-' somewhere after it is a negative exponent, so "1e-400" is too small
        // and reads as 0. "1e400" and "-1e400" raise overflow; a leading sign stands before the
        // 'e' and is not searched.
        if (e != std::string::npos && plain.find('-', e) != std::string::npos) return 0;
        throw VbError(kErrOverflow);
    }
    // Any other failure, such as an empty or malformed text, reads as 0.
    if (result.ec != std::errc()) return 0;
    return value;
}

// "&H1F", "&O17", "&17": VB's integer literals. Up to four hex digits (six octal)
// make a 16-bit value and up to eight (eleven) a 32-bit one, both signed.
std::optional<int64_t> ReadRadixInteger(QStringView digits, int radix, bool wholeText) {
    uint64_t value = 0;
    int count = 0;
    qsizetype i = 0;
    for (; i < digits.size(); ++i) {
        const int digit = DigitValue(digits[i], radix);
        if (digit < 0) break;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
        // Leading zeros count as digits, so more than 22 digits raise overflow even when the value
        // is small. A value beyond 32 bits raises overflow at once.
        if (++count > 22 || value > 0xFFFFFFFFull) throw VbError(kErrOverflow);
    }
    // Only a whole text must be all digits and have at least one. A leading literal with no
    // digits, as in "&Hz", is 0.
    if (wholeText && (i != digits.size() || count == 0)) return std::nullopt;
    // Few digits and a value within 16 bits read as a signed 16-bit number, so "&HFFFF" is -1. One
    // more digit, as in "&H0FFFF", makes it 32-bit and 65535, and "&HFFFFFFFF" is -1 again.
    if (value <= 0xFFFF && count <= (radix == 16 ? 4 : 6)) return static_cast<int16_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::optional<int64_t> ReadVbIntegerLiteral(QStringView text, bool wholeText) {
    if (text.size() < 1 || text[0] != u'&') return std::nullopt;
    QStringView rest = text.mid(1);
    if (!rest.isEmpty() && (rest[0] == u'H' || rest[0] == u'h')) return ReadRadixInteger(rest.mid(1), 16, wholeText);
    if (!rest.isEmpty() && (rest[0] == u'O' || rest[0] == u'o')) return ReadRadixInteger(rest.mid(1), 8, wholeText);
    // A bare '&' followed by digits is octal: "&17" is 15.
    return ReadRadixInteger(rest, 8, wholeText);
}

// Digits with grouping separators: each separator before exactly three digits.
bool AppendGroupedDigits(QStringView part, QChar grouping, std::string& out) {
    if (part.isEmpty()) return true;
    int run = 0;
    bool seenGrouping = false;
    for (QChar c : part) {
        if (c == grouping) {
            // A separator may not lead, nor follow another at once. After the first separator each
            // group must be three digits, but the first group may be of any length: "1,234,567"
            // and "1234,567" pass, "1,23,456" fails.
            if (run == 0 || (seenGrouping && run != 3)) return false;
            seenGrouping = true;
            run = 0;
        } else if (IsAsciiDigit(c)) {
            out += static_cast<char>(c.unicode());
            ++run;
        } else {
            return false;
        }
    }
    // The last group must be three digits too, so "1,2345" fails.
    return !seenGrouping || run == 3;
}

// Appends the digits `text` starts with; returns how many there were.
qsizetype AppendLeadingDigits(QStringView text, std::string& out) {
    qsizetype count = 0;
    for (; count < text.size() && IsAsciiDigit(text[count]); ++count) out += static_cast<char>(text[count].unicode());
    return count;
}

bool AppendDigits(QStringView part, std::string& out) { return AppendLeadingDigits(part, out) == part.size(); }

// Writes a leading '-' to `out` and returns the text after any sign.
QStringView TakeSign(QStringView text, std::string& out) {
    if (text.startsWith(u'-')) out += '-';
    // A '+' leaves nothing in `out`, since the plain form needs no sign for a positive number.
    return text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
}

bool IsExponentMarker(QChar c) {
    const char16_t u = c.toUpper().unicode();
    // 'D' is taken as an exponent marker like 'E'; callers write 'e' in its place.
    return u == u'E' || u == u'D';
}

std::optional<qsizetype> DecimalPointOf(QStringView mantissa) {
    const qsizetype lastDot = mantissa.lastIndexOf(u'.');
    const qsizetype lastComma = mantissa.lastIndexOf(u',');
    const qsizetype last = std::max(lastDot, lastComma);
    if (last < 0) return std::nullopt;
    const QChar point = mantissa[last];
    const QChar other = point == u'.' ? u',' : u'.';
    // A separator seen twice is grouping, not a decimal point. When the other separator is also
    // present, as in "1,234.567.8", the text is rejected through -1.
    if (mantissa.count(point) > 1) {
        // "1.234.567": only grouping, no decimals, and no other separator.
        if (mantissa.contains(other)) return -1;
        return std::nullopt;
    }
    // A lone last separator is the decimal point, and the other character, where present, can only
    // be grouping before it.
    return last;
}

// The digits and decimal point of "1.234,5", "1,234.5", "1234" or ",5", plain.
bool AppendMantissa(QStringView mantissa, std::string& out) {
    const auto point = DecimalPointOf(mantissa);
    // -1 marks a text that DecimalPointOf rejected.
    if (point && *point < 0) return false;
    const QStringView integerPart = point ? mantissa.left(*point) : mantissa;
    const QStringView fractionPart = point ? mantissa.mid(*point + 1) : QStringView();
    // Without a decimal point, the grouping character is whichever separator occurs. A lone
    // separator never reaches this case, because DecimalPointOf takes it as the point, so "1,234"
    // reads as 1.234.
    const QChar grouping = point ? (mantissa[*point] == u'.' ? QChar(u',') : QChar(u'.'))
                                 : (mantissa.contains(u',') ? QChar(u',') : QChar(u'.'));
    const size_t before = out.size();
    if (!AppendGroupedDigits(integerPart, grouping, out)) return false;
    const bool noIntegerDigits = out.size() == before;
    // ",5" gets a leading zero and becomes "0.5", so a digit always stands before the point.
    if (noIntegerDigits) out += '0';
    if (!fractionPart.isEmpty()) {
        out += '.';
        if (!AppendDigits(fractionPart, out)) return false;
    }
    // A text with no digits at all, such as "", "." or ",", is rejected. "5." passes as "5", since
    // an empty fraction adds nothing.
    return !(noIntegerDigits && fractionPart.isEmpty());
}

// Val's exponent: a marker and at least one digit, else nothing is taken.
void AppendLeadingExponent(QStringView rest, std::string& out) {
    if (rest.isEmpty() || !IsExponentMarker(rest[0])) return;
    std::string exponent = "e";
    // The exponent is built separately and appended only when it has a digit, so "1e" and "1e+"
    // read as "1".
    if (AppendLeadingDigits(TakeSign(rest.mid(1), exponent), exponent) > 0) out += exponent;
}

}  // namespace

std::optional<NumberText> ReadNumberText(const QString& text) {
    QStringView body = QStringView(text).trimmed();
    // A whole-text literal is returned as its decimal digits, already signed by the 16- or 32-bit
    // reading, and counts as having no exponent.
    if (const auto literal = ReadVbIntegerLiteral(body, true)) return NumberText{std::to_string(*literal), false};
    // A '&' that does not start a complete literal, such as "&H" or "&H1G", is not a number.
    if (body.startsWith(u'&')) return std::nullopt;

    NumberText result;
    body = TakeSign(body, result.plain);
    qsizetype exponentAt = 0;
    while (exponentAt < body.size() && !IsExponentMarker(body[exponentAt])) ++exponentAt;
    if (!AppendMantissa(body.left(exponentAt), result.plain)) return std::nullopt;
    if (exponentAt < body.size()) {
        result.hasExponent = true;
        result.plain += 'e';
        const QStringView exponent = TakeSign(body.mid(exponentAt + 1), result.plain);
        // An exponent needs at least one digit after its optional sign, so "1e" and "1e-" are
        // rejected here, unlike in LeadingNumberText.
        if (exponent.isEmpty() || !AppendDigits(exponent, result.plain)) return std::nullopt;
    }
    return result;
}

std::string LeadingNumberText(const QString& text) {
    QString compact = text;
    // Removing blanks first makes "1 2 3" read as 123.
    compact.remove(u' ').remove(u'\t').remove(u'\n');
    // Here the literal may be followed by anything: "&H1Fzz" gives 31 and "&Hz" gives 0.
    if (compact.startsWith(u'&')) {
        const auto literal = ReadVbIntegerLiteral(compact, false);
        return literal ? std::to_string(*literal) : std::string();
    }

    std::string plain;
    QStringView rest = TakeSign(compact, plain);
    const qsizetype wholeDigits = AppendLeadingDigits(rest, plain);
    rest = rest.mid(wholeDigits);
    qsizetype decimals = 0;
    if (rest.startsWith(u'.')) {
        // Only '.' is a decimal point here; ".5" becomes "0.5".
        plain += wholeDigits > 0 ? "." : "0.";
        decimals = AppendLeadingDigits(rest.mid(1), plain);
        rest = rest.mid(1 + decimals);
    }
    // With neither whole nor decimal digits nothing is read, and a sign already written is dropped
    // along with the rest.
    if (wholeDigits + decimals == 0) return {};
    AppendLeadingExponent(rest, plain);
    return plain;
}

double LeadingNumber(const QString& text) {
    const std::string plain = LeadingNumberText(text);
    return plain.empty() ? 0.0 : PlainToDouble(plain);
}

double NumberTextToDouble(const NumberText& number) { return PlainToDouble(number.plain); }

std::optional<int64_t> ScaleDigits(bool negative, QStringView digits, qint64 point, int decimals) {
    // Places this far beyond the digits change nothing; the clamp keeps a huge
    // exponent from making a long loop.
    const qint64 limit = digits.size() + 40;
    const qint64 cut = std::clamp<qint64>(point + decimals, -limit, limit);
    // Magnitudes up to 2^63, the size of the most negative value.
    const uint64_t ceiling = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t value = 0;
    // The first `cut` digits, padded with zeros past the last, form the whole part of the scaled
    // value. For digits "125" with point 1 and decimals 1, cut is 2 and the loop builds 12.
    for (qint64 i = 0; i < cut; ++i) {
        const auto digit = static_cast<uint64_t>(i < digits.size() ? digits[i].unicode() - u'0' : 0);
        // This tests value*10+digit against 2^63 without computing the product, so the product
        // cannot wrap.
        if (value > (ceiling - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    // The digit at `cut` decides the rounding, half to even: "125" at cut 2 stays 12 (even,
    // nothing after the 5), "135" becomes 14 and "1251" becomes 13. A negative cut leaves every
    // digit below a tenth of a unit, so the value stays 0.
    if (cut >= 0 && cut < digits.size()) {
        const int next = digits[cut].unicode() - u'0';
        const QStringView rest = digits.mid(cut + 1);
        const bool restNonZero = std::any_of(rest.begin(), rest.end(), [](QChar c) { return c != u'0'; });
        if (next > 5 || (next == 5 && (restNonZero || value % 2 == 1))) ++value;
    }
    // Rounding up can also reach 2^63, which fits only as the most negative value.
    if (value > ceiling || (value == ceiling && !negative)) return std::nullopt;
    if (negative) return value == ceiling ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
    return static_cast<int64_t>(value);
}

}  // namespace qz
