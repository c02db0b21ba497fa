/*
 * Tests VB-style conversions of a Variant (CInt, CLng, Val, CDbl, CCur, CBool, CStr, CDate,
 * IsNumeric) and the AddVar and ConcatVar operators. Each conversion is driven by a table of
 * inputs, each paired with the expected value or with the error number that ErrorOf catches. The
 * cases fix rounding half to even, range checks, numbers written with a decimal comma or a decimal
 * point, date serials counted from 30 December 1899, and how Null and Empty behave.
 */
#include "base/Variant.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace qz {
namespace {

// A single shared Null value. A default Variant() is Empty, which converts to zero or to an empty
// text instead of raising an error as Null does.
const Variant kNull = Variant::Null();

QDateTime At(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// error is the expected error number, 0 for none; expected is checked only when error is 0.
struct WholeCase { const char* name; Variant in; int32_t expected; int error; };

TEST(VbConversions, CIntRoundsHalfToEvenAndChecksRange) {
    // Halves go to the even whole number: 2.5 gives 2 and 3.5 gives 4. 32767.5 would round to
    // 32768, past the top, and overflows, while -32768.5 rounds to the even -32768 and fits.
    // Currency::fromRaw(25000) is 2.5 in ten-thousandths and gives 2, and 1 January 1900 is serial
    // 2.
    const WholeCase kCases[] = {
        {"half down to even", 2.5, 2, 0},
        {"half up to even", 3.5, 4, 0},
        {"negative half", -2.5, -2, 0},
        {"negative half up", -3.5, -4, 0},
        {"below half", 2.4999, 2, 0},
        {"top", 32767.4, 32767, 0},
        {"rounds past the top", 32767.5, 0, kErrOverflow},
        {"bottom half rounds to even", -32768.5, -32768, 0},
        {"too big", 40000.0, 0, kErrOverflow},
        {"Empty", Variant(), 0, 0},
        {"True", true, -1, 0},
        {"Currency half", Currency::fromRaw(25000), 2, 0},
        {"Long", int32_t(1234), 1234, 0},
        {"text", "12", 12, 0},
        {"text with blanks", " 7 ", 7, 0},
        {"text half", "2.5", 2, 0},
        {"text just above half", "2.50001", 3, 0},
        {"text with decimal comma", "1,5", 2, 0},
        {"hex text", "&HFF", 255, 0},
        {"Null", kNull, 0, kErrInvalidUseOfNull},
        {"non-numeric text", "abc", 0, kErrTypeMismatch},
        {"empty text", "", 0, kErrTypeMismatch},
        {"Date", At(1900, 1, 1), 2, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        int16_t got = 0;
        // ErrorOf runs the conversion and gives the number of the error it raised, 0 when none was
        // raised.
        EXPECT_EQ(ErrorOf([&] { got = CInt(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(VbConversions, CLngRoundsHalfToEvenAndChecksRange) {
    // "1.234,5" is read with a point for grouping and a comma for the decimal, so it is 1234.5,
    // which rounds half to even to 1234. NaN has no whole value and is treated as an overflow.
    const WholeCase kCases[] = {
        {"half to even", 2147483646.5, 2147483646, 0},
        {"rounds past the top", 2147483647.5, 0, kErrOverflow},
        {"Integer", int16_t(-5), -5, 0},
        {"workstation text", "1.234,5", 1234, 0},
        {"plain text", "1234.5", 1234, 0},
        {"text just above half", "2.500001", 3, 0},
        {"exponent text", "1.5e3", 1500, 0},
        {"Null", kNull, 0, kErrInvalidUseOfNull},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0, kErrOverflow},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        int32_t got = 0;
        EXPECT_EQ(ErrorOf([&] { got = CLng(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(VbConversions, ValReadsTheLeadingNumber) {
    struct Case { const char* text; double expected; };
    // Val reads from the start only as far as a number goes. Blanks, tabs and line breaks inside
    // are skipped ("\t4\n2" gives 42), only a point is a decimal mark ("1,5" gives 1), D works as
    // an exponent like E, and a second sign stops the read ("--5" gives 0). Four hex digits are
    // read as 16 bits, so &HFFFF is -1 and &H8000 is -32768, &H10000 is 65536, and eight F's give
    // -1.
    const Case kCases[] = {
        {"  12.5abc", 12.5}, {"1,5", 1},      {"", 0},          {"abc", 0},      {"-3.7", -3.7},
        {" 1 2 3", 123},     {"- 5", -5},     {"+.5x", 0.5},    {".", 0},        {"1.2.3", 1.2},
        {"1e3", 1000},       {"1e", 1},       {"1D2", 100},     {"12e-1x", 1.2}, {"\t4\n2", 42},
        {"&HFF", 255},       {"&HFFFF", -1},  {"&H8000", -32768}, {"&H10000", 65536},
        {"&HFFFFFFFF", -1},  {"&O17", 15},    {"&H", 0},        {"&HZ", 0},      {"--5", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected);
    }
    // An exponent past a double's range overflows, while one too small just gives zero.
    EXPECT_EQ(ErrorOf([] { Val("1e400"); }), kErrOverflow);
    EXPECT_EQ(Val("1e-400"), 0.0);
}

TEST(VbConversions, CDblAndCCurReadBothNumberForms) {
    // curRaw is the Currency's raw count of ten-thousandths, so 1234.5 is 12345000.
    struct Case { const char* name; Variant in; double dbl; int64_t curRaw; int error; };
    // In both mixed forms the later mark is the decimal one. Points alone, as in "1.234.567", are
    // grouping. Groups not of three digits, or two decimal marks, are a type mismatch. 0.00015
    // rounds half to even in ten-thousandths to raw 2. Noon on 31 December 1899 is one day and a
    // half after day zero, so 1.5.
    const Case kCases[] = {
        {"plain", "1234.5", 1234.5, 12345000, 0},
        {"decimal comma", "1,5", 1.5, 15000, 0},
        {"workstation form", "1.234,56", 1234.56, 12345600, 0},
        {"grouped plain form", "1,234.5", 1234.5, 12345000, 0},
        {"only grouping", "1.234.567", 1234567, 12345670000, 0},
        {"negative", " -0.0001 ", -0.0001, -1, 0},
        {"half a ten-thousandth to even", "0.00015", 0.00015, 2, 0},
        {"bad grouping", "12,34,5", 0, 0, kErrTypeMismatch},
        {"two decimal points", "1.2,3.4", 0, 0, kErrTypeMismatch},
        {"words", "x", 0, 0, kErrTypeMismatch},
        {"Empty", Variant(), 0, 0, 0},
        {"Boolean", true, -1, -10000, 0},
        {"Currency", Currency::fromRaw(12500), 1.25, 12500, 0},
        {"Double half to even", 2.00005, 2.00005, 20000, 0},
        {"Date", At(1899, 12, 31, 12), 1.5, 15000, 0},
        {"Null", kNull, 0, 0, kErrInvalidUseOfNull},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        double dbl = 0;
        Currency cur;
        EXPECT_EQ(ErrorOf([&] { dbl = CDbl(c.in); }), c.error);
        EXPECT_EQ(ErrorOf([&] { cur = CCur(c.in); }), c.error);
        if (c.error != 0) continue;
        EXPECT_DOUBLE_EQ(dbl, c.dbl);
        EXPECT_EQ(cur.raw(), c.curRaw);
    }
    // Currency's range is far smaller than a double's, so both 1e300 and a whole number of 16
    // digits overflow.
    EXPECT_EQ(ErrorOf([] { CCur(1e300); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { CCur("1000000000000000"); }), kErrOverflow);
}

TEST(VbConversions, CBool) {
    struct Case { const char* name; Variant in; bool expected; int error; };
    // Only the words True and False, in any case, and number texts are accepted. A number text is
    // true when it is not zero, and any other word is a type mismatch.
    const Case kCases[] = {
        {"True word", "True", true, 0},      {"false word any case", "false", false, 0},
        {"zero text", "0", false, 0},        {"number text", "2", true, 0},
        {"zero", 0.0, false, 0},             {"non-zero Long", int32_t(-1), true, 0},
        {"Empty", Variant(), false, 0},      {"zero Currency", Currency(), false, 0},
        {"other word", "si", false, kErrTypeMismatch},
        {"Null", kNull, false, kErrInvalidUseOfNull},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bool got = false;
        EXPECT_EQ(ErrorOf([&] { got = CBool(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(VbConversions, CStrGivesTheTextOfAValue) {
    struct Case { const char* name; Variant in; const char* expected; };
    // Doubles show up to 15 significant digits, so 0.1 + 0.2 reads 0.3. Values below 0.0001, and
    // large ones such as 1e20, take the E form with a signed two-digit exponent. Dates read day
    // first, a midnight time is left out, and a value on day zero shows only its time.
    const Case kCases[] = {
        {"Empty", Variant(), ""},
        {"True", true, "True"},
        {"False", false, "False"},
        {"Integer", int16_t(-5), "-5"},
        {"Double", 2.5, "2.5"},
        {"Double tenth", 0.1, "0.1"},
        {"Double shows 15 significant digits", 0.1 + 0.2, "0.3"},
        {"Double keeps the digits it has", 1234.5678, "1234.5678"},
        {"Double whole", 123456789012345.0, "123456789012345"},
        {"large Double", 1e20, "1E+20"},
        {"small Double", 1.5e-7, "1.5E-07"},
        {"Double below 0.0001", 1e-5, "1E-05"},
        {"Double 0.0001", 0.0001, "0.0001"},
        {"Currency", Currency::fromRaw(12345000), "1234.5"},
        {"Date", At(2024, 12, 31), "31/12/2024"},
        {"Date and time", At(2024, 12, 31, 10, 30), "31/12/2024 10:30:00"},
        {"time alone", At(1899, 12, 30, 8, 5, 9), "08:05:09"},
        {"String", "abc", "abc"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CStr(c.in), QString::fromUtf8(c.expected));
        Variant passing = c.in;  // a value handed on, as a field's read is
        EXPECT_EQ(CStr(std::move(passing)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(ErrorOf([] { CStr(kNull); }), kErrInvalidUseOfNull);
    // A temporary Null raises the same error as the shared Null.
    EXPECT_EQ(ErrorOf([] { CStr(Variant::Null()); }), kErrInvalidUseOfNull);
}

TEST(VbConversions, CDate) {
    struct Case { const char* name; Variant in; QDateTime expected; int error; };
    // Texts are read day first, and the two-digit year 24 reads as 2024. Database ISO texts with a
    // space or a T are accepted, and a time alone lands on day zero. For a serial, the whole part
    // counts days and the fraction gives the time, so -1.25 is the day before day zero at 6:00.
    // 31/02 is a mismatch rather than a date rolled into March.
    const Case kCases[] = {
        {"day first", "31/12/2024", At(2024, 12, 31), 0},
        {"day first with time", "1/2/24 10:30", At(2024, 2, 1, 10, 30), 0},
        {"ISO from a database", "2024-12-31 10:30:15", At(2024, 12, 31, 10, 30, 15), 0},
        {"ISO with T", "2024-12-31T10:30:15.000", At(2024, 12, 31, 10, 30, 15), 0},
        {"time alone", "10:30", At(1899, 12, 30, 10, 30), 0},
        {"serial", 45000.5, At(2023, 3, 15, 12), 0},
        {"before day zero", -1.25, At(1899, 12, 29, 6), 0},
        {"no such day", "31/02/2024", {}, kErrTypeMismatch},
        {"words", "mañana", {}, kErrTypeMismatch},
        {"beyond year 9999", 3e6, {}, kErrOverflow},
        {"Null", kNull, {}, kErrInvalidUseOfNull},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QDateTime got;
        EXPECT_EQ(ErrorOf([&] { got = CDate(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(VbConversions, IsNumeric) {
    struct Case { const char* name; Variant in; bool expected; };
    // Empty and Booleans count as numeric, while Null and a Date do not. A text must be a number
    // throughout and must fit in a double, and a hex text that is too long is not numeric.
    const Case kCases[] = {
        {"Empty", Variant(), true},      {"Null", kNull, false},          {"number text", " 12 ", true},
        {"decimal comma", "1,5", true},  {"empty text", "", false},       {"words", "abc", false},
        {"hex", "&H1F", true},           {"Date", At(2024, 1, 1), false}, {"Boolean", true, true},
        {"trailing text", "12abc", false},
        {"too large for a double", "1e400", false},
        {"hex too long", "&HFFFFFFFFFF", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsNumeric(c.in), c.expected);
    }
}

TEST(VbConversions, NullPropagation) {
    struct Case { const char* name; Variant result; Variant expected; };
    // With +, Null makes the result Null. With &, Null counts as an empty text, and the result is
    // Null only when both sides are Null. Two Integers summing past 32767 come back as a Long
    // instead of overflowing. A Currency plus an Integer stays Currency: raw 5 plus 1 gives raw
    // 10005.
    const Case kCases[] = {
        {"Null + number", AddVar(kNull, 1), kNull},
        {"number + Null", AddVar(int16_t(1), kNull), kNull},
        {"Integer sum widens", AddVar(int16_t(32767), int16_t(1)), Variant(int32_t(32768))},
        {"Integer sum stays", AddVar(int16_t(2), int16_t(3)), Variant(int16_t(5))},
        {"texts join", AddVar("a", "b"), Variant("ab")},
        {"number text adds", AddVar("2", 1.5), Variant(3.5)},
        {"Currency sum", AddVar(Currency::fromRaw(5), int16_t(1)), Variant(Currency::fromRaw(10005))},
        {"Null & text", ConcatVar(kNull, "a"), Variant("a")},
        {"Null & Null", ConcatVar(kNull, kNull), kNull},
        {"number & text", ConcatVar(int16_t(1), "x"), Variant("1x")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The type is compared as well as the value, so a sum that widened to Long is told apart
        // from one that stayed Integer.
        EXPECT_EQ(c.result.type(), c.expected.type());
        EXPECT_TRUE(c.result == c.expected);
    }
    // A text that is not a number cannot be added to a number.
    EXPECT_EQ(ErrorOf([] { AddVar("x", 1); }), kErrTypeMismatch);
}

// The as accessors do not convert: a String holding "1" is not a Long, and a Double is not a
// String.
TEST(Variant, HoldsItsKindAndRefusesAnother) {
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_TRUE(Variant::Null().isNull());
    EXPECT_EQ(Variant("x").type(), VarType::String);
    EXPECT_EQ(Variant(true).type(), VarType::Boolean);
    EXPECT_EQ(Variant(int32_t(1)).asLong(), 1);
    EXPECT_EQ(ErrorOf([] { Variant("1").asLong(); }), kErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { Variant(2.5).asString(); }), kErrTypeMismatch);
    EXPECT_EQ(Variant(QStringLiteral("caja")).asString(), QStringLiteral("caja"));
}

}  // namespace
}  // namespace qz
