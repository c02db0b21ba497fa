/*
 * Tests the conversions between Windows-1252 bytes and QString. All 256 byte values must survive
 * FromCp1252 followed by ToCp1252. Each high byte maps to its Unicode character and back.
 * Characters that have no byte become one question mark each.
 */
#include "base/Cp1252.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(Cp1252, EveryByteSurvivesAReadAndAWrite) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

struct CharCase {
    const char* name;
    char16_t unicode;
    unsigned char byte;
};

// The five undefined codes map to the C1 control with the same number, which lets every byte
// survive the round trip in the first test.
const CharCase kChars[] = {
    {"euro sign", 0x20AC, 0x80},
    {"low quote", 0x201A, 0x82},
    {"ellipsis", 0x2026, 0x85},
    {"S caron", 0x0160, 0x8A},
    {"trade mark", 0x2122, 0x99},
    {"Y diaeresis", 0x0178, 0x9F},
    {"undefined 0x81", 0x0081, 0x81},
    {"undefined 0x8D", 0x008D, 0x8D},
    {"undefined 0x8F", 0x008F, 0x8F},
    {"undefined 0x90", 0x0090, 0x90},
    {"undefined 0x9D", 0x009D, 0x9D},
    {"n tilde", 0x00F1, 0xF1},
    {"degree sign", 0x00B0, 0xB0},
    {"y diaeresis", 0x00FF, 0xFF},
};

TEST(Cp1252, MapsTheHighBytesBothWays) {
    for (const auto& c : kChars) {
        SCOPED_TRACE(c.name);
        const QByteArray byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(FromCp1252(byte), QString(QChar(c.unicode)));
        EXPECT_EQ(ToCp1252(QString(QChar(c.unicode))), byte);
    }
}

TEST(Cp1252, WritesQuestionMarksForWhatItCannotHold) {
    EXPECT_EQ(ToCp1252(QStringLiteral("a\u6F22b")), QByteArray("a?b"));
    EXPECT_EQ(ToCp1252(QStringLiteral("x\U0001F600y")), QByteArray("x?y"));  // one mark per character
}

} // namespace
} // namespace qz
