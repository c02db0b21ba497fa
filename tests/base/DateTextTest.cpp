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
        EXPECT_EQ(parsed.value_or(QDate()), c.expected);
    }
}

TEST(DateText, FormatsDayFirst) {
    EXPECT_EQ(FormatDmy(QDate(2024, 2, 1)), "01/02/2024");
    EXPECT_EQ(FormatStamp(QDateTime(QDate(2024, 2, 1), QTime(9, 5))), "01/02/24 09:05");
    EXPECT_EQ(FormatStamp(QDateTime(QDate(2024, 2, 1), QTime(21, 5))), "01/02/24 21:05");
}

}  // namespace
}  // namespace qz
