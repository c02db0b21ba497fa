// The VB conversion functions declared with Variant.
#include "base/Variant.h"

#include "base/DateSerial.h"
#include "base/DateText.h"
#include "base/NumberText.h"
#include "base/VbError.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qz {
namespace {

// CInt, CLng, CDbl, CCur, CBool, CDate and CStr call this before looking at the kind, so a Null
// argument raises error 94 in all of them.
void RejectNull(const Variant& v) {
    if (v.isNull()) throw VbError(kErrInvalidUseOfNull);
}

// A text that ReadNumberText cannot read becomes type mismatch here, so callers never handle an
// empty result.
NumberText NumberOf(const QString& text) {
    const auto number = ReadNumberText(text);
    if (!number) throw VbError(kErrTypeMismatch);
    return *number;
}

// VB rounds to a whole number half to even, then checks the range.
template <typename Int>
Int RoundToWhole(double value) {
    // Under the default rounding mode, nearbyint rounds half to even: 2.5 gives 2 and 3.5 gives 4.
    // The negated range test also catches NaN, which fails both comparisons and raises overflow.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Int>::max())))
        throw VbError(kErrOverflow);
    return static_cast<Int>(rounded);
}

template <typename Int>
Int RoundToWhole(Currency value) {
    // The amount is rounded to no decimals first, and the range is checked on the 64-bit whole
    // number before it is narrowed to Int.
    const int64_t whole = value.round(0).raw() / Currency::kScale;
    if (whole < std::numeric_limits<Int>::min() || whole > std::numeric_limits<Int>::max())
        throw VbError(kErrOverflow);
    return static_cast<Int>(whole);
}

template <typename Int>
Int ToWhole(const Variant& v) {
    RejectNull(v);
    switch (v.type()) {
    // Empty gives 0 and True gives -1, as in VB; both fit every Int, so no range check is needed.
    case VarType::Empty: return 0;
    case VarType::Boolean: return v.asBoolean() ? -1 : 0;
    case VarType::Integer: return RoundToWhole<Int>(static_cast<double>(v.asInteger()));
    case VarType::Long: return RoundToWhole<Int>(static_cast<double>(v.asLong()));
    case VarType::Currency: return RoundToWhole<Int>(v.asCurrency());
    // Through the double VB reads the text into: a Currency would first
    // round the fifth decimal, and "2.50001" would round to 2 instead of 3.
    case VarType::String: return RoundToWhole<Int>(NumberTextToDouble(NumberOf(v.asString())));
    // Only Double and Date reach this line; a Date goes through its day serial and is then
    // rounded.
    default: return RoundToWhole<Int>(CDbl(v));
    }
}

QString DoubleText(double value) {
    // Comparing with 0 also catches -0.0, which is shown as "0".
    if (value == 0) return QStringLiteral("0");
    char buffer[64];
    // VB shows a Double with at most 15 significant digits (0.1 + 0.2 reads "0.3").
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    // Reading back the 15-digit text gives the double those digits name, so the shortest form that
    // to_chars writes below stops there: 0.30000000000000004 comes out as "0.3".
    value = std::strtod(buffer, nullptr);
    const double magnitude = std::fabs(value);
    // As C's "%G": below 0.0001 VB also switches to an exponent ("1E-05").
    const bool fixed = magnitude >= 1e-4 && magnitude < 1e15;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (fixed) return text;
    // VB writes exponents as "1E+20" and "1.5E-07".
    const qsizetype e = text.indexOf(u'e');
    // The sign after 'e' is copied as is, and the exponent digits are padded to at least two, so
    // an exponent of 7 reads "E-07".
    QString exponent = text.mid(e + 2);
    if (exponent.size() < 2) exponent.prepend(u'0');
    return text.left(e) + u'E' + text[e + 1] + exponent;
}

QString DateText(const QDateTime& value) {
    if (!value.isValid()) return {};
    // A time of exactly midnight counts as no time, so such a value prints as the date alone.
    const bool hasTime = value.time().msecsSinceStartOfDay() != 0;
    const QString time = value.time().toString(QStringLiteral("HH:mm:ss"));
    // On the day DayZero returns, a value with a time prints only the time; at midnight on that
    // day it prints the date.
    if (value.date() == DayZero() && hasTime) return time;
    const QString date = FormatDmy(value.date());
    return hasTime ? date + u' ' + time : date;
}

std::optional<QTime> ParseTime(const QString& text) {
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?$"));
    const QRegularExpressionMatch m = hms.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // The fraction is padded on the right, so ".5" becomes 500 ms; with no fraction, the empty
    // capture becomes "000".
    const QString ms = m.captured(4).leftJustified(3, u'0');
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), ms.toInt());
    // The pattern lets through hours and minutes up to 99; QTime rejects values such as 25:00 or
    // 10:75 here.
    if (!time.isValid()) return std::nullopt;
    return time;
}

