/*
 * Checks the text readers behind the card dialog. LeeBanda splits a magnetic-stripe swipe into
 * card number and holder. EsLecturaBanda tells whether text begins like a swipe. NumeroTecleado
 * cleans a number typed by hand. A reading needs the "%B" or "%b" mark, a number of at least two
 * characters closed by "&", and a holder closed by a second "&". Each malformed case below yields
 * no value rather than a partial one.
 */
#include "entries/DatosTarjeta.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Only the part up to the second "&" is read; whatever follows it is ignored.
const char* const kPista = "%B4509950000001234&PEREZ/JUAN CARLOS&2812101000000000000000123000000?";

TEST(LecturaDeBanda, TakesTheNumberAndTheHolderOfAWholeSwipe) {
    struct Case { const char* name; const char* text; const char* number; const char* holder; };
    const Case cases[] = {
        {"upper-case mark", kPista, "4509950000001234", "PEREZ/JUAN CARLOS"},
        {"lower-case mark", "%b4509950000001234&PEREZ/JUAN CARLOS&2812101", "4509950000001234",
         "PEREZ/JUAN CARLOS"},
        {"blanks around the swipe", "   %B4509950000001234&PEREZ/JUAN&28   ", "4509950000001234", "PEREZ/JUAN"},
        {"nineteen digits kept whole", "%B6042010000000000019&GOMEZ/ANA&25", "6042010000000000019", "GOMEZ/ANA"},
        {"two characters are a number", "%B12&X&", "12", "X"},
        {"empty holder", "%B4509950000001234&&2812", "4509950000001234", ""},
        {"nothing after the second mark", "%B4509950000001234&LOPEZ/E&", "4509950000001234", "LOPEZ/E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lectura = LeeBanda(QString::fromUtf8(c.text));
        ASSERT_TRUE(lectura.has_value());
        EXPECT_EQ(lectura->numero, QString::fromUtf8(c.number));
        EXPECT_EQ(lectura->titular, QString::fromUtf8(c.holder));
    }
}

TEST(LecturaDeBanda, AMisreadSwipeGivesNothing) {
    const char* const cases[] = {
        "%B",
        "%b&",
        "%B&PEREZ&28",
        "%B4&PEREZ&28",                       // one character before the first mark
        "%B4509950000001234",                 // no mark at all
        "%B4509950000001234&PEREZ/JUAN",      // the second mark missing
        "%B4509950000001234&PEREZ/JUAN^2812", // separators not turned into "&"
        "%%%&&&",
        "B4509950000001234&PEREZ&28",
        "4509950000001234&PEREZ&28",
        "",
        "\x01\x02%B\x7f&&",
    };
    // The cases are read as Latin-1, so the control bytes in the last one reach the QString
    // unchanged.
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LeeBanda(QString::fromLatin1(text)).has_value());
    }
    // Leading blanks are ignored, and the lower-case mark alone counts as the start of a swipe.
    // The mark must come first.
    EXPECT_TRUE(EsLecturaBanda(QStringLiteral(" %b")));
    EXPECT_FALSE(EsLecturaBanda(QStringLiteral("B%")));
}

TEST(LecturaDeBanda, ATrackOfAnyLengthNeverBreaksTheReading) {
    // 5000 digits and 5000 letters show there is no length cap on either part. A string of marks
    // only has an empty number and fails.
    const QString larga = QStringLiteral("%B") + QString(5000, u'9') + u'&' + QString(5000, u'N') + u'&';
    const auto lectura = LeeBanda(larga);
    ASSERT_TRUE(lectura.has_value());
    EXPECT_EQ(lectura->numero.size(), 5000);
    EXPECT_FALSE(LeeBanda(QString(10000, u'&')).has_value());
}

// A typed number keeps at most ten characters, while a swipe keeps all its
// digits (above).
TEST(NumeroDeTarjetaTecleado, LongNumbersAreCleanedAndCutToTen) {
    struct Case { const char* name; const char* typed; const char* box; };
    const Case cases[] = {
        {"sixteen digits with blanks", "4509 9500 0000 1234", "4509950000"},
        {"dashes removed first", "45-09-95-00-00", "4509950000"},
        {"cleaned text shorter than ten", "12-34-56-78-9", "123456789"},
        {"eleven characters", "12345678901", "1234567890"},
        {"blanks around a long number", "   123456789012   ", "1234567890"},
        {"letters kept", "ABCD-1234-EFGH", "ABCD1234EF"},
    };
    // Only text longer than ten characters once trimmed gets a value. Blanks and dashes are then
    // dropped and the first ten characters kept. Length is judged before cleaning, so
    // "12-34-56-78-9" (thirteen) gives nine digits, while "  1234567890  " trims to ten and gives
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto numero = NumeroTecleado(QString::fromUtf8(c.typed));
        ASSERT_TRUE(numero.has_value());
        EXPECT_EQ(*numero, QString::fromUtf8(c.box));
    }
    for (const char* typed : {"1234567890", "12-34", "  1234567890  ", ""}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(NumeroTecleado(QString::fromUtf8(typed)).has_value()) << "left as typed";
    }
}

}  // namespace
}  // namespace qz
