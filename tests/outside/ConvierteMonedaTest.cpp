/*
 * Checks how FuncionesGenerales turns typed text into numbers under a workstation's QLocale, and
 * how the free Read* and IsPlainNumber functions read numbers the program writes itself, where the
 * point is the decimal sign. Amounts are compared through raw(), in ten-thousandths of a unit, so
 * 1,5 is 15000. Each test builds its own FuncionesGenerales from a locale, and the same text can
 * read differently on each. A text that is no number reads as 0 while EsNumerico gives false.
 * Going past the int64 range of amounts, or the int32 range of whole numbers, must throw VbError.
 */
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace qz {
namespace {

const QLocale kArgentina(QLocale::Spanish, QLocale::Argentina);
const QLocale kEstadosUnidos(QLocale::English, QLocale::UnitedStates);
const QLocale kAlemania(QLocale::German, QLocale::Germany);

// Marks a column where the text is no number on that workstation: EsNumerico must give false and
// ConvierteMoneda must give 0.
constexpr std::nullopt_t kNoEsNumero = std::nullopt;
// The raw bounds of an amount; in the table, 922.337.203.685.477,5807 and
// -922.337.203.685.477,5808 read to exactly these.
constexpr int64_t kMaximo = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinimo = std::numeric_limits<int64_t>::min();

// What a person types, as each workstation reads it: the amount in
// ten-thousandths, or no number (which reads as 0 and is not numeric).
struct TypedCase {
    const char* name;
    const char* text;
    std::optional<int64_t> argentina;
    std::optional<int64_t> estadosUnidos;
    std::optional<int64_t> alemania;
};

// One row per text, with the raw value expected on each workstation. "250.000" gives 2500000000 in
// Argentina and Germany, where the point groups thousands, but 2500000 in the United States, where
// it is a decimal point. The fifth-decimal rows round half to even: 0,00005 is 0,5 ten-thousandths
// and goes to 0, while 0,00015 is 1,5 and goes to 2.
const TypedCase kTypedCases[] = {
    {"thousands point", "250.000", 2500000000, 2500000, 2500000000},
    {"thousands point, two", "2.000", 20000000, 20000, 20000000},
    {"thousands and decimals", "1.500,25", 15002500, kNoEsNumero, 15002500},
    {"the other convention", "1,500.25", kNoEsNumero, 15002500, kNoEsNumero},
    {"several groups", "1.234.567", 12345670000, kNoEsNumero, 12345670000},
    {"no separator", "250000", 2500000000, 2500000000, 2500000000},
    {"decimal comma", "1234,5", 12345000, kNoEsNumero, 12345000},
    {"decimal point", "1234.5", kNoEsNumero, 12345000, kNoEsNumero},
    {"a point before one digit", "1.5", kNoEsNumero, 15000, kNoEsNumero},
    {"a group of two", "1.50.000", kNoEsNumero, kNoEsNumero, kNoEsNumero},
    {"a first group of four", "1234.567", kNoEsNumero, 12345670, kNoEsNumero},
    {"two decimal commas", "12,5,3", kNoEsNumero, kNoEsNumero, kNoEsNumero},
    {"commas between digits", "1,2,3", kNoEsNumero, kNoEsNumero, kNoEsNumero},
    {"a separator after the decimals", "1,500.000", kNoEsNumero, 15000000, kNoEsNumero},
    {"a separator ending it", "1.500.", kNoEsNumero, kNoEsNumero, kNoEsNumero},
    {"negative", "-1.500,25", -15002500, kNoEsNumero, -15002500},
    {"plus sign", "+7", 70000, 70000, 70000},
    {"blanks around", "  12,5  ", 125000, kNoEsNumero, 125000},
    {"decimals alone", ",5", 5000, kNoEsNumero, 5000},
    {"a decimal sign ending it", "5,", 50000, kNoEsNumero, 50000},
    {"fifth decimal half to even down", "0,00005", 0, kNoEsNumero, 0},
    {"fifth decimal half to even up", "0,00015", 2, kNoEsNumero, 2},
    {"largest amount", "922.337.203.685.477,5807", kMaximo, kNoEsNumero, kMaximo},
    {"smallest amount", "-922.337.203.685.477,5808", kMinimo, kNoEsNumero, kMinimo},
    {"an exponent", "1e3", kNoEsNumero, kNoEsNumero, kNoEsNumero},
    {"text after the number", "12,5 pesos", kNoEsNumero, kNoEsNumero, kNoEsNumero},
    {"a sign alone", "-", kNoEsNumero, kNoEsNumero, kNoEsNumero},
    {"empty", "", kNoEsNumero, kNoEsNumero, kNoEsNumero},
    {"column title", "Importe", kNoEsNumero, kNoEsNumero, kNoEsNumero},
};

// The Argentine workstation reads a point as the thousands separator; one
// set to another locale reads by its own rules. A text with two decimal
// signs or a separator out of place is no number anywhere.
TEST(ConvierteMoneda, ReadsWhatIsTypedAsTheWorkstationWritesIt) {
    for (const auto& c : kTypedCases) {
        // Pairs each locale with its column of the case, so every text is tried on all three
        // workstations.
        for (const auto& [locale, esperado] : {std::pair{kArgentina, c.argentina}, std::pair{kEstadosUnidos, c.estadosUnidos},
                                               std::pair{kAlemania, c.alemania}}) {
            SCOPED_TRACE(std::string(c.name) + " on " + locale.name().toStdString());
            const FuncionesGenerales fg(locale);
            const QString texto = QString::fromUtf8(c.text);
            // Both calls must agree: a text is numeric exactly when the case expects a value, and
            // a non-number converts to 0 instead of throwing.
            EXPECT_EQ(fg.EsNumerico(Variant(texto)), esperado.has_value());
            EXPECT_EQ(fg.ConvierteMoneda(texto).raw(), esperado.value_or(0));
        }
    }
}

TEST(ConvierteMoneda, RaisesOverflowBeyondTheRange) {
    const FuncionesGenerales fg(kArgentina);
    // One past the largest amount, one past the smallest, and a text far outside the range. Each
    // must throw VbError carrying kErrOverflow, and reaching ADD_FAILURE means nothing was thrown.
    for (const char* text : {"922.337.203.685.477,5808", "-922.337.203.685.477,5809", "99999999999999999999,5"}) {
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
    // A Null converts to 0, a Currency keeps its raw value unchanged, and a text is read by the
    // workstation's rules.
    EXPECT_EQ(fg.ConvierteMoneda(Variant::Null()).raw(), 0);
    EXPECT_EQ(fg.ConvierteMoneda(Variant(Currency::fromRaw(12345))).raw(), 12345);
    EXPECT_EQ(fg.ConvierteMoneda(Variant(QStringLiteral("2,5"))).raw(), 25000);
}

TEST(ConvierteEntero, RoundsHalfToEvenAndRaisesOverflow) {
    const FuncionesGenerales fg(kArgentina);
    struct Case { const char* text; int32_t expected; };
    // Halves go to the even neighbour: 2,5 gives 2, 3,5 gives 4 and -2,5 gives -2. The empty text
    // gives 0, and "1.5" gives 0 because a point before one digit is no number in Argentina.
    const Case cases[] = {{"", 0},       {"2,5", 2},   {"3,5", 4},          {"-2,5", -2},
                          {"0012", 12},  {"1.5", 0},   {"2.147.483.647", 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fg.ConvierteEntero(c.text), c.expected);
    }
    EXPECT_THROW(fg.ConvierteEntero("2147483648"), VbError);
}

TEST(ConvierteDoble, ReadsTheWorkstationsForm) {
    const FuncionesGenerales fg(kArgentina);
    EXPECT_DOUBLE_EQ(fg.ConvierteDoble("1.234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(fg.ConvierteDoble("0,000001"), 0.000001);
    // On the Argentine workstation a point followed by six digits is no thousands group, so the
    // text is no number and reads as 0.0, like "x".
    EXPECT_DOUBLE_EQ(fg.ConvierteDoble("0.000001"), 0.0);
    EXPECT_DOUBLE_EQ(fg.ConvierteDoble("x"), 0.0);
}

TEST(EsNumerico, WantsTheWholeTextToBeANumber) {
    const FuncionesGenerales fg(kArgentina);
    struct Case { const char* name; Variant value; bool expected; };
    // Blanks around a number are allowed, but any other trailing text makes it non-numeric. A
    // double Variant is numeric, while Null, the empty Variant and the empty text are not.
    const Case cases[] = {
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

// What the program writes for itself is read plain, whatever the
// workstation: its point is always the decimal point.
TEST(ProgramNumbers, AreReadPlain) {
    struct Case {
        const char* name;
        const char* text;
        int64_t raw;
        bool whole;  // the whole text is one plain number
    };
    // Here a point is always decimal: "1.234" is 1,234 (raw 12340) and "250.000" is 250 (raw
    // 2500000). ReadPlainAmount takes the number at the start and stops where it can read no more,
    // so "1,5" gives 1 and "12.5abc" gives 12,5. IsPlainNumber is true only when the whole text,
    // blanks aside, is that number. An exponent is read: 1.5E-03 is 0,0015, raw 15.
    const Case cases[] = {
        {"integer", "1234", 12340000, true},
        {"decimal", "1234.5", 12345000, true},
        {"one point three digits is decimal", "1.234", 12340, true},
        {"the cashier's thousands are not", "250.000", 2500000, true},
        {"four decimals", "-0.0001", -1, true},
        {"sign", "+7", 70000, true},
        {"exponent of a tiny double", "1.5E-03", 15, true},
        {"blanks around", " 12.5 ", 125000, true},
        {"fifth decimal half to even down", "0.00005", 0, true},
        {"fifth decimal half to even up", "0.00015", 2, true},
        {"largest amount", "922337203685477.5807", kMaximo, true},
        {"a comma ends the number", "1,5", 10000, false},
        {"text after the number", "12.5abc", 125000, false},
        {"empty", "", 0, false},
        {"column title", "Importe", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString texto = QString::fromUtf8(c.text);
        EXPECT_EQ(ReadPlainAmount(texto).raw(), c.raw);
        EXPECT_EQ(IsPlainNumber(texto), c.whole);
    }
    // ReadPlainWhole gives 2 for 2.5, and ReadPlainDouble reads an exponent, taking 1E-05 as
    // 0.00001.
    EXPECT_EQ(ReadPlainWhole(QStringLiteral("2.5")), 2);
    EXPECT_DOUBLE_EQ(ReadPlainDouble(QStringLiteral("1E-05")), 0.00001);
    // One past the largest amount, and a double far beyond any amount, both throw VbError.
    for (const char* text : {"922337203685477.5808", "1E300"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ReadPlainAmount(QString::fromUtf8(text)), VbError);
    }
}

TEST(ProgramNumbers, StoredValuesAreTakenAsTheyAre) {
    // Null and the empty Variant give 0, and a Currency keeps its raw value. A double, or a text
    // with a point, is read plain, so 1250.5 gives 12505000.
    EXPECT_EQ(ReadStoredAmount(Variant::Null()).raw(), 0);
    EXPECT_EQ(ReadStoredAmount(Variant()).raw(), 0);
    EXPECT_EQ(ReadStoredAmount(Variant(Currency::fromRaw(12345))).raw(), 12345);
    EXPECT_EQ(ReadStoredAmount(Variant(1250.5)).raw(), 12505000);
    EXPECT_EQ(ReadStoredAmount(Variant(QStringLiteral("1250.5"))).raw(), 12505000);
}

} // namespace
} // namespace qz
