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
    qsizetype point = 0;
    qint64 exponent = 0;
};

struct Scanned {
    std::optional<Decimal> number;
    bool wholeText = false;  // nothing followed the number
};

const QRegularExpression& plainForm() {
    static const QRegularExpression re(
        QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,9}))?$"));
    return re;
}

// The plain form without an exponent, as the expression below reads it:
// nullopt when the text holds anything else.
std::optional<std::optional<Decimal>> readDigitsAndPoint(const QString& body) {
    Decimal d;
    qsizetype point = -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char16_t c = body[i].unicode();
        if (c >= u'0' && c <= u'9') continue;
        if (c != u'.' || point >= 0) return std::nullopt;
        point = i;
    }
    if (body.size() - (point >= 0 ? 1 : 0) == 0) return std::optional<Decimal>();
    d.point = point >= 0 ? point : body.size();
    d.digits = point >= 0 ? QString(body).remove(point, 1) : body;
    return std::optional<Decimal>(std::move(d));
}

std::optional<Decimal> readPlain(const QString& body) {
    // Most texts are plain digits: no need for the expression then.
    if (auto quick = readDigitsAndPoint(body)) return std::move(*quick);
    const auto m = plainForm().match(body);
    if (!m.hasMatch() || m.captured(1).size() + m.captured(2).size() == 0)
        return std::nullopt;
    Decimal d;
    d.digits = m.captured(1) + m.captured(2);
    d.point = m.captured(1).size();
    d.exponent = m.captured(3).isEmpty() ? 0 : m.captured(3).toLongLong();
    return d;
}

bool isSeparator(QChar c, const QString& group) {
    return c == QLatin1Char('.') || c == QLatin1Char(',') || (!group.isEmpty() && c == group.front());
}

// Which character of the run is the decimal separator, or a null QChar.
QChar decimalSeparatorOf(const QString& run, const QLocale& locale) {
    const qsizetype dot = run.lastIndexOf(QLatin1Char('.'));
    const qsizetype comma = run.lastIndexOf(QLatin1Char(','));
    if (dot >= 0 && comma >= 0)
        return dot > comma ? QLatin1Char('.') : QLatin1Char(',');
    const QChar candidate = dot >= 0 ? QLatin1Char('.') : (comma >= 0 ? QLatin1Char(',') : QChar());
    if (candidate.isNull() || run.count(candidate) != 1)
        return {};
    const QString localeDecimal = locale.decimalPoint();
    if (candidate == QLatin1Char('.') || (localeDecimal.size() == 1 && localeDecimal.front() == candidate))
        return candidate;
    return {};
}

Scanned readLocaleForm(const QString& body, const QLocale& locale) {
    const QString group = locale.groupSeparator();
    qsizetype end = 0;
    while (end < body.size() && (body[end].isDigit() || isSeparator(body[end], group)))
        ++end;
    const QString run = body.left(end);
    const QChar decimal = decimalSeparatorOf(run, locale);
    Decimal d;
    bool pointSeen = false;
    for (const QChar c : run) {
        if (c.isDigit()) {
            d.digits += QChar(u'0' + c.digitValue());
            d.point += pointSeen ? 0 : 1;
        } else if (c == decimal) {
            pointSeen = true;
        }
    }
    if (d.digits.isEmpty())
        return {};
    return {d, end == body.size()};
}

Scanned scan(const QString& text, const QLocale& locale) {
    QString body = text.trimmed();
    bool negative = false;
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        negative = body.front() == QLatin1Char('-');
        body = body.mid(1).trimmed();
    }
    Scanned s;
    if (auto plain = readPlain(body))
        s = {plain, true};
    else
        s = readLocaleForm(body, locale);
    if (s.number)
        s.number->negative = negative;
    return s;
}

int64_t scaledOrOverflow(const QString& text, const QLocale& locale, int decimals) {
    const Scanned s = scan(text, locale);
    if (!s.number)
        return 0;
    const Decimal& d = *s.number;
    const auto value = ScaleDigits(d.negative, d.digits, d.point + d.exponent, decimals);
    if (!value)
        throw VbError(kErrOverflow);
    return *value;
}

} // namespace

Currency ReadAmount(const QString& text, const QLocale& locale) {
    return Currency::fromRaw(scaledOrOverflow(text, locale, 4));
}

int32_t ReadWhole(const QString& text, const QLocale& locale) {
    const int64_t value = scaledOrOverflow(text, locale, 0);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw VbError(kErrOverflow);
    return static_cast<int32_t>(value);
}

double ReadDouble(const QString& text, const QLocale& locale) {
    const Scanned s = scan(text, locale);
    if (!s.number)
        return 0.0;
    const Decimal& d = *s.number;
    const QString canonical = QStringLiteral("%1%2.%3e%4")
                                  .arg(d.negative ? QStringLiteral("-") : QString())
                                  .arg(d.point > 0 ? d.digits.left(d.point) : QStringLiteral("0"))
                                  .arg(d.digits.mid(d.point))
                                  .arg(d.exponent);
    bool ok = false;
    const double value = canonical.toDouble(&ok);
    if (!ok && std::isinf(value))
        throw VbError(kErrOverflow);
    return ok ? value : 0.0;  // below the smallest double
}

bool IsNumberText(const QString& text, const QLocale& locale) {
    const Scanned s = scan(text, locale);
    return s.number.has_value() && s.wholeText;
}

} // namespace qz
