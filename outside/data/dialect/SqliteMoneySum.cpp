// Sums of money as SQL Server adds its money type. SQLite's SUM adds REAL
// amounts in binary floating point, debits and credits each on their own:
// a box's turnover of a few years already misses by ten-thousandths, which
// a bound compared to the cent refuses. Here every amount is taken as the
// money it stands for (StoredMoney.h) and added exactly, in ten-thousandths;
// a total beyond what money holds, or an amount no money value holds, is an
// error, never a rounded figure. The sum is a window function too.
//
// The figure a sum hands on may be a text (see ResultOf), which SQL would
// compare and order as a text: wherever SQL itself compares, orders or
// computes with a sum, the translation reads it through qz_valor_importe,
// which gives its number.
//
// Compiled into the program and, once more, into the loadable extension
// (QzSqliteExtension.cpp), so it uses SQLite's routines and the standard
// library only.
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/data/dialect/StoredMoney.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace qz::sql {

namespace {

__extension__ typedef __int128 Wide;

constexpr int64_t kScale = 10000;
constexpr char kOverflow[] =
    "La suma de importes supera el mayor importe que se puede guardar (922.337.203.685.477,5807).";

bool FitsMoney(Wide raw) {
    return raw <= std::numeric_limits<int64_t>::max() && raw >= std::numeric_limits<int64_t>::min();
}

StoredMoney MoneyOf(sqlite3_value* value, int type) {
    switch (type) {
    case SQLITE_FLOAT: return MoneyOfStoredReal(sqlite3_value_double(value));
    case SQLITE_INTEGER: return MoneyOfStoredInteger(sqlite3_value_int64(value));
    default: {
        // A text or blob: its digits as written, or what SQLite reads of it.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const std::string_view text(bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(value)));
        const StoredMoney money = MoneyOfStoredText(text);
        return money.read == StoredMoneyRead::NotANumber ? MoneyOfStoredReal(sqlite3_value_double(value)) : money;
    }
    }
}

// SQLite's aggregate context is only aligned for 8 bytes: the total is kept
// as bytes and copied in and out. The counts let a window's frame take its
// rows out again.
struct MoneySum {
    unsigned char total[sizeof(Wide)];
    int64_t amounts;      // amounts in the sum
    int64_t beyondMoney;  // amounts no money value holds
};

Wide TotalOf(const MoneySum& sum) {
    Wide total;
    std::memcpy(&total, sum.total, sizeof total);
    return total;
}

template <int sign>
void MoneySumStep(sqlite3_context* context, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) return;
    auto* sum = static_cast<MoneySum*>(sqlite3_aggregate_context(context, sizeof(MoneySum)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    sum->amounts += sign;
    const StoredMoney money = MoneyOf(argv[0], type);
    if (money.read != StoredMoneyRead::Amount) {
        sum->beyondMoney += sign;
        return;
    }
    const Wide total = TotalOf(*sum) + sign * static_cast<Wide>(money.tenThousandths);
    std::memcpy(sum->total, &total, sizeof total);
}

// The total as a value every road hands on whole: a whole amount as an
// integer; one of at most 15 significant digits as a REAL, whose text of
// 15 digits (the SQLite ODBC driver's) and whose shortest text both read
// back as it; a longer one as its plain text.
void ResultOf(sqlite3_context* context, int64_t raw) {
    if (raw % kScale == 0) {
        sqlite3_result_int64(context, raw / kScale);
        return;
    }
    const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    uint64_t digits = magnitude;
    int decimals = 4;
    while (digits % 10 == 0) {
        digits /= 10;
        --decimals;
    }
    if (digits < 1000000000000000) {
        const double scale = decimals == 1 ? 10.0 : decimals == 2 ? 100.0 : decimals == 3 ? 1000.0 : 10000.0;
        const double value = static_cast<double>(digits) / scale;
        sqlite3_result_double(context, raw < 0 ? -value : value);
        return;
    }
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%s%llu.%04llu", raw < 0 ? "-" : "",
                                      static_cast<unsigned long long>(magnitude / kScale),
                                      static_cast<unsigned long long>(magnitude % kScale));
    sqlite3_result_text(context, text, length, SQLITE_TRANSIENT);
}

void MoneySumValue(sqlite3_context* context) {
    const auto* sum = static_cast<const MoneySum*>(sqlite3_aggregate_context(context, 0));
    if (!sum || sum->amounts == 0) return;  // as SUM: NULL over no amount
    if (sum->beyondMoney != 0 || !FitsMoney(TotalOf(*sum))) {
        sqlite3_result_error(context, kOverflow, -1);
        sqlite3_result_error_code(context, SQLITE_RANGE);
        return;
    }
    ResultOf(context, static_cast<int64_t>(TotalOf(*sum)));
}

// A sum's number: its figure's text as a REAL, a number as it is.
void MoneySumNumber(sqlite3_context* context, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const StoredMoney money =
        MoneyOfStoredText(std::string_view(bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
    if (money.read != StoredMoneyRead::Amount) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    sqlite3_result_double(context, static_cast<double>(money.tenThousandths) / static_cast<double>(kScale));
}

}  // namespace

void RegisterExactMoneySum(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_window_function(db, kExactMoneySum, 1, flags, nullptr, MoneySumStep<1>, MoneySumValue,
                                   MoneySumValue, MoneySumStep<-1>, nullptr);
    sqlite3_create_function_v2(db, kMoneySumNumber, 1, flags, nullptr, MoneySumNumber, nullptr, nullptr, nullptr);
}

}  // namespace qz::sql
