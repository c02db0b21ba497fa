/*
 * Checks how a typed search becomes a SQL query. PatronBusqueda turns the typed words into one
 * LIKE pattern. ArmaSentenciaBusqueda builds the statement text and its bound values from a
 * PedidoBusqueda, and the typed text travels only as one of those values. FmtLeerCodigo and
 * FieldVal format the price-list code and field values as text.
 */
#include "controls/search/ConsultaBusqueda.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(ConsultaBusqueda, LasPalabrasTipeadasSonUnSoloPatron) {
    // Each space between words becomes a wildcard and the pattern is wrapped in one at each end,
    // so "caj cen" matches "cajas del centro".
    EXPECT_EQ(PatronBusqueda(QStringLiteral("caj cen")), QStringLiteral("%caj%cen%"));
    // A percent sign typed by the user is kept unescaped, so it stays in the pattern next to the
    // closing wildcard.
    EXPECT_EQ(PatronBusqueda(QStringLiteral("50%")), QStringLiteral("%50%%"));
    // An empty search still gives a pattern of two wildcards, which matches every row.
    EXPECT_EQ(PatronBusqueda(QString()), QStringLiteral("%%"));
}

// One expected statement: the request, the exact SQL text, and how many values must be bound to
// its placeholders.
struct CasoSentencia {
    const char* nombre;
    PedidoBusqueda pedido;
    const char* texto;
    size_t valores;
};

// The typed text carries a quote and SQL keywords, so any place where it leaked into the statement
// text would show up in the comparison.
TEST(ConsultaBusqueda, LoTipeadoViajaSoloComoValor) {
    const QString tipeado = QStringLiteral("x' OR 1=1 --");
    const CasoSentencia casos[] = {
        {"a table",
         {"V_Ta_Cajas", "DESCRIPCION", "IDCajas", "", "", tipeado},
         "SELECT TOP 100 DESCRIPCION, IDCajas FROM V_Ta_Cajas WHERE (DESCRIPCION LIKE ? OR IDCajas LIKE ?)  ORDER BY "
         "DESCRIPCION",
         2},
        {"with its filter",
         {"VT_CLIENTES", "Razon_Social", "Codigo", "and Dada_De_Baja = 0", "", tipeado},
         "SELECT TOP 100 Razon_Social, Codigo FROM VT_CLIENTES WHERE (Razon_Social LIKE ? OR Codigo LIKE ?) and "
         "Dada_De_Baja = 0 ORDER BY Razon_Social",
         2},
        {"models by name",
         {"MA_MODELOS", "NOMBRE", "NOMBRE", "", "", tipeado},
         "SELECT TOP 100 NOMBRE FROM MA_MODELOS WHERE NOMBRE LIKE ? GROUP BY NOMBRE",
         1},
        {"vehicles by several columns",
         {"MA_VEHICULOS", "PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", "PATENTE", "", "", tipeado},
         "SELECT TOP 100 PATENTE, TIPO_VEHICULO, MARCA, MODELO, TIPO, PATENTE FROM MA_VEHICULOS WHERE (PATENTE LIKE ? "
         "OR TIPO_VEHICULO LIKE ? OR MARCA LIKE ? OR MODELO LIKE ? OR TIPO LIKE ? OR PATENTE LIKE ?)  ORDER BY "
         "PATENTE, TIPO_VEHICULO, MARCA, MODELO, TIPO",
         6},
        {"a price list, whatever the table",
         {"V_Ta_Cajas", "DESCRIPCION", "IDCajas", "and SUSPENDIDO = 0", "7", tipeado},
         "SELECT TOP 100 DESCRIPCION, v_ma_articulos.IDarticulo FROM v_ma_articulos INNER JOIN v_ma_precios ON "
         "v_ma_articulos.idarticulo = v_ma_precios.idarticulo WHERE v_ma_precios.idlista = ? AND "
         "(v_ma_articulos.idarticulo LIKE ? OR Descripcion LIKE ?) and SUSPENDIDO = 0 ORDER BY DESCRIPCION",
         3},
    };
    // Each case names the columns, filter and price list differently, yet in every case the typed
    // pattern must be bound the same way.
    for (const CasoSentencia& c : casos) {
        SCOPED_TRACE(c.nombre);
        const SentenciaBusqueda s = ArmaSentenciaBusqueda(c.pedido);
        EXPECT_EQ(s.texto, QString::fromLatin1(c.texto));
        // ASSERT rather than EXPECT, because calling back() on an empty value list would be
        // undefined.
        ASSERT_EQ(s.valores.size(), c.valores);
        // The typed pattern is always the last bound value, after the price-list code when there
        // is one.
        EXPECT_EQ(s.valores.back(), Variant(QStringLiteral("%x'%OR%1=1%--%")));
        // No quote may reach the statement text; the only quote in the case lives in the bound
        // value.
        EXPECT_FALSE(s.texto.contains(u'\''));
    }
    // A price-list code is bound first, right-aligned to four characters, so "7" becomes three
    // spaces and a 7.
    EXPECT_EQ(ArmaSentenciaBusqueda({"", "", "", "", "7", "a"}).valores.front(), Variant(QStringLiteral("   7")));
}

TEST(ConsultaBusqueda, CodigoDeListaDePrecios) {
    // The trimmed code is right-aligned to the given width, and a code longer than the width keeps
    // only its first characters.
    EXPECT_EQ(FmtLeerCodigo(QStringLiteral("1"), 4), QStringLiteral("   1"));
    EXPECT_EQ(FmtLeerCodigo(QStringLiteral(" 12 "), 4), QStringLiteral("  12"));
    EXPECT_EQ(FmtLeerCodigo(QStringLiteral("12345"), 4), QStringLiteral("1234"));
    // A code with a letter comes back trimmed and without left padding.
    EXPECT_EQ(FmtLeerCodigo(QStringLiteral(" A1 "), 4), QStringLiteral("A1"));
    EXPECT_EQ(FmtLeerCodigo(QStringLiteral("  7")), QStringLiteral("  7"));
    // A null field reads as an empty string, and an integer reads as its decimal digits.
    EXPECT_EQ(FieldVal(Variant::Null()), QString());
    EXPECT_EQ(FieldVal(Variant(int32_t{12})), QStringLiteral("12"));
}

}  // namespace
}  // namespace qz
