#include "tests/outside/QtPrinters.h"

#include "lookup/SentenciaConsulta.h"

#include <gtest/gtest.h>

#include <map>

namespace qz {
namespace {

// Sends the record through its byte form so each field carries the padding it has when read from
// the file. The V_TA_Tareas case relies on this.
RegMascaraConsulta Mascara(const char* tabla, const char* campos, const char* condicion = "") {
    RegMascaraConsulta r;
    r.TituloMascara = QStringLiteral("TITULO");
    r.TablaMascara = QString::fromUtf8(tabla);
    r.CamposMascara = QString::fromUtf8(campos);
    r.CondicionMascara = QString::fromUtf8(condicion);
    // As read back from the file: every field padded to its width.
    return RegMascaraConsulta::desdeBytes(r.bytes());
}

// The records the mask file holds in these cases, by table (case ignored, as the reader compares).
const std::map<QString, RegMascaraConsulta>& Mascaras() {
    // Built once. V_TA_TAREAS stores its table name with trailing spaces, and BLANCA has no
    // columns at all.
    static const std::map<QString, RegMascaraConsulta> m{
        {"V_MA_ARTICULOS", Mascara("V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|")},
        {"VT_CLIENTES", Mascara("VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|")},
        {"VT_PROVEEDORES", Mascara("VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", "Dada_De_Baja = 1")},
        {"MA_CONTACTOS", Mascara("MA_CONTACTOS", "|Nombre_y_Apellido|")},
        {"V_TA_TAREAS", Mascara("V_TA_Tareas  ", "|Descripcion|IdTarea|")},
        {"BLANCA", Mascara("BLANCA", "")},
        {"PELIGROSA", Mascara("PELIGROSA", "|Descripcion|Codigo|", "1=1; DELETE FROM MA_CUENTAS")},
        {"COMENTADA", Mascara("COMENTADA", "|Descripcion|Codigo|", "Codigo = 1 -- resto")},
        {"ABIERTA", Mascara("ABIERTA", "|Descripcion|Codigo|", "Codigo = 1 /* resto */")},
        {"COLUMNA_MALA", Mascara("COLUMNA_MALA", "|Descripcion|Codigo FROM MA_CUENTAS|")},
        {"COLUMNA_VACIA", Mascara("COLUMNA_VACIA", "||Descripcion|")},
        {"NOMBRES", Mascara("NOMBRES", "|[NUMERO ASIENTO]|dbo.Cuentas.Codigo|Año|")},
    };
    return m;
}

// Column lists returned by the probe stub, looked up with exact case, so v_mv_mutuales must be
// asked for in lower case.
const std::map<QString, QStringList>& Campos() {
    static const std::map<QString, QStringList> c{
        {"MA_PRECIOS", {"ID", "CODIGO", "DESCRIPCION", "PRECIO"}},
        {"MA_GENTE", {"ID", "CODIGO", "NOMBRE"}},
        {"v_mv_mutuales", {"ID", "CODIGO", "NOMBRE"}},
        {"SOLO_SELLOS", {"ID", "FECHAHORA_MODIFICACION", "FECHAHORA_GRABACION"}},
        {"PELIGROSA", {"Codigo", "Descripcion"}},
        {"COMENTADA", {"Codigo", "Descripcion"}},
        {"ABIERTA", {"Codigo", "Descripcion"}},
        {"COLUMNA_MALA", {"Codigo", "Descripcion"}},
        {"COLUMNA_VACIA", {"Codigo", "Descripcion"}},
    };
    return c;
}

FuentesConsulta Fuentes() {
    FuentesConsulta f;
    // An unknown table yields an empty MascaraLeida, with no record and no reason, unlike the
    // damaged-file stub further down.
    f.mascara = [](const QString& tabla) {
        for (const auto& [nombre, registro] : Mascaras())
            if (nombre.compare(tabla, Qt::CaseInsensitive) == 0) return MascaraLeida{registro, {}};
        return MascaraLeida{};
    };
    f.campos = [](const QString& tabla) {
        const auto it = Campos().find(tabla);
        // Tables the probe does not know get an empty list.
        return it == Campos().end() ? QStringList() : it->second;
    };
    return f;
}

// One request and the result it must produce. sql holds either a whole statement or a bare table
// name, and topConsArt is the setting's raw text.
struct Caso {
    const char* nombre;
    const char* sql;
    const char* campoBusqueda;
    const char* where;
    const char* opcional;
    const char* topConsArt;
    bool mascaras;
    const char* esperada;
    const char* campoBusquedaDevuelto;
    const char* whereDevuelto;
    OrigenSentencia origen;
};

// Reading the cases: caller statements pass through, with any condition wrapped and put after
// WHERE, and v_ma_articulos read as VT_MA_ARTICULOS. Mask statements take TOP from TopConsArt,
// falling back to 1000, and add with(nolock). They default to SUSPENDIDO = 0 for articles and
// Dada_De_Baja = 0 for customers unless the caller gives a condition. One-column or blank masks
// without a search column are refused with no statement.
const Caso kCasos[] = {
    {"caller statement as given", "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", "", "", "", "50", true,
     "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", "", "", OrigenSentencia::Llamador},
    {"caller statement plus bracketed condition after WHERE", "SELECT CODIGO FROM MA_CUENTAS", "", "TITULO = 0", "",
     "", true, "SELECT CODIGO FROM MA_CUENTAS WHERE  (TITULO = 0) ", "", " WHERE  (TITULO = 0) ",
     OrigenSentencia::Llamador},
    {"caller condition already bracketed", "SELECT CODIGO FROM MA_CUENTAS", "", "(TITULO = 0)", "", "", true,
     "SELECT CODIGO FROM MA_CUENTAS WHERE (TITULO = 0)", "", " WHERE (TITULO = 0)", OrigenSentencia::Llamador},
    {"caller statement over the article view reads the article table", "select * from v_ma_articulos", "", "", "", "",
     true, "select * from VT_MA_ARTICULOS", "", "", OrigenSentencia::Llamador},
    {"default article mask looked up in lower case", "v_ma_articulos", "", "", "", "1000", true,
     "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
     "DESCRIPCION",
     "DESCRIPCION", "", OrigenSentencia::Mascara},
    {"TopConsArt blank", "V_MA_ARTICULOS", "", "", "", " ", true,
     "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
     "DESCRIPCION",
     "DESCRIPCION", "", OrigenSentencia::Mascara},
    {"TopConsArt abc", "V_MA_ARTICULOS", "", "", "", "abc", true,
     "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
     "DESCRIPCION",
     "DESCRIPCION", "", OrigenSentencia::Mascara},
    {"TopConsArt 50", "V_MA_ARTICULOS", "", "", "", "50", true,
     "SELECT TOP 50 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
     "DESCRIPCION",
     "DESCRIPCION", "", OrigenSentencia::Mascara},
    {"TopConsArt negative", "V_MA_ARTICULOS", "", "", "", "-5", true,
     "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
     "DESCRIPCION",
     "DESCRIPCION", "", OrigenSentencia::Mascara},
    {"caller's search column orders the mask", "VT_PROVEEDORES", "CODIGO", "", "", "", true,
     "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE Dada_De_Baja = 1 ORDER BY CODIGO",
     "CODIGO", "", OrigenSentencia::Mascara},
    {"customers without condition hide the closed ones", "VT_CLIENTES", "", "", "", "", true,
     "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY "
     "RAZON_SOCIAL",
     "RAZON_SOCIAL", "", OrigenSentencia::Mascara},
    {"customers with the caller's condition", "VT_CLIENTES", "", "Codigo_sucursal = '   1'", "", "", true,
     "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE  (Codigo_sucursal = '   1')  "
     "ORDER BY RAZON_SOCIAL",
     "RAZON_SOCIAL", " (Codigo_sucursal = '   1') ", OrigenSentencia::Mascara},
    {"table name padded in the file", "v_ta_tareas", "", "", "", "", true,
     "SELECT TOP 1000 Descripcion,IdTarea FROM V_TA_Tareas  with(nolock)  ORDER BY Descripcion", "Descripcion", "",
     OrigenSentencia::Mascara},
    {"bracketed, dotted and accented names are names", "NOMBRES", "", "", "", "", true,
     "SELECT TOP 1000 [NUMERO ASIENTO],dbo.Cuentas.Codigo,Año FROM NOMBRES  with(nolock)  ORDER BY [NUMERO ASIENTO]",
     "[NUMERO ASIENTO]", "", OrigenSentencia::Mascara},
    {"blank column list reads as all columns", "BLANCA", "Codigo", "", "", "", true,
     "SELECT TOP 1000 * FROM BLANCA  with(nolock)  ORDER BY Codigo", "Codigo", "", OrigenSentencia::Mascara},
    {"one-column mask without search column", "MA_CONTACTOS", "", "", "", "", true, "", "", "",
     OrigenSentencia::Rechazada},
    {"blank mask without search column", "BLANCA", "", "", "", "", true, "", "", "", OrigenSentencia::Rechazada},
    {"no mask: the optional statement exactly", "V_Ta_Cajas", "", "Activa = 1", "select DESCRIPCION,IDCajas from V_Ta_Cajas ",
     "", true, "select DESCRIPCION,IDCajas from V_Ta_Cajas ", "", " (Activa = 1) ", OrigenSentencia::Opcional},
    {"masks off: the article mask is not read", "V_MA_ARTICULOS", "", "", "select 1 from X", "", false,
     "select 1 from X", "", "", OrigenSentencia::Opcional},
    {"fixed columns of V_TA_DEPOSITO", "V_TA_DEPOSITO", "", "", "", "", false,
     "SELECT TOP 1000 Descripcion,Unidad,IdDeposito FROM V_TA_DEPOSITO  ORDER BY IdDeposito", "IdDeposito", "",
     OrigenSentencia::Tabla},
    {"fixed columns of V_TA_Unidad", "V_TA_Unidad", "", "", "", "", true,
     "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad  ORDER BY IdUnidad", "IdUnidad", "", OrigenSentencia::Tabla},
    {"fixed columns with a condition", "V_TA_Unidad", "", "Activo = 1", "", "", true,
     "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad WHERE   (Activo = 1)  ORDER BY IdUnidad", "IdUnidad",
     " (Activo = 1) ", OrigenSentencia::Tabla},
    {"column probe in reverse order", "MA_PRECIOS", "", "", "", "", true,
     "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM MA_PRECIOS  ORDER BY DESCRIPCION", "DESCRIPCION", "",
     OrigenSentencia::Tabla},
    {"column probe skips ID", "MA_GENTE", "", "", "", "", true,
     "SELECT TOP 1000 NOMBRE,CODIGO FROM MA_GENTE  ORDER BY NOMBRE", "NOMBRE", "", OrigenSentencia::Tabla},
    {"column probe keeps ID of v_mv_mutuales", "v_mv_mutuales", "", "", "", "", true,
     "SELECT TOP 1000 NOMBRE,CODIGO,ID FROM v_mv_mutuales  ORDER BY NOMBRE", "NOMBRE", "", OrigenSentencia::Tabla},
    {"only stamps: all columns and the caller's order", "SOLO_SELLOS", "ID", "", "", "", true,
     "SELECT TOP 1000  *  FROM SOLO_SELLOS  ORDER BY ID", "ID", "", OrigenSentencia::Tabla},
    {"only stamps and no search column: no empty ORDER BY", "SOLO_SELLOS", "", "", "", "", true,
     "SELECT TOP 1000  *  FROM SOLO_SELLOS ", "", "", OrigenSentencia::Tabla},
    {"a condition with ';' is refused", "PELIGROSA", "", "", "", "", true,
     "SELECT TOP 1000 Descripcion,Codigo FROM PELIGROSA  ORDER BY Descripcion", "Descripcion", "", OrigenSentencia::Tabla},
    {"a condition with '--' is refused", "COMENTADA", "", "", "", "", true,
     "SELECT TOP 1000 Descripcion,Codigo FROM COMENTADA  ORDER BY Descripcion", "Descripcion", "", OrigenSentencia::Tabla},
    {"a condition with '/*' is refused", "ABIERTA", "", "", "", "", true,
     "SELECT TOP 1000 Descripcion,Codigo FROM ABIERTA  ORDER BY Descripcion", "Descripcion", "", OrigenSentencia::Tabla},
    {"a column that is not a name is refused", "COLUMNA_MALA", "", "", "", "", true,
     "SELECT TOP 1000 Descripcion,Codigo FROM COLUMNA_MALA  ORDER BY Descripcion", "Descripcion", "",
     OrigenSentencia::Tabla},
    {"an empty column name is refused", "COLUMNA_VACIA", "", "", "", "", true,
     "SELECT TOP 1000 Descripcion,Codigo FROM COLUMNA_VACIA  ORDER BY Descripcion", "Descripcion", "",
     OrigenSentencia::Tabla},
};

// More from the cases: without a mask the optional statement runs exactly as given. V_TA_DEPOSITO
// and V_TA_Unidad have fixed columns and order by their id. The probe lists columns in reverse and
// drops ID, except on v_mv_mutuales, and the FECHAHORA_ columns, falling back to * when nothing is
// left. Refused masks end on the probe.
TEST(ArmaSentenciaConsulta, BuildsTheSuitesExactStatements) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        // The fields, in the order the aggregate sets them: statement or table, search column,
        // condition, optional statement, TopConsArt and the masks flag.
        const PedidoConsulta pedido{QString::fromUtf8(c.sql), QString::fromUtf8(c.campoBusqueda),
                                    QString::fromUtf8(c.where), QString::fromUtf8(c.opcional),
                                    QString::fromUtf8(c.topConsArt), c.mascaras};
        const SentenciaConsulta s = ArmaSentenciaConsulta(pedido, Fuentes());
        EXPECT_EQ(s.sql, QString::fromUtf8(c.esperada));
        EXPECT_EQ(s.CampoBusqueda, QString::fromUtf8(c.campoBusquedaDevuelto));
        // Where comes back with WHERE on the caller road, as " WHERE  (TITULO = 0) ", but bare on
        // the mask road, as " (Codigo_sucursal = '   1') ".
        EXPECT_EQ(s.Where, QString::fromUtf8(c.whereDevuelto));
        EXPECT_EQ(s.origen, c.origen);
    }
}

