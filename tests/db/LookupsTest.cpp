/*
 * Runs the lookup helpers of the global database object against a real table set up through
 * DbTest. They cover key searches with and without trimming, single-column reads, maximum and
 * minimum searches and schema checks. The fixture stores one code with leading blanks, one holding
 * an apostrophe, and one row whose letter is NULL. Each test then counts the scripted dialogs to
 * tell which failures raise the error box and which pass quietly.
 */
#include "DbFixture.h"

#include "base/StepRunner.h"
#include "outside/data/ado/Recordset.h"

namespace qz {
namespace {

class Lookups : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        gDB().gEsAdmin = true;
        Run(QStringLiteral("CREATE TABLE ta_comprobantes (Codigo varchar(4) NOT NULL PRIMARY KEY, "
                           "Descripcion varchar(30) NULL, Letra varchar(1) NULL)"));
        // The code holds three leading blanks, so only lookups that trim both sides find it by
        // "1".
        Run(QStringLiteral("INSERT INTO ta_comprobantes VALUES ('   1', ' Recibo ', NULL)"));
        Run(QStringLiteral("INSERT INTO ta_comprobantes VALUES ('O''B', 'Apostrofo', 'A')"));
    }
};

TEST_F(Lookups, TrimmedKeysFindACodeStoredWithLeadingBlanks) {
    EXPECT_TRUE(gDB().ExisteEnTabla("ta_comprobantes", "1"));
    // The ST variant compares the stored code as it is, so the padded code does not match "1".
    EXPECT_FALSE(gDB().ExisteEnTablaST("ta_comprobantes", "1"));
    EXPECT_TRUE(gDB().ExisteEnTabla("ta_comprobantes", "O'B"));
    EXPECT_FALSE(gDB().ExisteEnTabla("ta_comprobantes", "9"));
    // With an empty key the condition alone selects the row, here the one whose letter is A.
    EXPECT_TRUE(gDB().ExisteEnTabla("ta_comprobantes", "", "Codigo", {}, Variant(int32_t{8}), "Letra = 'A'"));
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(Lookups, ACallersRecordsetComesBackOnTheRow) {
    const auto rs = std::make_shared<ado::Recordset>();
    // A recordset passed in is left open on the found row; the caller reads it and then closes it
    // through CierraRecordset.
    ASSERT_TRUE(gDB().ExisteEnTabla("ta_comprobantes", "1", "Codigo", rs));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Descripcion")).Value()), QStringLiteral(" Recibo "));
    gDB().CierraRecordset(rs);
}

TEST_F(Lookups, DatosTablaReadsOneColumnAsText) {
    // The key is trimmed before comparing, but the column value comes back with its blanks.
    EXPECT_EQ(gDB().DatosTabla("ta_comprobantes", " 1", "Descripcion"), Variant(" Recibo "));
    // A NULL column and a row that is not found both read as empty text.
    EXPECT_EQ(gDB().DatosTabla("ta_comprobantes", "1", "Letra"), Variant(""));
    EXPECT_EQ(gDB().DatosTabla("ta_comprobantes", "9", "Letra"), Variant(""));
    Variant code("'");
    EXPECT_EQ(gDB().DatosTabla("ta_comprobantes", "O'B", "Letra", "Codigo", code), Variant("A"));
    // The type passed by reference comes back as the text type code, replacing the apostrophe
    // given.
    EXPECT_EQ(code, Variant(int32_t{8}));
    // With the last two flags set, a missing table reads as empty text and, as the count below
    // shows, raises no box.
    EXPECT_EQ(gDB().DatosTabla("no_existe", "1", "Letra", "Codigo", Variant(int32_t{8}), {}, true, true), Variant(""));
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(Lookups, OtherErrorsShowTheOwnBox) {
    // Two aborts are queued, one for each failing call: the missing table and then the missing
    // column.
    dialogs.answer(vbAbort).answer(vbAbort);
    EXPECT_FALSE(gDB().ExisteEnTabla("no_existe", "1"));
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(dialogs.shown()[0].buttons, vbCritical | vbAbortRetryIgnore);
    gDB().DatosTabla("ta_comprobantes", "1", "NoHayColumna");
    EXPECT_EQ(dialogs.count(), 2);
}

TEST_F(Lookups, ExtremesOfAColumn) {
    Run(QStringLiteral("CREATE TABLE numeros (n int NULL)"));
    // An empty table's maximum is 0, returned as a double.
    EXPECT_EQ(gDB().BuscaMaximo("numeros", "n"), Variant(0.0));
    Run(QStringLiteral("INSERT INTO numeros VALUES (3)"));
    Run(QStringLiteral("INSERT INTO numeros VALUES (7)"));
    EXPECT_EQ(gDB().BuscaMaximo("numeros", "n"), Variant(7.0));
    EXPECT_EQ(gDB().BuscaMinimo("numeros", "n"), Variant(3.0));
    // The condition n < 7 leaves only the row holding 3, so that is the last code.
    EXPECT_EQ(gDB().BuscaUltimoCodigo("numeros", "n", Variant(int32_t{8}), "n < 7"), Variant(3.0));
}

TEST_F(Lookups, TheHighestArticleCodeSkipsCodesBeginningWithZero) {
    Run(QStringLiteral("CREATE TABLE V_MA_ARTICULOS (idarticulo varchar(10) NULL, codigo varchar(10) NULL)"));
    Run(QStringLiteral("INSERT INTO V_MA_ARTICULOS VALUES ('0500', '0500')"));
    Run(QStringLiteral("INSERT INTO V_MA_ARTICULOS VALUES ('0100', '0100')"));
    Variant condition(QStringLiteral("1=1"));
    // For V_MA_ARTICULOS the caller's condition is extended in place with a test that drops codes
    // whose first non-blank character is 0. Both stored codes begin with 0, so the maximum is 0.
    EXPECT_EQ(gDB().BuscaMaximo("V_MA_ARTICULOS", "idarticulo", {}, &condition), Variant(0.0));
    EXPECT_EQ(condition, Variant(QStringLiteral("1=1 and substring(ltrim(idarticulo),1,1)<>'0'")));

    Run(QStringLiteral("INSERT INTO V_MA_ARTICULOS VALUES ('77', '0300')"));
    // The table name is matched in any case, so the zero filter still applies and 77 is the
    // highest remaining code.
    EXPECT_EQ(gDB().BuscaMaximo("v_ma_articulos", "idarticulo"), Variant(77.0));
    // Another column's maximum may still begin with "0": the condition is extended once, not for ever.
    EXPECT_EQ(gDB().BuscaMaximo("V_MA_ARTICULOS", "codigo"), Variant(300.0));
}

TEST_F(Lookups, SchemaChecksAndAMissingColumn) {
    // The table name is trimmed and its case ignored.
    EXPECT_TRUE(gDB().ExisteTablaDB(" TA_COMPROBANTES "));
    EXPECT_FALSE(gDB().ExisteTablaDB("no_existe"));
    EXPECT_TRUE(gDB().ExisteCampoDB("ta_comprobantes", "letra"));
    EXPECT_FALSE(gDB().ExisteCampoDB("ta_comprobantes", "Importe"));
    // A missing column is added with the given type and true is returned; a missing table also
    // returns true without a box.
    EXPECT_TRUE(gDB().VerCampoDB("ta_comprobantes", "Importe", true, "money", true));
    EXPECT_TRUE(gDB().ExisteCampoDB("ta_comprobantes", "Importe"));
    EXPECT_TRUE(gDB().VerCampoDB("no_existe", "x", true, "int"));
    EXPECT_EQ(dialogs.count(), 0);
}

}  // namespace
}  // namespace qz
