/*
 * Checks that dates typed as day/month/year in SQL Server statements become ISO texts for SQLite
 * only where they do not meet a column known to hold text. The first test drives TranslateToSqlite
 * with a fixed column lookup and compares whole statements. The second goes through the ADO layer
 * on a test database, where column kinds come from the tables' own definitions, and reads the
 * stored values back.
 */
#include "AdoTestDatabase.h"

#include "outside/data/dialect/SqliteDialect.h"
#include "tests/outside/QtPrinters.h"

#include <gtest/gtest.h>

namespace qz::sql {
namespace {

// TA_CONFIGURACION keeps settings as texts; MV_ASIENTOS.Fecha is a date.
ColumnHolds FakeColumns(const QString& table, const QString& column) {
    // Table and column are upper-cased into one key, so "Ta_Configuracion" and "valor" both find
    // TA_CONFIGURACION.VALOR.
    const QString key = table.toUpper() + '.' + column.toUpper();
    if (key == "TA_CONFIGURACION.VALOR" || key == "TA_CONFIGURACION.CLAVE" || key == "MV_ASIENTOS.DETALLE")
        return ColumnHolds::Other;
    if (key == "TA_CONFIGURACION.FECHAALTA" || key == "MV_ASIENTOS.FECHA") return ColumnHolds::Dates;
    // Any other column is Unknown; the cases show that a literal beside an unknown column, such as
    // Otra or NoSe, is still converted.
    return ColumnHolds::Unknown;
}

struct Case {
    const char* name;
    const char* sqlServer;
    const char* sqlite;
};

// Each case holds a SQL Server statement and the exact SQLite text expected. Besides the dates,
// the translation turns brackets into double quotes, drops the N prefix and with(nolock), and
// rewrites DATEADD and CONVERT. A literal compared with a text column through an alias, as with
// c.VALOR and k.VALOR, keeps its form, while x.VALOR, with no table named x, converts.
const Case kCases[] = {
    {"INSERT: text column keeps the text, date column gets ISO",
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, FechaAlta, Otra) VALUES ('01/02/2020', '01/06/2019', '01/06/2019', "
     "'01/06/2019')",
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, FechaAlta, Otra) VALUES ('01/02/2020', '01/06/2019', '2019-06-01', "
     "'2019-06-01')"},
    {"INSERT of several rows, bracketed names",
     "INSERT INTO [dbo].[TA_CONFIGURACION] ([VALOR],[FECHAALTA]) VALUES ('01/06/2019','01/06/2019'), (N'2/6/2019','2/6/2019')",
     "INSERT INTO \"TA_CONFIGURACION\" (\"VALOR\",\"FECHAALTA\") VALUES ('01/06/2019','2019-06-01'), ('2/6/2019','2019-06-02')"},
    {"UPDATE ... SET",
     "UPDATE TA_CONFIGURACION SET VALOR = '01/06/2019', FechaAlta = '01/06/2019' WHERE CLAVE = 'FECHAOPERDESDE'",
     "UPDATE TA_CONFIGURACION SET VALOR = '01/06/2019', FechaAlta = '2019-06-01' WHERE CLAVE = 'FECHAOPERDESDE'"},
    {"comparisons through an alias, either side",
     "SELECT * FROM TA_CONFIGURACION c with(nolock) WHERE c.VALOR = '01/06/2019' OR '01/06/2019' <> c.[VALOR] OR "
     "c.FECHAALTA >= '01/06/2019'",
     "SELECT * FROM TA_CONFIGURACION c WHERE c.VALOR = '01/06/2019' OR '01/06/2019' <> c.\"VALOR\" OR "
     "c.FECHAALTA >= '2019-06-01'"},
    {"BETWEEN, and a join's ON",
     "SELECT * FROM MV_ASIENTOS a INNER JOIN TA_CONFIGURACION AS k ON k.VALOR = '01/06/2019' WHERE a.Fecha BETWEEN "
     "'01/06/2019' AND '30/06/2019' AND Detalle NOT BETWEEN '01/06/2019' AND '30/06/2019'",
     "SELECT * FROM MV_ASIENTOS a INNER JOIN TA_CONFIGURACION AS k ON k.VALOR = '01/06/2019' WHERE a.Fecha BETWEEN "
     "'2019-06-01' AND '2019-06-30' AND Detalle NOT BETWEEN '01/06/2019' AND '30/06/2019'"},
    {"date functions, select lists and unknown columns keep converting",
     "SELECT '01/06/2019', DATEADD(day, 1, '01/06/2019') FROM TA_CONFIGURACION WHERE VALOR = CONVERT(varchar, "
     "CONVERT(datetime, '01/06/2019'), 103) AND NoSe = '01/06/2019' AND x.VALOR = '01/06/2019'",
     "SELECT '2019-06-01', strftime(CASE WHEN time('2019-06-01', printf('%+d days', 1)) = '00:00:00' THEN "
     "'%Y-%m-%d' ELSE '%Y-%m-%d %H:%M:%S' END, '2019-06-01', printf('%+d days', 1)) FROM TA_CONFIGURACION WHERE "
     "VALOR = strftime('%d/%m/%Y', ('2019-06-01')) AND NoSe = '2019-06-01' AND x.VALOR = '2019-06-01'"},
};

TEST(DateLiterals, ConvertOnlyWhereTheyMeetNoTextColumn) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateToSqlite(QString::fromUtf8(c.sqlServer), FakeColumns), QString::fromUtf8(c.sqlite));
    }
}

}  // namespace
}  // namespace qz::sql

