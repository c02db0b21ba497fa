/*
 * Exercises Currency, a fixed-point amount kept as a 64-bit count of ten-thousandths (raw 12345000
 * is 1234.5), and CurrencyText, its locale-aware writer. Parsing, conversion from double and
 * arithmetic all round anything past the fourth decimal to the nearest value, with ties going to
 * even. Results outside the int64 range raise kErrOverflow, zero divisors raise kErrDivisionByZero
 * and a negative decimal count raises kErrInvalidCall, each read back through ErrorOf. Most tests
 * are tables of named cases traced with SCOPED_TRACE, so a failing row names itself.
 */
#include "base/Currency.h"
#include "base/CurrencyText.h"
#include "base/VbError.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace qz {
namespace {

// The ends of the raw range, which as amounts are 922337203685477.5807 and -922337203685477.5808.
constexpr int64_t kMaxRaw = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinRaw = std::numeric_limits<int64_t>::min();

// Builds an amount straight from ten-thousandths, so the expected values below involve no rounding
// of their own.
Currency C(int64_t raw) { return Currency::fromRaw(raw); }

TEST(Currency, ParsesPlainText) {
    struct Case { const char* name; const char* text; std::optional<int64_t> raw; };
    // Plain text is an optional sign, digits with an optional dot, and blanks around; a comma, an
    // exponent or trailing text gives nullopt. Ties: 0.00005 is raw 0.5 and goes to 0, while
    // 0.00015 is raw 1.5 and goes to 2.
    const Case kCases[] = {
        {"decimals", "1234.5", 12345000},
        {"smallest negative", "-0.0001", -1},
        {"plus sign", "+7", 70000},
        {"no integer part", ".5", 5000},
        {"blanks around", " 12 ", 120000},
        {"fifth decimal half rounds to even (down)", "0.00005", 0},
        {"fifth decimal half rounds to even (up)", "0.00015", 2},
        {"more than half", "0.000051", 1},
        {"negative half", "-2.00005", -20000},
        {"largest", "922337203685477.5807", kMaxRaw},
        {"smallest", "-922337203685477.5808", kMinRaw},
        {"beyond the largest", "922337203685477.5808", std::nullopt},
        {"decimal comma is not plain", "1,5", std::nullopt},
        {"exponent is not plain", "1e3", std::nullopt},
        {"empty", "", std::nullopt},
        {"sign alone", "-", std::nullopt},
        {"trailing text", "12abc", std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto parsed = Currency::parsePlain(QString::fromUtf8(c.text));
        // Presence is compared first, so a nullopt result is never dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.raw.has_value());
        if (c.raw) {
            EXPECT_EQ(parsed->raw(), *c.raw);
        }
    }
}

TEST(Currency, WritesPlainTextThatReadsBack) {
    struct Case { int64_t raw; const char* text; };
    // Writing drops trailing zeros and keeps a lone 0 before the point: raw 1000 is "0.1", raw 0
    // is "0", and raw 250000000 keeps its integer zeros as "25000".
    const Case kCases[] = {
        {12345000, "1234.5"}, {0, "0"},      {-32500, "-3.25"}, {1, "0.0001"},
        {-1, "-0.0001"},      {kMaxRaw, "922337203685477.5807"}, {kMinRaw, "-922337203685477.5808"},
        {10000, "1"},         {-10000, "-1"}, {1000, "0.1"},     {10100, "1.01"},
        {100, "0.01"},        {250000000, "25000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(C(c.raw).toPlainString(), QString::fromUtf8(c.text));
        // Whatever toPlainString writes, parsePlain must read back to the same raw count.
        EXPECT_EQ(Currency::parsePlain(C(c.raw).toPlainString())->raw(), c.raw);
    }
}

TEST(Currency, ConvertsDoublesHalfToEven) {
    struct Case { const char* name; double value; int64_t raw; };
    // 0.1 + 0.2 is 0.30000000000000004 as a double, close enough that it lands on exactly 3000
    // raw.
    const Case kCases[] = {
        {"exact", 1234.5, 12345000},
        {"fifth decimal above half", 1.23456, 12346},
        {"half down to even", 2.00005, 20000},
        {"half up to even", 2.00015, 20002},
        {"negative half", -2.00005, -20000},
        {"binary noise of a sum", 0.1 + 0.2, 3000},
        {"tiny", 1e-300, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.raw);
    }
    // 1e15 units is 1e19 raw, past the int64 top of about 9.22e18, so it overflows; NaN is
    // reported the same way.
    EXPECT_EQ(ErrorOf([] { Currency::fromDouble(1e15); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()); }), kErrOverflow);
}

TEST(Currency, ArithmeticRoundsHalfToEven) {
    struct Case { const char* name; std::function<Currency()> compute; int64_t raw; };
    // Products and quotients are of amounts, not of raw counts: 1.5 * 1.5 is 2.25 (raw 22500), and
    // 0.0001 * 0.5 = 0.00005 is a tie that goes to 0. round(n) keeps n decimals, so 1.005 becomes
    // 1.00 and 1.015 becomes 1.02, while round(6) leaves the four held decimals as they are.
    const Case kCases[] = {
        {"sum", [] { return C(15000) + C(2500); }, 17500},
        {"difference", [] { return C(15000) - C(25000); }, -10000},
        {"product", [] { return C(15000) * C(15000); }, 22500},
        {"product half to even (down)", [] { return C(1) * C(5000); }, 0},
        {"product half to even (up)", [] { return C(3) * C(5000); }, 2},
        {"negative product half", [] { return C(-3) * C(5000); }, -2},
        {"quotient", [] { return C(10000) / C(30000); }, 3333},
        {"quotient rounds up", [] { return C(20000) / C(30000); }, 6667},
        {"quotient half to even", [] { return C(3) / C(20000); }, 2},
        {"times integer", [] { return C(12345) * 3; }, 37035},
        {"integer times", [] { return 3 * C(12345); }, 37035},
        {"by integer half to even (down)", [] { return C(1) / 2; }, 0},
        {"by integer half to even (up)", [] { return C(3) / 2; }, 2},
        {"by negative integer", [] { return C(25) / -10; }, -2},
        {"large product exact", [] { return C(900000000000000) * C(10000); }, 900000000000000},
        {"round to cents, half to even", [] { return C(10050).round(2); }, 10000},
        {"round to cents, half up to even", [] { return C(10150).round(2); }, 10200},
        {"round to cents above half", [] { return C(10251).round(2); }, 10300},
        {"round negative", [] { return C(-10050).round(2); }, -10000},
        {"round to units", [] { return C(25000).round(0); }, 20000},
        {"round beyond four decimals", [] { return C(12345).round(6); }, 12345},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.compute().raw(), c.raw);
    }
}

TEST(Currency, RaisesOverflowAndDivisionByZero) {
    struct Case { const char* name; std::function<void()> compute; int error; };
    // fromInt takes whole units: 922337203685478 is one past the largest integer part the raw
    // range can hold.
    const Case kCases[] = {
        {"sum past the top", [] { C(kMaxRaw) + C(1); }, kErrOverflow},
        {"difference past the bottom", [] { C(kMinRaw) - C(1); }, kErrOverflow},
        {"negating the smallest", [] { -C(kMinRaw); }, kErrOverflow},
        {"product", [] { C(kMaxRaw) * C(20000); }, kErrOverflow},
        {"times integer", [] { C(kMaxRaw) * 2; }, kErrOverflow},
        {"smallest by minus one", [] { C(kMinRaw) / -1; }, kErrOverflow},
        {"whole units past the top", [] { Currency::fromInt(922337203685478); }, kErrOverflow},
        {"by zero amount", [] { C(10000) / C(0); }, kErrDivisionByZero},
        {"by zero integer", [] { C(10000) / 0; }, kErrDivisionByZero},
        {"negative decimals", [] { C(10000).round(-1); }, kErrInvalidCall},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.compute), c.error);
    }
}

