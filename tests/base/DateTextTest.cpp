/*
 * Tests ParseDmy, which reads day-month-year text into an optional QDate, and the day-first
 * writers FormatDmy and FormatStamp. Parts may have one or two digits and must all use the same
 * separator: slashes, dashes or dots, with blanks allowed around. A two-digit year up to 29 lands
 * in the 2000s, and one from 30 lands in the 1900s. Anything else, impossible dates included,
 * gives nullopt.
 */
#include "base/DateText.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(DateText, ParsesDayFirst) {
    struct Case { const char* name; const char* text; QDate expected; };
    const Case kCases[] = {
        {"short parts", "1/2/2024", QDate(2024, 2, 1)},
        {"two-digit year in this century", "01/02/24", QDate(2024, 2, 1)},
        {"two-digit year 29 is 2029", "1/1/29", QDate(2029, 1, 1)},
        {"two-digit year 30 is 1930", "1/1/30", QDate(1930, 1, 1)},
        {"dashes", "31-12-2024", QDate(2024, 12, 31)},
        {"dots", "31.12.2024", QDate(2024, 12, 31)},
        {"blanks around", " 31/12/2024 ", QDate(2024, 12, 31)},
        {"leap day", "29/02/2024", QDate(2024, 2, 29)},
        {"no leap day", "29/02/2023", QDate()},
        {"month 13", "1/13/2024", QDate()},
        {"year first", "2024-12-31", QDate()},
        {"mixed separators", "1/2-2024", QDate()},
        {"trailing text", "1/2/2024x", QDate()},
        {"three-digit year", "1/2/202", QDate()},
        {"empty", "", QDate()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseDmy(QString::fromUtf8(c.text));
        // value_or(QDate()) turns nullopt into a null QDate, so accepted and rejected rows are
        // checked the same way.
        EXPECT_EQ(parsed.value_or(QDate()), c.expected);
    }
}

// The last text read is answered again: the same text asked twice, another
// text between, and one text object changed in place each read as written.
TEST(DateText, ATextReadAgainReadsAsItIsNow) {
    QString dia = QStringLiteral("01/02/2024");
    EXPECT_EQ(ParseDmy(dia).value_or(QDate()), QDate(2024, 2, 1));
    EXPECT_EQ(ParseDmy(dia).value_or(QDate()), QDate(2024, 2, 1));
    EXPECT_FALSE(ParseDmy(QStringLiteral("31/02/2024")).has_value());
    EXPECT_EQ(ParseDmy(dia).value_or(QDate()), QDate(2024, 2, 1));
    // Editing the string in place changes its contents but not the object, and the next read must
    // see day 03.
    dia[1] = u'3';
    EXPECT_EQ(ParseDmy(dia).value_or(QDate()), QDate(2024, 2, 3));
    dia[1] = u'0';
    // Day 00 is rejected, and asking again straight after must still reject it.
    EXPECT_FALSE(ParseDmy(dia).has_value());
    EXPECT_FALSE(ParseDmy(dia).has_value());
    EXPECT_FALSE(ParseDmy(QString()).has_value());
    EXPECT_EQ(ParseDmy(QStringLiteral(" 1-2-24 ")).value_or(QDate()), QDate(2024, 2, 1));
}

TEST(DateText, FormatsDayFirst) {
    EXPECT_EQ(FormatDmy(QDate(2024, 2, 1)), "01/02/2024");
    // FormatStamp writes a two-digit year and a 24-hour clock, so 21:05 stays 21 rather than 09.
    EXPECT_EQ(FormatStamp(QDateTime(QDate(2024, 2, 1), QTime(9, 5))), "01/02/24 09:05");
    EXPECT_EQ(FormatStamp(QDateTime(QDate(2024, 2, 1), QTime(21, 5))), "01/02/24 21:05");
}

}  // namespace
}  // namespace qz