std::optional<QDate> ParseIsoDate(const QString& text) {
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = ymd.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Day first ("31/12/2024 10:30") as typed here, or ISO ("2024-12-31 10:30:00")
// as databases hand dates back; either part may stand alone.
std::optional<QDateTime> ParseDateTime(const QString& text) {
    const QString trimmed = text.trimmed();
    // A space separates date and time; only when there is no space does an ISO 'T' separator split
    // the text.
    qsizetype split = trimmed.indexOf(u' ');
    if (split < 0) split = trimmed.indexOf(u'T');
    const QString datePart = split < 0 ? trimmed : trimmed.left(split);
    const QString timePart = split < 0 ? QString() : trimmed.mid(split + 1).trimmed();

    // With no separator, the text is first tried as a bare time, which lands on DayZero; only if
    // that fails is it read as a date.
    if (split < 0)
        if (const auto timeOnly = ParseTime(trimmed)) return QDateTime(DayZero(), *timeOnly);
    // The day-first form is tried before ISO, which needs a four-digit year first.
    std::optional<QDate> date = ParseDmy(datePart);
    if (!date) date = ParseIsoDate(datePart);
    if (!date) return std::nullopt;
    // A date with no time is taken at midnight, the same as a Variant built from a QDate.
    if (timePart.isEmpty()) return QDateTime(*date, QTime(0, 0));
    const auto time = ParseTime(timePart);
    if (!time) return std::nullopt;
    return QDateTime(*date, *time);
}

// Only True and False, in any case and with surrounding white space ignored; CBool reads any other
// text as a number.
std::optional<bool> ParseBooleanWord(const QString& text) {
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

}  // namespace

double Val(const QString& text) { return LeadingNumber(text); }

int16_t CInt(const Variant& v) { return ToWhole<int16_t>(v); }

int32_t CLng(const Variant& v) { return ToWhole<int32_t>(v); }

double CDbl(const Variant& v) {
    RejectNull(v);
    switch (v.type()) {
    case VarType::Boolean: return v.asBoolean() ? -1.0 : 0.0;
    case VarType::Integer: return v.asInteger();
    case VarType::Long: return v.asLong();
    case VarType::Double: return v.asDouble();
    case VarType::Currency: return v.asCurrency().toDouble();
    case VarType::Date: return ToDateSerial(v.asDate());
    case VarType::String: return NumberTextToDouble(NumberOf(v.asString()));
    // After RejectNull, only Empty is left for this line, and it gives 0.
    default: return 0.0;
    }
}

Currency CCur(const Variant& v) {
    RejectNull(v);
    switch (v.type()) {
    case VarType::Boolean: return Currency::fromInt(v.asBoolean() ? -1 : 0);
    case VarType::Integer: return Currency::fromInt(v.asInteger());
    case VarType::Long: return Currency::fromInt(v.asLong());
    case VarType::Currency: return v.asCurrency();
    case VarType::String: {
        const NumberText number = NumberOf(v.asString());
        // A text with an exponent is converted through a double, so digits past a double's
        // precision may be lost; a plain text is parsed from its own digits, and a failure there
        // raises overflow rather than type mismatch.
        if (number.hasExponent) return Currency::fromDouble(NumberTextToDouble(number));
        const auto exact = Currency::parsePlain(QString::fromStdString(number.plain));
        if (!exact) throw VbError(kErrOverflow);
        return *exact;
    }
    case VarType::Empty: return {};
    default: return Currency::fromDouble(CDbl(v));
    }
}

bool CBool(const Variant& v) {
    RejectNull(v);
    switch (v.type()) {
    case VarType::Boolean: return v.asBoolean();
    // The raw count is tested directly, with no double in between, so any nonzero amount is True.
    case VarType::Currency: return v.asCurrency().raw() != 0;
    case VarType::String: {
        if (const auto word = ParseBooleanWord(v.asString())) return *word;
        // A numeric text is True when its value is nonzero: "0.0" is False and "2" is True; a text
        // that is neither a word nor a number raises type mismatch.
        return NumberTextToDouble(NumberOf(v.asString())) != 0.0;
    }
    default: return CDbl(v) != 0.0;
    }
}

QDateTime CDate(const Variant& v) {
    RejectNull(v);
    switch (v.type()) {
    case VarType::Date: return v.asDate();
    case VarType::String: {
        const auto parsed = ParseDateTime(v.asString());
        if (!parsed) throw VbError(kErrTypeMismatch);
        return *parsed;
    }
    // Numbers, Booleans and Empty go through their day serial; Empty gives the date of serial 0.
    default: return FromDateSerial(CDbl(v));
    }
}

QString CStr(const Variant& v) {
    RejectNull(v);
    switch (v.type()) {
    case VarType::Boolean: return v.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Integer: return QString::number(v.asInteger());
    case VarType::Long: return QString::number(v.asLong());
    case VarType::Double: return DoubleText(v.asDouble());
    case VarType::Currency: return v.asCurrency().toPlainString();
    case VarType::Date: return DateText(v.asDate());
    case VarType::String: return v.asString();
    // Only Empty is left for this line, and it gives an empty text.
    default: return {};
    }
}

QString CStr(Variant&& v) {
    // Only a String is moved out; other kinds are converted from the untouched value.
    if (v.type() == VarType::String) return std::move(v).asString();
    return CStr(v);
}

// No exception escapes: Null and Date are not numeric, Empty, Boolean and every number kind are,
// and a text is numeric exactly when CDbl reads it without raising VbError.
bool IsNumeric(const Variant& v) {
    switch (v.type()) {
    case VarType::Null:
    case VarType::Date: return false;
    case VarType::String:
        // Numeric when CDbl would read it: a text too large for a double is not.
        try {
            CDbl(v);
            return true;
        } catch (const VbError&) {
            return false;
        }
    default: return true;
    }
}

}  // namespace qz
