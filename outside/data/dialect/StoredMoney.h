#pragma once

#include <cstdint>
#include <string_view>

namespace qz::sql {

// The money a stored value stands for, as SQL Server converts a value to
// money: rounded half away from zero at the fourth decimal, whatever the
// value's storage (a REAL, an INTEGER or a text written by another tool).
// The sum of money and the data layer's reading of a money column both read
// a value by this one rule, so that a line and the total it goes into agree.
// A REAL stands for the shortest decimal that reads back as it (0.00015, not
// its binary neighbour 0.000149999...).
//
// Uses the standard library only: the loadable extension compiles it too.
enum class StoredMoneyRead { Amount, Beyond, NotANumber };
struct StoredMoney {
    StoredMoneyRead read = StoredMoneyRead::NotANumber;
    int64_t tenThousandths = 0;  // when read is Amount
};

// A plain decimal ("-1234.56789", " 12 ", "+7."); NotANumber for any other text.
StoredMoney MoneyOfStoredText(std::string_view text);
StoredMoney MoneyOfStoredReal(double value);
StoredMoney MoneyOfStoredInteger(int64_t value);

}  // namespace qz::sql