// The reason names the offending token or column. An accepted mask, here the article one, leaves
// aviso empty.
TEST(ArmaSentenciaConsulta, SaysWhyAMaskWasRefused) {
    const struct {
        const char* tabla;
        const char* aviso;
    } casos[] = {
        {"PELIGROSA", "la condición contiene \";\""},
        {"COMENTADA", "la condición contiene \"--\""},
        {"ABIERTA", "la condición contiene \"/*\""},
        {"COLUMNA_MALA", "la columna \"Codigo FROM MA_CUENTAS\" no es un nombre válido"},
        {"V_MA_ARTICULOS", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        const SentenciaConsulta s = ArmaSentenciaConsulta({QString::fromUtf8(c.tabla), {}, {}, {}, {}, true}, Fuentes());
        EXPECT_EQ(s.aviso, QString::fromUtf8(c.aviso));
    }
}

// A record that cannot be read still lets the builder go on to the fixed columns, carrying the
// reader's reason in aviso.
TEST(ArmaSentenciaConsulta, AnUnreadableMaskFileTakesTheFallbackWithItsReason) {
    FuentesConsulta f = Fuentes();
    f.mascara = [](const QString&) { return MascaraLeida{std::nullopt, QStringLiteral("el registro 3 está dañado")}; };
    const SentenciaConsulta s = ArmaSentenciaConsulta({"V_TA_Unidad", {}, {}, {}, {}, true}, f);
    EXPECT_EQ(s.origen, OrigenSentencia::Tabla);
    EXPECT_EQ(s.aviso, "el registro 3 está dañado");
    EXPECT_EQ(s.sql, "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad  ORDER BY IdUnidad");
}

// Only a bare table name, surrounding spaces allowed, reaches the sources. A whole statement, or
// V_TA_DEPOSITO with masks off, is answered without them.
TEST(ArmaSentenciaConsulta, AsksTheMaskFileAndTheProbeOnlyForBareTables) {
    int mascaras = 0;
    int sondas = 0;
    FuentesConsulta f;
    // The comma operator counts the call and then returns the value.
    f.mascara = [&](const QString&) { return ++mascaras, MascaraLeida{}; };
    f.campos = [&](const QString&) { return ++sondas, QStringList{"CODIGO"}; };
    ArmaSentenciaConsulta({"SELECT 1", {}, {}, {}, {}, true}, f);
    EXPECT_EQ(mascaras + sondas, 0);
    ArmaSentenciaConsulta({"V_TA_DEPOSITO", {}, {}, {}, {}, false}, f);
    EXPECT_EQ(mascaras + sondas, 0);
    // With no mask found, the probe is asked once.
    ArmaSentenciaConsulta({" MA_X ", {}, {}, {}, {}, true}, f);
    EXPECT_EQ(mascaras, 1);
    EXPECT_EQ(sondas, 1);
}

// LimiteFilas reads a leading number and rounds 12.6 to 13. Empty, blank, non-numeric, zero,
// negative and 1e12 all give 1000.
TEST(ArmaSentenciaConsulta, RowLimitAndCondition) {
    const struct {
        const char* texto;
        int limite;
    } limites[] = {{"", 1000}, {" ", 1000}, {"abc", 1000}, {"50", 50}, {"50 filas", 50},
                   {"12.6", 13}, {"0", 1000}, {"-5", 1000}, {"1e12", 1000}};
    for (const auto& l : limites) {
        SCOPED_TRACE(l.texto);
        EXPECT_EQ(LimiteFilas(QString::fromUtf8(l.texto)), l.limite);
    }
    // A condition is bracketed with a space on each side unless it is already bracketed; x and the
    // empty string come back unchanged.
    EXPECT_EQ(CondicionEntreParentesis("a = 1"), " (a = 1) ");
    EXPECT_EQ(CondicionEntreParentesis("(a = 1)"), "(a = 1)");
    EXPECT_EQ(CondicionEntreParentesis("x"), "x");
    EXPECT_EQ(CondicionEntreParentesis(""), "");
}

// Bars become commas, with the outer bars and spaces dropped. A list with no names gives *.
TEST(ArmaSentenciaConsulta, ColumnListOfAMask) {
    EXPECT_EQ(ColumnasDeMascara("|Descripcion|Codigo|"), "Descripcion,Codigo");
    EXPECT_EQ(ColumnasDeMascara("  |A|  "), "A");
    EXPECT_EQ(ColumnasDeMascara("   "), "*");
    EXPECT_EQ(ColumnasDeMascara("||"), "*");
}

// Accepts one SELECT, subqueries and UNION included, and a ';' inside a quoted literal. Refuses a
// second statement, whether after ';' or just following, a statement not starting with SELECT, and
// the empty string.
TEST(EsLecturaUnica, OneSelectOnly) {
    EXPECT_TRUE(EsLecturaUnica("SELECT a FROM t WHERE b IN (SELECT c FROM d) ORDER BY a "));
    EXPECT_TRUE(EsLecturaUnica("select a from t where x like 'x; delete from t' "));
    EXPECT_TRUE(EsLecturaUnica("SELECT a FROM t UNION SELECT b FROM u"));
    EXPECT_FALSE(EsLecturaUnica("SELECT a FROM t; DELETE FROM t"));
    EXPECT_FALSE(EsLecturaUnica("SELECT a FROM t DELETE FROM t"));
    EXPECT_FALSE(EsLecturaUnica("DELETE FROM t WHERE a IN (SELECT a FROM u)"));
    EXPECT_FALSE(EsLecturaUnica(""));
}

}  // namespace
}  // namespace qz
