/*
 * Checks how a typed exchange rate is read and how the amount shown beside it is computed. The
 * fixture sets a locale and two configured decimals. LeeCotizacion returns either a Currency or
 * the message the cashier sees. The expected raw values carry four decimal places, so "2" is 20000
 * and "1050,5" is 10505000. TextoImporte multiplies a typed quantity by a typed rate and formats
 * the product with gCantidadDecimales.
 */
#include "entries/Cotizacion.h"

#include "core/Globals.h"
#include "tests/entries/LocaleArgentino.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// An Argentine cashier's workstation with two configured decimals.
class RateRules : public ::testing::Test {
protected:
    void SetUp() override { gCantidadDecimales = QStringLiteral("2"); }
    // gCantidadDecimales is a global, so it is cleared here to keep this suite's value out of
    // later tests.
    void TearDown() override { gCantidadDecimales.clear(); }

    // Kept alive for every case. The inputs below use a comma for decimals and a point for
    // thousands.
    LocaleArgentino locale_;
};

TEST_F(RateRules, ReadsAnyRateButZero) {
    struct Case { const char* name; const char* typed; int64_t raw; };
    const Case cases[] = {
        {"whole", "2", 20000},
        {"decimal comma", "1050,5", 10505000},
        {"thousands and decimals", "1.050,25", 10502500},
        {"a point groups thousands", "1.050", 10500000},
        {"negative", "-3,5", -35000},
        {"blanks around", "  7  ", 70000},
        {"more than four decimals rounded half to even", "0,00005", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lectura = LeeCotizacion(QLatin1String(c.typed));
        // A raw of zero marks the one case that rounds away. 0,00005 is exactly half of the fourth
        // decimal, so it goes to the even 0, and a zero rate is refused.
        if (c.raw == 0) {
            EXPECT_EQ(std::get<QString>(lectura), kCotizacionCero) << "rounds to zero";
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Currency>(lectura));
        EXPECT_EQ(std::get<Currency>(lectura), Currency::fromRaw(c.raw));
    }
}

TEST_F(RateRules, RefusesWithTheMessageTheCashierSees) {
    struct Case { const char* typed; const QString& message; };
    // "1.5" fails because its point is not followed by a group of three digits. A second comma or
    // an exponent also fails. "-0" still counts as zero, and twenty nines leave the Currency
    // range.
    const Case cases[] = {
        {"abc", kCotizacionNoNumerica}, {"", kCotizacionNoNumerica},   {"1,5x", kCotizacionNoNumerica},
        {"0", kCotizacionCero},         {"0,000", kCotizacionCero},    {"-0", kCotizacionCero},
        {"1.5", kCotizacionNoNumerica},  {"1,5,0", kCotizacionNoNumerica}, {"1e3", kCotizacionNoNumerica},
        {"99999999999999999999", kCotizacionFueraDeRango},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto lectura = LeeCotizacion(QLatin1String(c.typed));
        ASSERT_TRUE(std::holds_alternative<QString>(lectura));
        EXPECT_EQ(std::get<QString>(lectura), c.message);
    }
}

TEST_F(RateRules, TheAmountIsQuantityTimesRateWithTheConfiguredDecimals) {
    struct Case { const char* name; const char* decimals; const char* quantity; const char* rate; const char* amount; };
    // Each case sets the global decimals itself, and "0" falls back to the locale's two. In the
    // half-even case, 1 × 0,125 ties at two decimals and becomes the even 0,12. An unreadable
    // quantity or rate counts as zero. 100000000 × 100000000 is 10^16, which is out of range and
    // gives an empty text.
    const Case cases[] = {
        {"two decimals", "2", "100", "2", "200,00"},
        {"four decimals", "4", "100", "2", "200,0000"},
        {"none configured: the locale's", "0", "100", "2", "200,00"},
        {"rounded half to even", "2", "1", "0,125", "0,12"},
        {"no thousands separators", "2", "1000", "1050,5", "1050500,00"},
        {"negative rate", "2", "100", "-2", "-200,00"},
        {"nothing typed reads as zero", "2", "", "abc", "0,00"},
        {"beyond any amount: nothing", "2", "100000000", "100000000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gCantidadDecimales = QLatin1String(c.decimals);
        EXPECT_EQ(TextoImporte(QLatin1String(c.quantity), QLatin1String(c.rate)), QLatin1String(c.amount));
    }
}

}  // namespace
}  // namespace qz
