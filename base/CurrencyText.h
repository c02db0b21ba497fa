#pragma once

#include "base/Currency.h"

#include <QLocale>
#include <QString>

namespace qz {

// An amount with exactly `decimals` decimal digits (not rounded here: Currency
// holds four, so any further ones are zeros and fewer are cut), the locale's
// decimal separator, and its group separator every three integer digits when
// `grouped`.
QString CurrencyText(const Currency& amount, int decimals, bool grouped, const QLocale& locale);

}  // namespace qz
