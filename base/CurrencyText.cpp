#include "base/CurrencyText.h"

#include <cstdint>

namespace qz {
namespace {

QString Grouped(const QString& digits, const QString& separator) {
    QString text;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits.at(i);
    }
    return text;
}

}  // namespace

QString CurrencyText(const Currency& amount, int decimals, bool grouped, const QLocale& locale) {
    const int64_t raw = amount.raw();
    const uint64_t magnitude = raw < 0 ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
    const QString whole = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    fraction = decimals <= 4 ? fraction.left(decimals) : fraction + QString(decimals - 4, u'0');
    QString text = raw < 0 ? QStringLiteral("-") : QString();
    text += grouped ? Grouped(whole, locale.groupSeparator()) : whole;
    if (decimals > 0) text += locale.decimalPoint() + fraction;
    return text;
}

}  // namespace qz
