#include "base/Text.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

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
    EXPECT_EQ(ErrorOf([] { InStrText(0, "abc", "a"); }), kErrInvalidCall);
}

TEST(Text, CompareTextIgnoresCase) {
    struct Case { const char* a; const char* b; int expected; };
    const Case kCases[] = {{"abc", "ABC", 0}, {"a", "b", -1}, {"B", "a", 1}, {"Ñandú", "ñANDÚ", 0}, {"", "", 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(CompareText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected);
        EXPECT_EQ(EqualsText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected == 0);
    }
}

TEST(Text, TrimsRemoveBlanksOnly) {
    EXPECT_EQ(VbTrim("  a b  "), "a b");
    EXPECT_EQ(VbLTrim("  a "), "a ");
    EXPECT_EQ(VbRTrim("  a "), "  a");
    EXPECT_EQ(VbTrim("\ta\r\n"), "\ta\r\n");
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
    EXPECT_EQ(ErrorOf([] { Mid("abc", 0); }), kErrInvalidCall);
    EXPECT_EQ(ErrorOf([] { Left("abc", -1); }), kErrInvalidCall);
}

}  // namespace
}  // namespace qz
