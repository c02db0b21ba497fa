/*
 * Turns a money column's stored REAL or text into a Currency Variant through the StoredMoney
 * conversion. Any read other than an amount raises overflow.
 */
#include "outside/data/ado/StoredMoneyValue.h"

#include "base/Currency.h"
#include "base/VbError.h"
#include "outside/data/dialect/StoredMoney.h"

namespace qz::ado {

namespace {

Variant CurrencyOf(const sql::StoredMoney& money) {
    // Any read other than Amount raises kErrOverflow.
    if (money.read != sql::StoredMoneyRead::Amount) throw VbError(kErrOverflow);
    return Variant(Currency::fromRaw(money.tenThousandths));
}

}  // namespace

Variant MoneyFromStoredReal(double value) { return CurrencyOf(sql::MoneyOfStoredReal(value)); }

Variant MoneyFromStoredText(QString text) {
    const QByteArray latin1 = text.toLatin1();
    const sql::StoredMoney money = sql::MoneyOfStoredText(std::string_view(latin1.constData(), static_cast<size_t>(latin1.size())));
    // Text that MoneyOfStoredText finds no number is tried again as a double; if that fails too,
    // the text comes back unchanged.
    if (money.read != sql::StoredMoneyRead::NotANumber) return CurrencyOf(money);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);  // "5.0e-05", as SQLite writes a small REAL
    return ok ? MoneyFromStoredReal(value) : Variant(std::move(text));
}

}  // namespace qz::ado
