// Sums of money as SQL Server adds its money type. SQLite's SUM adds REAL
// amounts in binary floating point, debits and credits each on their own:
// a box's turnover of a few years already misses by ten-thousandths, which
// a bound compared to the cent refuses. Here every amount is taken as the
// value of at most four decimals it stands for and added exactly, in
// ten-thousandths; a total beyond what money holds is an error, never a
// rounded figure.
//
// Compiled into the program and, once more, into the loadable extension
// (QzSqliteExtension.cpp), so it uses SQLite's routines and the standard
// library only.
#include "outside/data/dialect/SqliteDialect.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace qz::sql {

namespace {

__extension__ typedef __int128 Wide;

constexpr int64_t kScale = 10000;
constexpr int kDecimals = 4;
// Below 2^37 a double's product with 10,000 lands within a third of a unit
// of the ten-thousandths it stands for.
constexpr double kDirectlyScaled = 137438953472.0;
constexpr double kMoneyBeyond = 922337203685477.6;  // past ±922.337.203.685.477,5807
constexpr char kOverflow[] =
    "La suma de importes supera el mayor importe que se puede guardar (922.337.203.685.477,5807).";

bool FitsMoney(Wide raw) { return raw <= INT64_MAX && raw >= -static_cast<Wide>(INT64_MAX); }

// A plain decimal ("-1234.5", " 12 "), rounded half to even at four decimals.
std::optional<Wide> TenThousandthsOfText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    Wide raw = 0;
    int decimals = -1;  // none until the point
    int digits = 0;
    int firstDropped = -1;
    bool droppedBeyond = false;
    for (const char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        ++digits;
        if (decimals >= kDecimals) {
            if (firstDropped < 0) firstDropped = c - '0';
            else droppedBeyond = droppedBeyond || c != '0';
            continue;
        }
        if (decimals >= 0) ++decimals;
        raw = raw * 10 + (c - '0');
        if (raw > static_cast<Wide>(INT64_MAX) * kScale) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    for (int d = decimals < 0 ? 0 : decimals; d < kDecimals; ++d) raw *= 10;
    if (firstDropped > 5 || (firstDropped == 5 && (droppedBeyond || raw % 2 != 0))) ++raw;
    return negative ? -raw : raw;
}

// A stored REAL stands for the amount of four decimals nearest to it. Past
// 2^37 the shortest text that reads back as the same double tells which
// decimals were written.
std::optional<Wide> TenThousandthsOfReal(double value) {
    if (std::fabs(value) < kDirectlyScaled) {
        // Within a third of a unit of a whole number: no tie to break.
        const double scaled = value * static_cast<double>(kScale);
        return static_cast<Wide>(static_cast<int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5)));
    }
    if (!std::isfinite(value) || std::fabs(value) >= kMoneyBeyond) return std::nullopt;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (written.ec != std::errc()) return std::nullopt;
    return TenThousandthsOfText(std::string_view(text, static_cast<size_t>(written.ptr - text)));
}

std::optional<Wide> TenThousandthsOf(sqlite3_value* value, int type) {
    switch (type) {
    case SQLITE_FLOAT: return TenThousandthsOfReal(sqlite3_value_double(value));
    case SQLITE_INTEGER: return static_cast<Wide>(sqlite3_value_int64(value)) * kScale;
    default: {
        // A text or blob: its digits as written, or what SQLite reads of it.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const std::string_view text(bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(value)));
        if (const std::optional<Wide> raw = TenThousandthsOfText(text)) return raw;
        return TenThousandthsOfReal(sqlite3_value_double(value));
    }
    }
}

struct MoneySum {
    Wide total;
    bool anyAmount;
    bool beyondMoney;  // an amount no money value holds
};

// SQLite aligns an aggregate's context to 8 bytes, and a Wide needs 16: the
// sum is copied out of its context and back.
MoneySum SumIn(const void* kept) {
    MoneySum sum;
    std::memcpy(&sum, kept, sizeof sum);
    return sum;
}

void MoneySumStep(sqlite3_context* context, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) return;
    void* kept = sqlite3_aggregate_context(context, sizeof(MoneySum));  // zeroed at the first row
    if (!kept) {
        sqlite3_result_error_nomem(context);
        return;
    }
    MoneySum sum = SumIn(kept);
    sum.anyAmount = true;
    const std::optional<Wide> raw = TenThousandthsOf(argv[0], type);
    if (!raw) sum.beyondMoney = true;
    else sum.total += *raw;
    std::memcpy(kept, &sum, sizeof sum);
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
    int64_t digits = raw < 0 ? -raw : raw;
    int decimals = kDecimals;
    while (digits % 10 == 0) {
        digits /= 10;
        --decimals;
    }
    if (digits < 1000000000000000) {
        const double scale = decimals == 1 ? 10.0 : decimals == 2 ? 100.0 : decimals == 3 ? 1000.0 : 10000.0;
        sqlite3_result_double(context, static_cast<double>(raw < 0 ? -digits : digits) / scale);
        return;
    }
    char text[32];
    const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const int length = std::snprintf(text, sizeof text, "%s%llu.%04llu", raw < 0 ? "-" : "",
                                      static_cast<unsigned long long>(magnitude / kScale),
                                      static_cast<unsigned long long>(magnitude % kScale));
    sqlite3_result_text(context, text, length, SQLITE_TRANSIENT);
}

void MoneySumFinal(sqlite3_context* context) {
    const void* kept = sqlite3_aggregate_context(context, 0);
    if (!kept) return;  // as SUM: NULL over no amount
    const MoneySum sum = SumIn(kept);
    if (!sum.anyAmount) return;
    if (sum.beyondMoney || !FitsMoney(sum.total)) {
        sqlite3_result_error(context, kOverflow, -1);
        sqlite3_result_error_code(context, SQLITE_RANGE);
        return;
    }
    ResultOf(context, static_cast<int64_t>(sum.total));
}

}  // namespace

void RegisterExactMoneySum(sqlite3* db) {
    sqlite3_create_function_v2(db, kExactMoneySum, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               MoneySumStep, MoneySumFinal, nullptr);
}

}  // namespace qz::sql
