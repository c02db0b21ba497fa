#include "base/RecentTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace qz {
namespace {

// A text is known again only as the very object kept; an empty text, whose
// characters every empty text shares, never is.
TEST(RecentTexts, KnowsAgainOnlyTheTextKept) {
    RecentTexts<int, 2> recientes;
    const QString kept = QStringLiteral("SELECT 1");
    recientes.keep(kept, 7);
    ASSERT_NE(recientes.find(kept), nullptr);
    EXPECT_EQ(*recientes.find(QString(kept)), 7);  // a copy shares the characters
    EXPECT_EQ(recientes.find(QString::fromLatin1("SELECT 1")), nullptr);
    EXPECT_EQ(recientes.find(QString()), nullptr);
    EXPECT_EQ(recientes.find(QString::fromLatin1("")), nullptr);
    recientes.keep(QString::fromLatin1(""), 9);
    EXPECT_EQ(recientes.find(QStringLiteral("")), nullptr);
}

// A text over the caller's own characters (raw data, which the caller may
// change in place) is known by what its characters are when it is sent:
// never for what they were when it was kept.
TEST(RecentTexts, KnowsATextOverRawDataByItsCharacters) {
    RecentTexts<int, 2> recientes;
    std::u16string buffer = u"SELECT 1";
    const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()),
                                             static_cast<qsizetype>(buffer.size()));
    recientes.keep(raw, 7);
    ASSERT_NE(recientes.find(raw), nullptr);
    buffer.back() = u'2';
    EXPECT_EQ(recientes.find(raw), nullptr);
    EXPECT_EQ(recientes.find(QString(raw)), nullptr);
    EXPECT_EQ(*recientes.find(QStringLiteral("SELECT 1")), 7);  // the kept copy holds what was kept
    recientes.keep(raw, 8);
    buffer.back() = u'1';
    EXPECT_EQ(*recientes.find(raw), 7);
    EXPECT_EQ(*recientes.find(QStringLiteral("SELECT 2")), 8);
}

}  // namespace
}  // namespace qz
