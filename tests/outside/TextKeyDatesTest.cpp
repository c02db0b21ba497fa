/*
 * Checks how the SQL Server to SQLite translation treats a day/month/year literal compared with a
 * function of a column. FakeColumns tells the translator what each column holds. The first test
 * compares the translated text with the expected SQLite text. The second runs the same shapes of
 * query through the test database to show that a row keyed by that text is found.
 */
#include "AdoTestDatabase.h"

#include "outside/data/dialect/SqliteDialect.h"
#include "tests/outside/QtPrinters.h"

#include <gtest/gtest.h>

// A day/month/year literal compared with a text column stays text, also when
// the column is read through the text functions the key lookups wrap it in
// (LTRIM(RTRIM(col)) = '31/01/2024'); through a date column it becomes ISO.
namespace qz::sql {
namespace {

// Keyed by upper-cased TABLE.COLUMN, so 'Fecha' in a query matches MV_ASIENTOS.FECHA; any column
// not listed is Unknown.
ColumnHolds FakeColumns(const QString& table, const QString& column) {
    const QString key = table.toUpper() + '.' + column.toUpper();
    if (key == "TA_CONFIGURACION.VALOR" || key == "TA_CONFIGURACION.CLAVE") return ColumnHolds::Other;
    if (key == "MV_ASIENTOS.FECHA") return ColumnHolds::Dates;
    return ColumnHolds::Unknown;
}

struct Case {
    const char* name;
    const char* sqlServer;
    const char* sqlite;
};

TEST(TextKeyDates, TextFunctionsHandTheColumnOn) {
    // RIGHT(VALOR, 10) becomes substr starting at max(length - 10 + 1, 1): a 12-character value
    // starts at 3 and keeps its last ten, and a 5-character one starts at 1 and keeps all. In each
    // expected text the compared function gets COLLATE QZTEXT, and TOP 1 with with(nolock) becomes
    // LIMIT 1.
    const Case cases[] = {
        {"the trimmed key road",
         "SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE LTRIM(RTRIM(VALOR)) ='31/01/2024' ",
         "SELECT * FROM TA_CONFIGURACION  WHERE LTRIM(RTRIM(VALOR)) COLLATE QZTEXT ='31/01/2024' LIMIT 1"},
        {"cased and cut, either side",
         "SELECT * FROM TA_CONFIGURACION c WHERE UPPER(c.VALOR) = '31/01/2024' OR '31/01/2024' = LOWER(LTRIM(CLAVE)) "
         "OR SUBSTRING(VALOR, 1, 10) = '31/01/2024' OR LEFT(VALOR, 10) <> '31/01/2024' OR RIGHT(VALOR, 10) = "
         "'31/01/2024'",
         "SELECT * FROM TA_CONFIGURACION c WHERE UPPER(c.VALOR) COLLATE QZTEXT = '31/01/2024' OR '31/01/2024' = "
         "LOWER(LTRIM(CLAVE)) COLLATE QZTEXT OR substr(VALOR, 1, 10) COLLATE QZTEXT = '31/01/2024' OR "
         "substr(VALOR, 1, 10) COLLATE QZTEXT <> '31/01/2024' OR substr(VALOR, max(length(VALOR) - (10) + 1, 1)) "
         "COLLATE QZTEXT = '31/01/2024'"},
        {"a date column through the same functions still converts",
         "SELECT * FROM MV_ASIENTOS WHERE LTRIM(RTRIM(Fecha)) = '31/01/2024'",
         "SELECT * FROM MV_ASIENTOS WHERE LTRIM(RTRIM(Fecha)) COLLATE QZTEXT = '2024-01-31'"},
        {"a function of something else is no column", "SELECT * FROM TA_CONFIGURACION WHERE LTRIM('x') = '31/01/2024'",
         "SELECT * FROM TA_CONFIGURACION WHERE LTRIM('x') COLLATE QZTEXT = '2024-01-31'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateToSqlite(QString::fromUtf8(c.sqlServer), FakeColumns), QString::fromUtf8(c.sqlite));
    }
}

// The literal must reach SQLite unchanged: rewritten to '2024-01-31' it would not equal the stored
// text, and rs would be at EOF.
TEST(TextKeyDates, TheLayerFindsARowKeyedByADateText) {
    ado::test::AdoTestDatabase db;
    auto cn = db.open();
    cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('31/01/2024', 7)"));
    for (const char* query : {"SELECT Orden FROM NOTAS WHERE LTRIM(RTRIM(Texto)) = '31/01/2024'",
                              "SELECT Orden FROM NOTAS WHERE UPPER(Texto) = '31/01/2024'",
                              "SELECT Orden FROM NOTAS WHERE LEFT(Texto, 10) = '31/01/2024'"}) {
        SCOPED_TRACE(query);
        auto rs = cn->Execute(QString::fromUtf8(query));
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(CLng(rs->Fields(0).Value()), 7);
    }
}

}  // namespace
}  // namespace qz::sql