namespace qz::ado {
namespace {

// Runs a query and gives its first field as a long, for the COUNT(*) checks.
long countOf(Connection& cn, const QString& query) { return CLng(cn.Execute(query)->Fields(0).Value()); }

// The stored texts, as they are: 'x' || keeps the layer from reading a date.
QString storedTexts(Connection& cn, const QString& query) {
    auto rs = cn.Execute(query);
    // The two fields are joined with " | " so that one comparison checks both.
    return CStr(rs->Fields(0).Value()) + " | " + CStr(rs->Fields(1).Value());
}

// The engine tells text columns from date columns by the tables' definitions.
TEST(DateLiterals, TextColumnsKeepDayMonthYearTextsThroughTheLayer) {
    test::AdoTestDatabase db;
    auto cn = db.open();
    // Nota and Fecha get the same day/month/year literal, but only Fecha is stored as 2019-06-01.
    cn->Execute(QStringLiteral("INSERT INTO MV_MOVS (Id, IdCajas, Fecha, Nota) VALUES (1, '   1', '01/06/2019', "
                               "'01/06/2019')"));
    const QString stored = QStringLiteral("SELECT 'x' || Nota, 'x' || Fecha FROM MV_MOVS WHERE Id = 1");
    EXPECT_EQ(storedTexts(*cn, stored), "x01/06/2019 | x2019-06-01");

    cn->Execute(QStringLiteral("UPDATE MV_MOVS SET Nota = '02/07/2020', Fecha = '02/07/2020' WHERE Id = 1"));
    EXPECT_EQ(storedTexts(*cn, stored), "x02/07/2020 | x2020-07-02");

    // Comparisons follow the same rule. Nota matches the literal as text, while the Fecha literal
    // and the BETWEEN bounds are converted, so the 2020-07-02 row counts once and nothing is
    // greater than it.
    EXPECT_EQ(countOf(*cn, "SELECT COUNT(*) FROM MV_MOVS m WHERE m.Nota = '02/07/2020'"), 1);
    EXPECT_EQ(countOf(*cn, "SELECT COUNT(*) FROM MV_MOVS m WHERE m.Fecha = '02/07/2020'"), 1);
    EXPECT_EQ(countOf(*cn, "SELECT COUNT(*) FROM MV_MOVS WHERE Fecha BETWEEN '01/07/2020' AND '31/07/2020'"), 1);
    EXPECT_EQ(countOf(*cn, "SELECT COUNT(*) FROM MV_MOVS WHERE Fecha > '02/07/2020'"), 0);

    // A table made again with other types is read again.
    cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto) VALUES ('01/06/2019')"));
    // DROP and CREATE run in one Execute. After it, Texto is a datetime column and the insert that
    // follows converts its literal. The count of 1 shows that the earlier row went with the
    // dropped table.
    cn->Execute(QStringLiteral("DROP TABLE NOTAS CREATE TABLE NOTAS (Texto datetime NULL, Orden int NULL)"));
    cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto) VALUES ('01/06/2019')"));
    EXPECT_EQ(storedTexts(*cn, "SELECT 'x' || Texto, COUNT(*) FROM NOTAS"), "x2019-06-01 | 1");
}

}  // namespace
}  // namespace qz::ado
