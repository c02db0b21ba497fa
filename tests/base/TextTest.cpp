/*
 * Checks the case-insensitive text helpers against fixed cases, and checks IndexOfText and
 * EqualsText against Qt's own case-insensitive search and comparison over thousands of generated
 * texts. It also covers the trims that remove only spaces, joining pieces, quoting SQL texts, and
 * the one-based Left, Right and Mid, whose bad arguments raise kErrInvalidCall as ErrorOf reports
 * it.
 */
#include "base/Text.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Matches do not overlap: in "aaa" the first "aa" takes the first two characters, the third alone
// cannot match, so the result is "ba". A replacement is never searched again, which is why "x"
// with "X" leaves "aXa" unchanged.
TEST(Text, ReplaceTextEveryOccurrenceLeftToRightIgnoringCase) {
    struct Case { const char* name; const char* s; const char* find; const char* with; const char* expected; };
    const Case kCases[] = {
        {"no overlap", "aaa", "aa", "b", "ba"},
        {"any case", "Hola HOLA hola", "hola", "x", "x x x"},
        {"replacement not searched again", "abc", "B", "bb", "abbc"},
        {"replacement may contain the text", "aXa", "x", "X", "aXa"},
        {"empty find leaves the text", "abc", "", "x", "abc"},
        {"to nothing", "a-b-c", "-", "", "abc"},
        {"beyond ASCII", "Año AÑO", "ño", "nio", "Anio Anio"},
        {"not found", "abc", "d", "x", "abc"},
        {"empty text", "", "a", "b", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceText(QString::fromUtf8(c.s), QString::fromUtf8(c.find), QString::fromUtf8(c.with)),
                  QString::fromUtf8(c.expected));
    }
}

// Positions count from 1, and 0 means not found. With an empty find the start itself comes back
// while it lies within the text, so start 2 in "abc" gives 2 but start 5 gives 0.
TEST(Text, InStrTextIsOneBased) {
    struct Case { const char* name; int start; const char* s; const char* find; int expected; };
    const Case kCases[] = {
        {"found any case", 1, "Hola Mundo", "MUNDO", 6},
        {"search starts at start", 7, "Hola Mundo", "mundo", 0},
        {"start on the match", 6, "Hola Mundo", "mundo", 6},
        {"empty find gives start", 2, "abc", "", 2},
        {"start past the end", 5, "abc", "", 0},
        {"empty text", 1, "", "a", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InStrText(c.start, QString::fromUtf8(c.s), QString::fromUtf8(c.find)), c.expected);
    }
    // A start of 0 lies outside the one-based range and raises an error instead of returning a
    // position.
    EXPECT_EQ(ErrorOf([] { InStrText(0, "abc", "a"); }), kErrInvalidCall);
}

