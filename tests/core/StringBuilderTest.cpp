/*
 * Drives cStringBuilder through table-driven cases that check its chunked growth, its refusal of
 * bad arguments and its search. Each growth case starts from a fresh builder, runs one lambda,
 * then compares Length, Capacity and toString. Each refusal case expects a VbError with a given
 * number and a builder left as it was. The find cases all search one builder whose spare room
 * still holds stale text after its content was shortened.
 */
#include "base/VbError.h"
#include "core/json/cStringBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace qz {
namespace {

// Builds a string of length copies of one Latin-1 character, for rows where size matters more than
// content; text(8192), for example, fills one default chunk exactly.
QString text(int length, char c = 'x') { return QString(length, QLatin1Char(c)); }

// One growth scenario: act runs on a new builder, and length, capacity and content are what
// Length, Capacity and toString must report afterwards.
struct GrowthCase {
    const char* name;
    std::function<void(cStringBuilder&)> act;
    int length;
    int capacity;
    QString content;
};

// Capacities in these rows are whole multiples of the chunk. With the default 8192, an append of
// 10000 needs two chunks, so 16384; 8000 plus 500 also crosses into 16384; TheString of 17000
// needs three chunks, 24576. At chunk 4, ten characters give 12. An empty TheString and Clear drop
// capacity to 0, while Remove keeps it, and HeapMinimize after shrinking 20000 to 100 comes back
// to 8192, not 100.
const GrowthCase kGrowthCases[] = {
    {"a new builder", [](cStringBuilder&) {}, 0, 0, QString()},
    {"a short append takes one chunk", [](cStringBuilder& b) { b.Append(QStringLiteral("abc")); }, 3, 8192,
     QStringLiteral("abc")},
    {"a long append takes whole chunks at once", [](cStringBuilder& b) { b.Append(text(10000)); }, 10000, 16384,
     text(10000)},
    {"an append filling the chunk exactly", [](cStringBuilder& b) { b.Append(text(8192)); }, 8192, 8192, text(8192)},
    {"appends crossing a chunk", [](cStringBuilder& b) { b.Append(text(8000)); b.AppendByVal(text(500)); }, 8500,
     16384, text(8500)},
    {"append with a line end", [](cStringBuilder& b) { b.AppendNL(QStringLiteral("x")); }, 3, 8192,
     QStringLiteral("x\r\n")},
    {"insert in the middle", [](cStringBuilder& b) { b.Append(QStringLiteral("ade")); b.Insert(1, QStringLiteral("bc")); },
     5, 8192, QStringLiteral("abcde")},
    {"insert at the start", [](cStringBuilder& b) { b.Append(QStringLiteral("bc")); b.InsertByVal(0, QStringLiteral("a")); },
     3, 8192, QStringLiteral("abc")},
    {"insert at the length appends", [](cStringBuilder& b) { b.Append(QStringLiteral("ab")); b.Insert(2, QStringLiteral("c")); },
     3, 8192, QStringLiteral("abc")},
    {"insert growing the buffer", [](cStringBuilder& b) { b.Append(text(8190, 'a')); b.Insert(1, QStringLiteral("bcd")); },
     8193, 16384, QStringLiteral("abcd") + text(8189, 'a')},
    {"remove everything keeps the capacity", [](cStringBuilder& b) { b.Append(QStringLiteral("abc")); b.Remove(0, 3); },
     0, 8192, QString()},
    {"remove from the middle", [](cStringBuilder& b) { b.Append(QStringLiteral("abcdef")); b.Remove(1, 2); }, 4, 8192,
     QStringLiteral("adef")},
    {"remove nothing", [](cStringBuilder& b) { b.Append(QStringLiteral("ab")); b.Remove(2, 0); }, 2, 8192,
     QStringLiteral("ab")},
    {"heap minimize leaves one chunk of spare room",
     [](cStringBuilder& b) { b.Append(text(20000)); b.Remove(100, 19900); b.HeapMinimize(); }, 100, 8192, text(100)},
    {"heap minimize with little spare room changes nothing",
     [](cStringBuilder& b) { b.Append(text(100)); b.HeapMinimize(); }, 100, 8192, text(100)},
    {"an empty TheString gives the buffer back",
     [](cStringBuilder& b) { b.Append(QStringLiteral("abc")); b.TheString(QString()); }, 0, 0, QString()},
    {"a short TheString keeps the capacity",
     [](cStringBuilder& b) { b.Append(text(10000)); b.TheString(QStringLiteral("abc")); }, 3, 16384,
     QStringLiteral("abc")},
    {"a long TheString grows by chunks", [](cStringBuilder& b) { b.TheString(text(17000)); }, 17000, 24576,
     text(17000)},
    {"clear", [](cStringBuilder& b) { b.Append(QStringLiteral("abc")); b.Clear(); }, 0, 0, QString()},
    {"a smaller chunk", [](cStringBuilder& b) { b.ChunkSize(4); b.Append(QStringLiteral("abcdefghij")); }, 10, 12,
     QStringLiteral("abcdefghij")},
};

// A fresh builder per row keeps the rows independent, and SCOPED_TRACE names the failing row in
// the report.
TEST(StringBuilder, GrowsByWholeChunks) {
    for (const auto& c : kGrowthCases) {
        SCOPED_TRACE(c.name);
        cStringBuilder builder;
        c.act(builder);
        EXPECT_EQ(builder.Length(), c.length);
        EXPECT_EQ(builder.Capacity(), c.capacity);
        EXPECT_EQ(builder.toString(), c.content);
    }
}

// 8192 is the chunk unit behind every default capacity in the growth table.
TEST(StringBuilder, StartsWithTheDefaultChunk) { EXPECT_EQ(cStringBuilder().ChunkSize(), 8192); }

// error is the VbError number that act must throw.
struct RefusalCase {
    const char* name;
    std::function<void(cStringBuilder&)> act;
    int error;
};

// Every row runs on a builder holding "abc", so positions 0 to 3 are valid. Inserting at 4, or
// removing 2 characters from position 2, runs past the length and gets error 9. A non-positive
// chunk size, or a comparison code of 2 (outside the 0 and 1 used by the find rows), gets error 5.
const RefusalCase kRefusalCases[] = {
    {"insert before the start", [](cStringBuilder& b) { b.Insert(-1, QStringLiteral("x")); }, 9},
    {"insert past the length", [](cStringBuilder& b) { b.Insert(4, QStringLiteral("x")); }, 9},
    {"remove from before the start", [](cStringBuilder& b) { b.Remove(-1, 1); }, 9},
    {"remove a negative count", [](cStringBuilder& b) { b.Remove(1, -1); }, 9},
    {"remove past the end", [](cStringBuilder& b) { b.Remove(2, 2); }, 9},
    {"a chunk of zero", [](cStringBuilder& b) { b.ChunkSize(0); }, 5},
    {"a negative chunk", [](cStringBuilder& b) { b.ChunkSize(-8); }, 5},
    {"an unknown comparison", [](cStringBuilder& b) { b.Find(QStringLiteral("a"), 1, 2); }, 5},
};

// Reaching ADD_FAILURE means act returned without throwing. The checks after the try run either
// way and show that a refusal leaves content, capacity and chunk size untouched.
TEST(StringBuilder, RefusesBadArgumentsAndChangesNothing) {
    for (const auto& c : kRefusalCases) {
        SCOPED_TRACE(c.name);
        cStringBuilder builder;
        builder.Append(QStringLiteral("abc"));
        try {
            c.act(builder);
            ADD_FAILURE() << "no error";
        } catch (const VbError& error) {
            EXPECT_EQ(error.number, c.error);
        }
        EXPECT_EQ(builder.toString(), QStringLiteral("abc"));
        EXPECT_EQ(builder.Capacity(), 8192);
        EXPECT_EQ(builder.ChunkSize(), 8192);
    }
}

// start and expected are 1-based, and 0 means not found; compare 0 matches case exactly and 1
// ignores it.
struct FindCase {
    const char* name;
    const char* find;
    int start;
    int compare;
    int expected;
};

// Against "Hello World", the first "o" is at 5 and the next one from 6 is at 8, while "d" at 11 is
// the last character. "d " and a start of 12 both give 0, because the stale " and more" past the
// content must not be searched.
const FindCase kFindCases[] = {
    {"first occurrence", "o", 1, 0, 5},
    {"from a later start", "o", 6, 0, 8},
    {"a start of zero searches from the first", "Hello", 0, 0, 1},
    {"exact comparison minds case", "WORLD", 1, 0, 0},
    {"text comparison ignores case", "WORLD", 1, 1, 7},
    {"a match on the last character", "d", 1, 0, 11},
    {"nothing past the content", "d ", 1, 0, 0},
    {"a start past the content", "d", 12, 0, 0},
};

TEST(StringBuilder, FindsWithinTheContentOnly) {
    cStringBuilder builder;
    builder.Append(QStringLiteral("Hello World and more"));
    builder.TheString(QStringLiteral("Hello World"));  // leaves " and more" in the spare room
    for (const auto& c : kFindCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(builder.Find(QString::fromLatin1(c.find), c.start, c.compare), c.expected);
    }
}

}  // namespace
}  // namespace qz
