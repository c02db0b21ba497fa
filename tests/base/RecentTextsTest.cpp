#include "base/RecentTexts.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qz