// The quick search must answer exactly as Qt's own case-insensitive search,
// the two characters beyond ASCII that fold into ASCII letters included.
TEST(Text, IndexOfTextFindsWhatQtFinds) {
    // The Kelvin sign and the long s, which Qt's case folding makes equal to k and s; a search
    // that compared only ASCII letters would miss them.
    const QString kelvin = QString(QChar(0x212A));
    const QString longS = QString(QChar(0x17F));
    struct Case { QString s; QString find; qsizetype from; };
    const Case kCases[] = {
        {"SELECT * FROM @ADMIN_MV_ASIENTOS", "@Admin_", 0},
        {"select * from mv_asientos", "MV_ASIENTOS", 0},
        {"a@admin_b@ADMIN_c", "@admin_", 2},
        {"MV_ASIENTOS", "MV_ASIENTOS", 1},
        {"ab", "abc", 0},
        {"abc", "c", 3},
        {"abc", "c", 4},
        {"abc", "", 1},
        {"abc", "b", -2},
        {"PROVIDER=OraOLEDB.Oracle.1", "ORACLE", 1},
        {QStringLiteral("SE") + kelvin + "ECT", "sekect", 0},
        {longS + "ELECT", "select", 0},
        {"d" + longS + longS, "DSS", 0},
        {"Año AÑO", "ño", 1},
        {QString::fromUtf8("\xF0\x90\x90\x80x"), "X", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE((c.s + " / " + c.find).toStdString());
        EXPECT_EQ(IndexOfText(c.s, c.find, c.from), QStringView(c.s).indexOf(c.find, c.from, Qt::CaseInsensitive));
    }
    // Every word of a few letters, over texts of those letters and their
    // other forms, from every position.
    const QString words = QStringLiteral("kKsS_a'cR");
    // Beside them: letters with forms of their own, characters next to the
    // ASCII letters, one whose low byte is a letter's, and a surrogate pair.
    const QString letters = words + kelvin + longS + QString::fromUtf8("éÉİıšŠŁ@[`{ｋ\xF0\x90\x90\x80");
    // A fixed seed and a linear congruential step give the same texts on every run, so a failing
    // case can be reproduced. The bits above the lowest 16 choose the character.
    uint32_t dice = 7;
    const auto pick = [&](const QString& from) {
        dice = dice * 1103515245u + 12345u;
        return from[static_cast<qsizetype>((dice >> 16) % static_cast<uint32_t>(from.size()))];
    };
    for (int round = 0; round < 2000; ++round) {
        QString s, find;
        // Odd rounds build texts of 12 characters; even rounds build texts of 12 + round % 29,
        // that is 12 to 40 characters.
        for (int i = 0, size = round % 2 ? 12 : 12 + round % 29; i < size; ++i) s += pick(letters);
        // The find has 1 to 3 characters, drawn only from the ASCII word letters, while the text
        // may hold any of the letters.
        for (int i = 0; i < 1 + round % 3; ++i) find += pick(words);
        // from goes up to s.size() inclusive, so a search that starts at the very end is compared
        // too.
        for (qsizetype from = 0; from <= s.size(); ++from)
            ASSERT_EQ(IndexOfText(s, find, from), QStringView(s).indexOf(find, from, Qt::CaseInsensitive))
                << s.toStdString() << " / " << find.toStdString() << " from " << from;
    }
}

TEST(Text, CompareTextIgnoresCase) {
    struct Case { const char* a; const char* b; int expected; };
    const Case kCases[] = {{"abc", "ABC", 0}, {"a", "b", -1}, {"B", "a", 1}, {"Ñandú", "ñANDÚ", 0}, {"", "", 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(CompareText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected);
        EXPECT_EQ(EqualsText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected == 0);
    }
    // Equality as Qt's comparison tells it, over texts of letters, signs and
    // the characters beyond ASCII that fold into ASCII letters.
    const QString letters = QStringLiteral("kKsS_a'1 ñÑ") + QChar(0x212A) + QChar(0x17F);
    uint32_t dice = 11;
    const auto pick = [&] {
        dice = dice * 1103515245u + 12345u;
        return letters[static_cast<qsizetype>((dice >> 16) % static_cast<uint32_t>(letters.size()))];
    };
    for (int round = 0; round < 5000; ++round) {
        QString a, b;
        for (int i = 0; i < round % 4; ++i) a += pick();
        // Sizes run from 0 to 3 by round % 4, so empty texts are compared as well. Every seventh
        // round b gets one extra character, which makes the lengths differ.
        for (int i = 0; i < round % 4 + (round % 7 == 0); ++i) b += pick();
        ASSERT_EQ(EqualsText(a, b), QString::compare(a, b, Qt::CaseInsensitive) == 0) << a.toStdString() << " / " << b.toStdString();
    }
}

// Only spaces are removed: a tab and a line break stay, as the fourth check shows. VbTrimmed must
// give the same result as VbTrim for each listed text.
TEST(Text, TrimsRemoveBlanksOnly) {
    EXPECT_EQ(VbTrim("  a b  "), "a b");
    EXPECT_EQ(VbLTrim("  a "), "a ");
    EXPECT_EQ(VbRTrim("  a "), "  a");
    EXPECT_EQ(VbTrim("\ta\r\n"), "\ta\r\n");
    for (const char* text : {"  a b  ", "", "   ", "a", " a", "a ", "\ta "})
        EXPECT_EQ(VbTrimmed(QString::fromLatin1(text)), VbTrim(QString::fromLatin1(text))) << text;
    // A null text stays null after trimming, while an empty text stays empty but not null.
    EXPECT_TRUE(VbTrim(QString()).isNull());
    EXPECT_FALSE(VbTrim(QStringLiteral("")).isNull());
}

TEST(Text, JoinsPiecesAndQuotesSqlTexts) {
    // A null QStringView piece adds nothing, and an empty list gives an empty text.
    EXPECT_EQ(JoinedText({u"SELECT ", QStringLiteral("a"), QStringView(), u" FROM t"}), "SELECT a FROM t");
    EXPECT_EQ(JoinedText({}), "");
    struct Case { const char* text; const char* literal; };
    // Each quote inside the text is doubled and the whole text is wrapped in quotes, appended
    // after what sql already holds. So "''" becomes six quotes and "O'Brien" becomes 'O''Brien'.
    for (const Case& c : {Case{"", "''"}, Case{"abc", "'abc'"}, Case{"O'Brien", "'O''Brien'"}, Case{"''", "''''''"},
                          Case{"'a'", "'''a'''"}, Case{"ñandú", "'ñandú'"}}) {
        QString sql = QStringLiteral("x =");
        AppendSqlTextLiteral(sql, QString::fromUtf8(c.text));
        EXPECT_EQ(sql, QStringLiteral("x =") + QString::fromUtf8(c.literal)) << c.text;
    }
}

TEST(Text, LeftRightMid) {
    struct Case { const char* name; QString got; const char* expected; };
    const Case kCases[] = {
        {"Left longer than text", Left("abc", 5), "abc"},
        {"Left", Left("abc", 2), "ab"},
        {"Right", Right("abc", 2), "bc"},
        {"Mid with length", Mid("abcdef", 2, 3), "bcd"},
        {"Mid to the end", Mid("abcdef", 4), "def"},
        {"Mid past the end", Mid("abc", 5), ""},
        {"Mid length past the end", Mid("abc", 2, 10), "bc"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
    }
    // Mid's start is one-based, so 0 is an invalid call, as is a negative length for Left. Starts
    // and lengths past the end only shorten the result.
    EXPECT_EQ(ErrorOf([] { Mid("abc", 0); }), kErrInvalidCall);
    EXPECT_EQ(ErrorOf([] { Left("abc", -1); }), kErrInvalidCall);
}

}  // namespace
}  // namespace qz
