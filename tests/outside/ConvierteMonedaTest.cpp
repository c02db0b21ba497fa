#include "outside/components/FuncionesGenerales.h"

#include <gtest/gtest.h>

#include <limits>

namespace qz {
namespace {

const QLocale kArgentina(QLocale::Spanish, QLocale::Argentina);

struct AmountCase {
    const char* name;
    const char* text;
    int64_t raw;  // ten-thousandths
};

// Under Argentine Spanish: the workstation's form and the program's own
// plain texts must both read right.
const AmountCase kArgentineCases[] = {
    {"empty", "", 0},
    {"blanks", "   ", 0},
    {"column title", "Importe", 0},
    {"plain integer", "1234", 12340000},
    {"plain decimal", "1234.5", 12345000},
    {"plain with four decimals", "-0.0001", -1},
    {"plain with sign", "+7", 70000},
    {"plain one dot three digits is decimal", "1.234", 12340},
    {"plain exponent of a tiny double", "1.5E-03", 15},
    {"locale decimal comma", "1234,56", 12345600},
    {"locale thousands and decimals", "1.234,56", 12345600},
    {"locale negative", "-1.234,5", -12345000},
    {"locale several thousands dots", "1.234.567", 12345670000},
    {"both separators, point last", "1,234.56", 12345600},
    {"blanks around", "  12,5  ", 125000},
    {"leading number of a text", "12,5 pesos", 125000},
    {"fifth decimal half to even down", "0.00005", 0},
    {"fifth decimal half to even up", "0.00015", 2},
    {"fifth decimal above half", "0,000051", 1},
    {"largest amount", "922337203685477.5807", std::numeric_limits<int64_t>::max()},
    {"smallest amount", "-922.337.203.685.477,5808", std::numeric_limits<int64_t>::min()},
};

TEST(ConvierteMoneda, ReadsArgentineAndPlainNumbers) {
    const FuncionesGenerales fg(kArgentina);
    for (const auto& c : kArgentineCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fg.ConvierteMoneda(QString::fromUtf8(c.text)).raw(), c.raw);
    }
}

TEST(ConvierteMoneda, ReadsTheFormOfAnotherLocale) {
    const FuncionesGenerales fg(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(fg.ConvierteMoneda(QStringLiteral("1,234.56")).raw(), 12345600);
    EXPECT_EQ(fg.ConvierteMoneda(QStringLiteral("1,234")).raw(), 12340000);
    EXPECT_EQ(fg.ConvierteMoneda(QStringLiteral("1234.5")).raw(), 12345000);
}

TEST(ConvierteMoneda, RaisesOverflowBeyondTheRange) {
    const FuncionesGenerales fg(kArgentina);
    for (const char* text : {"922337203685477.5808", "1E300", "99999999999999999999,5"}) {
        SCOPED_TRACE(text);
        try {
            fg.ConvierteMoneda(QString::fromUtf8(text));
            ADD_FAILURE() << "no overflow";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, kErrOverflow);
        }
    }
}

TEST(ConvierteMoneda, TakesValuesAsTheyAre) {
    const FuncionesGenerales fg(kArgentina);
    EXPECT_EQ(fg.ConvierteMoneda(Variant::Null()).raw(), 0);
    EXPECT_EQ(fg.ConvierteMoneda(Variant(Currency::fromRaw(12345))).raw(), 12345);
    EXPECT_EQ(fg.ConvierteMoneda(Variant(QStringLiteral("2,5"))).raw(), 25000);
}

TEST(ConvierteEntero, RoundsHalfToEvenAndRaisesOverflow) {
    const FuncionesGenerales fg(kArgentina);
    struct Case { const char* text; int32_t expected; };
    const Case cases[] = {{"", 0}, {"2,5", 2}, {"3.5", 4}, {"-2.5", -2}, {"0012", 12}, {"2147483647", 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fg.ConvierteEntero(c.text), c.expected);
    }
    EXPECT_THROW(fg.ConvierteEntero("2147483648"), VbError);
}

TEST(ConvierteDoble, ReadsBothForms) {
    const FuncionesGenerales fg(kArgentina);
    EXPECT_DOUBLE_EQ(fg.ConvierteDoble("1.234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(fg.ConvierteDoble("0.000001"), 0.000001);
    EXPECT_DOUBLE_EQ(fg.ConvierteDoble("x"), 0.0);
}

TEST(EsNumerico, WantsTheWholeTextToBeANumber) {
    const FuncionesGenerales fg(kArgentina);
    struct Case { const char* name; Variant value; bool expected; };
    const Case cases[] = {
        {"plain", Variant("1234.5"), true},
        {"locale", Variant(" 1.234,5 "), true},
        {"trailing text", Variant("12abc"), false},
        {"word", Variant("abc"), false},
        {"empty text", Variant(""), false},
        {"number value", Variant(3.5), true},
        {"Null", Variant::Null(), false},
        {"Empty", Variant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fg.EsNumerico(c.value), c.expected);
    }
}

} // namespace
} // namespace qz
