#include "outside/data/dialect/StoredMoney.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qz::sql {

namespace {

__extension__ typedef __int128 WideAmount;

constexpr int64_t kUnitsPerPeso = 10000;
constexpr int kMoneyDecimals = 4;
// Below 2^37 a double's product with 10,000 lands within a sixth of a unit
// of the decimal the double reads back as.
constexpr double kDirectlyScaled = 137438953472.0;
constexpr double kMoneyBeyond = 922337203685477.6;  // past ±922.337.203.685.477,5807 (-...,5808)

StoredMoney Amount(WideAmount raw) {
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        return {StoredMoneyRead::Beyond, 0};
    return {StoredMoneyRead::Amount, static_cast<int64_t>(raw)};
}

}  // namespace

StoredMoney MoneyOfStoredText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    constexpr WideAmount kPastMoney = static_cast<WideAmount>(std::numeric_limits<int64_t>::max()) + 2;
    WideAmount raw = 0;
    int decimals = -1;  // none until the point
    int digits = 0;
    bool roundsAway = false;
    bool beyond = false;
    for (const char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return {};
        ++digits;
        if (decimals >= kMoneyDecimals) {  // only the first digit dropped decides
            if (decimals++ == kMoneyDecimals) roundsAway = c >= '5';
            continue;
        }
        if (decimals >= 0) ++decimals;
        raw = raw * 10 + (c - '0');
        beyond = beyond || raw > kPastMoney;
        if (beyond) raw = kPastMoney;  // only the digits' form is checked from here on
    }
    if (digits == 0) return {};
    if (beyond) return {StoredMoneyRead::Beyond, 0};
    for (int d = decimals < 0 ? 0 : decimals; d < kMoneyDecimals; ++d) raw *= 10;
    if (roundsAway) ++raw;
    return Amount(negative ? -raw : raw);
}

StoredMoney MoneyOfStoredReal(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= kMoneyBeyond) return {StoredMoneyRead::Beyond, 0};
    if (std::fabs(value) < kDirectlyScaled) {
        // Far from a half: the nearest ten-thousandth is the decimal's rounding.
        const double scaled = value * static_cast<double>(kUnitsPerPeso);
        const double nearest = std::nearbyint(scaled);
        if (std::fabs(scaled - nearest) < 0.3) return {StoredMoneyRead::Amount, static_cast<int64_t>(nearest)};
    }
    // Near a half, or past 2^37: the decimal the double reads back as.
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (written.ec != std::errc()) return {StoredMoneyRead::Beyond, 0};
    return MoneyOfStoredText(std::string_view(text, static_cast<size_t>(written.ptr - text)));
}

StoredMoney MoneyOfStoredInteger(int64_t value) { return Amount(static_cast<WideAmount>(value) * kUnitsPerPeso); }

}  // namespace qz::sql
