#include "AdoTestDatabase.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "tests/outside/QtPrinters.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

// The translation follows parentheses by recursion; thousands of levels once
// overflowed the stack. Past its limit a statement goes to the engine as
// written, and the engine refuses it with an error.
namespace qz::sql {
namespace {

QString Nested(int levels, const QString& inner) {
    return QString(levels, u'(') + inner + QString(levels, u')');
}

TEST(SqlNesting, PastTheLimitTheTextGoesToTheEngineAsWritten) {
    const QString deep = "SELECT " + Nested(30000, "ISNULL(a, 1)") + " FROM T with(nolock)";
    EXPECT_EQ(TranslateToSqlite(deep), deep);
    const QString limit = "SELECT " + Nested(kMaxSqlNesting - 1, "ISNULL(a, 1)") + " FROM T with(nolock)";
    EXPECT_EQ(TranslateToSqlite(limit), "SELECT " + Nested(kMaxSqlNesting - 1, "IFNULL(a, 1)") + " FROM T");
    EXPECT_EQ(TranslateBatch(deep + " " + limit).statements.size(), 2);
}

TEST(SqlNesting, TheEngineRefusesItWithAnErrorNotACrash) {
    ado::test::AdoTestDatabase db;
    auto cn = db.open();
    const QString deep = "SELECT COUNT(*) FROM TA_CAJAS WHERE IdCajas = " + Nested(30000, "'   1'");
    EXPECT_EQ(ErrorOf([&] { cn->Execute(deep); }), ado::kErrCommandText);
    EXPECT_EQ(cn->Errors().Count(), 1);
    EXPECT_EQ(ado::test::AdoTestDatabase::count(*cn, QStringLiteral("TA_CAJAS")), 2);
}

}  // namespace
}  // namespace qz::sql
