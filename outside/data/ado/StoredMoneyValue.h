#pragma once

#include "base/Variant.h"

#include <QString>

namespace qz::ado {

// A money column's stored value as the program's Currency, by the rule the
// exact sum reads it with (StoredMoney.h: SQL Server's conversion to money,
// half away from zero at the fourth decimal). A value past what money holds
// raises error 6 (overflow); a text that is no number comes back as it is.
Variant MoneyFromStoredReal(double value);
Variant MoneyFromStoredText(QString text);

}  // namespace qz::ado