// Exactly the decimals asked for, cut or filled with zeros, never rounded;
// the locale's separators; the sign of any amount below zero.
TEST(CurrencyText, WritesTheDigitsAsked) {
    const QLocale c = QLocale::c();
    const QLocale ar(QLocale::Spanish, QLocale::Argentina);
    struct Case {
        int64_t raw;
        int decimals;
        bool grouped;
        const QLocale& locale;
        const char* expected;
    };
    // Cut, not rounded: 1234567.8912 with two decimals gives 89, not 90. A count of -1 writes like
    // zero (12.3456 becomes 12), and -0.0001 at zero decimals still shows its minus sign. The
    // Argentine locale groups with dots and uses a decimal comma.
    const Case cases[] = {
        {12'345'678'912, 2, true, ar, "1.234.567,89"},
        {12'345'678'912, 4, false, c, "1234567.8912"},
        {12'345'678'912, 6, true, c, "1,234,567.891200"},
        {12'345, 3, false, c, "1.234"},
        {500, 1, false, ar, "0,0"},
        {-5'000, 2, true, ar, "-0,50"},
        {-1, 0, false, c, "-0"},
        {9'990'000, 0, true, ar, "999"},
        {10'000'000, 0, true, ar, "1.000"},
        {123'456, -1, false, c, "12"},
        {kMinRaw, 4, false, c, "-922337203685477.5808"},
        {kMaxRaw, 5, true, c, "922,337,203,685,477.58070"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        EXPECT_EQ(CurrencyText(C(k.raw), k.decimals, k.grouped, k.locale).toStdString(), k.expected);
    }
}

}  // namespace
}  // namespace qz
