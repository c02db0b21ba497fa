// The list dialog's rules and the per-table lookup defaults, without a window.
#include "tests/outside/QtPrinters.h"

#include "lookup/Def_QConsulta.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/ReglasLista.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Unwraps the result of parsePlain without a check, so only literals it accepts may be passed.
Currency C(const char* texto) { return *Currency::parsePlain(QString::fromLatin1(texto)); }

// From the cases: with reorder point 0, a positive stock is level 1. With a positive reorder
// point, stock above it is level 2 and stock below it is level 3. Stock equal to it, zero or
// negative stock, or a negative reorder point all give level 4.
TEST(ReglasLista, StockLevels) {
    const struct {
        const char* puntoPedido;
        const char* stock;
        int nivel;
    } casos[] = {{"0", "5", 1}, {"10", "11", 2}, {"10", "9", 3}, {"10", "10", 4}, {"0", "0", 4}, {"0", "-1", 4},
                 {"-2", "5", 4}};
    for (const auto& c : casos) {
        // Names the failing pair in gtest's output.
        SCOPED_TRACE(std::string(c.puntoPedido) + "/" + c.stock);
        EXPECT_EQ(NivelStock(C(c.puntoPedido), C(c.stock)), c.nivel);
    }
}

// The number holds red in its lowest byte and green in the next, so 255 is red and 65280 is green.
// Digits given as text are read too, while blank text, non-numeric text and Null give no colour.
TEST(ReglasLista, LevelColoursAreTheSuitesColourNumbers) {
    EXPECT_EQ(ColorDeNivel(Variant(QStringLiteral("255"))), QColor(255, 0, 0));
    EXPECT_EQ(ColorDeNivel(Variant(int32_t{65280})), QColor(0, 255, 0));
    EXPECT_EQ(ColorDeNivel(Variant(int32_t{0})), QColor(0, 0, 0));
    EXPECT_EQ(ColorDeNivel(Variant(QStringLiteral(" "))), std::nullopt);
    EXPECT_EQ(ColorDeNivel(Variant(QStringLiteral("rojo"))), std::nullopt);
    EXPECT_EQ(ColorDeNivel(Variant::Null()), std::nullopt);
}

// A value is ticked only when it equals one whole entry, so 1 is not found in 10;20 or in 12.
// Entries split on ';', ',' or '|', spaces around a value and case are ignored, and an empty value
// or an empty list ticks nothing.
TEST(ReglasLista, PreTicksCompareWholeKeys) {
    const struct {
        const char* valor;
        const char* lista;
        bool marcada;
    } casos[] = {{"1", "10;20", false}, {"10", "10;20", true},  {"20", "10;20", true}, {"1", "12", false},
                 {"12", "12", true},    {"2", "12", false},     {"21", "12", false},  {"  1", "1, 2", true},
                 {"ab", "AB|cd", true}, {"", "10;20", false},   {"", ";", false},     {"1", "", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " in " + c.lista);
        EXPECT_EQ(EsValorDefault(QString::fromLatin1(c.valor), QString::fromLatin1(c.lista)), c.marcada);
    }
}

TEST(ReglasLista, TableOfAStatement) {
    // The table is the word after FROM, stopping at the first space. A statement without FROM
    // gives none.
    EXPECT_EQ(TablaDeSentencia("select DESCRIPCION,IDCajas from V_Ta_Cajas  "), "V_Ta_Cajas");
    EXPECT_EQ(TablaDeSentencia("SELECT TOP 10 A FROM VT_MA_ARTICULOS  with(nolock)  WHERE X ORDER BY A "),
              "VT_MA_ARTICULOS");
    EXPECT_EQ(TablaDeSentencia("SELECT A FROM T"), "T");
    EXPECT_EQ(TablaDeSentencia("SELECT 1 "), "");
}

// The arguments are the statement to refine, the statement shown, the column, the typed text and
// the LIKE setting. For example, "SELECT A, B FROM T ORDER BY B " with 100 gets " where A like
// '100%'" placed before ORDER BY, and sqlActual is the part before that clause.
TEST(ReglasLista, RefinementKeepsTheTypedTextInsideOneLiteral) {
    const struct {
        const char* nombre;
        const char* sql;
        const char* texto;
        bool usaLike;
        const char* esperada;
        const char* actual;
    } casos[] = {
        {"WHERE before the ORDER BY", "SELECT A, B FROM T ORDER BY B ", "100", false,
         "SELECT A, B FROM T  where A like '100%' ORDER BY B ", "SELECT A, B FROM T "},
        {"AND on a statement with WHERE", "SELECT A FROM T  where A like '100%' ORDER BY B  ", "X", false,
         "SELECT A FROM T  where A like '100%'  and A like 'X%' ORDER BY B  ", "SELECT A FROM T  where A like '100%' "},
        {"no ORDER BY: at the end", "SELECT A FROM T ", "x", false, "SELECT A FROM T  where A like 'x%' ",
         "SELECT A FROM T "},
        {"asterisk as wildcard", "SELECT A FROM T ", "ca*n", false, "SELECT A FROM T  where A like 'ca%n%' ",
         "SELECT A FROM T "},
        {"words anywhere with LIKE setting", "SELECT A FROM T ", "mate cocido", true,
         "SELECT A FROM T  where A like '%mate%cocido%' ", "SELECT A FROM T "},
        {"a quote stays inside the literal", "SELECT A FROM T ", "O'Brien' OR 1=1 --", false,
         "SELECT A FROM T  where A like 'O''Brien'' OR 1=1 --%' ", "SELECT A FROM T "},
        {"clauses typed earlier are not clauses", "SELECT A FROM T  where A like 'x order by z group by y%' ", "q",
         false, "SELECT A FROM T  where A like 'x order by z group by y%'  and A like 'q%' ",
         "SELECT A FROM T  where A like 'x order by z group by y%' "},
        {"GROUP BY carries the ORDER BY into the tail", "SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY A ", "b",
         false, "SELECT A, COUNT(*) FROM T  where A like 'b%' GROUP BY A ORDER BY A ", "SELECT A, COUNT(*) FROM T "},
        {"article prefix", "SELECT v_ma_articulos.A FROM v_ma_articulos ", "b", false,
         "SELECT v_ma_articulos.A FROM v_ma_articulos  where v_ma_articulos.A like 'b%' ",
         "SELECT v_ma_articulos.A FROM v_ma_articulos "},
    };
    // From the cases: an existing where gets "and" instead, and * becomes %. With the LIKE
    // setting, the words are joined by % with % at both ends. Quotes are doubled so typed text
    // stays one literal, and clause words inside an earlier literal are ignored. A select list
    // prefixed with v_ma_articulos. prefixes the column too.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both statements are the same here, so sqlActual is the head before any ORDER BY or GROUP
        // BY.
        const Refinamiento r = RefinaSentencia(QString::fromLatin1(c.sql), QString::fromLatin1(c.sql), "A",
                                               QString::fromLatin1(c.texto), c.usaLike);
        EXPECT_EQ(r.sql, QString::fromLatin1(c.esperada));
        EXPECT_EQ(r.sqlActual, QString::fromLatin1(c.actual));
    }
    // textoCaja is the typed text with * already turned into %.
    EXPECT_EQ(RefinaSentencia("SELECT A FROM T ", "SELECT A FROM T ", "A", "ca*n", false).textoCaja, "ca%n");
    // A date sort leaves its ORDER BY in the statement shown, not in sql: the
    // condition goes before it and the order stays.
    const Refinamiento trasFecha =
        RefinaSentencia("SELECT A, F FROM T ", "SELECT A, F FROM T  order by F ", "A", "x", false);
    // The ORDER BY from the shown statement follows the condition, and sqlActual keeps the shown
    // head with its spaces.
    EXPECT_EQ(trasFecha.sql, "SELECT A, F FROM T   where A like 'x%' order by F ");
    EXPECT_EQ(trasFecha.sqlActual, "SELECT A, F FROM T  ");
}

TEST(ReglasLista, QuantitiesReadAsTheyAreShown) {
    // Argentine Spanish uses a comma for decimals and a point for thousands.
    const QLocale argentina(QLocale::Spanish, QLocale::Argentina);
    const QLocale c(QLocale::C);
    EXPECT_EQ(LeeCantidad("2,5", argentina), C("2.5"));
    EXPECT_EQ(LeeCantidad("2,50", argentina), C("2.5"));
    EXPECT_EQ(LeeCantidad("1.500", argentina), C("1500"));  // the point groups thousands
    EXPECT_EQ(LeeCantidad("1.5", argentina), Currency());   // and out of place makes no number
    EXPECT_EQ(LeeCantidad("2.5", c), C("2.5"));
    // Empty text and unreadable text both read as an empty Currency.
    EXPECT_EQ(LeeCantidad("", argentina), Currency());
    EXPECT_EQ(LeeCantidad("tres", argentina), Currency());
    EXPECT_EQ(TextoCantidad(C("3"), 2, argentina), "3,00");
    EXPECT_EQ(TextoCantidad(C("3.5"), 1, argentina), "3,5");
    // Text is written with fixed decimals and no thousands separator, and it reads back to the
    // same amount.
    EXPECT_EQ(TextoCantidad(C("1234.5"), 2, argentina), "1234,50");
    EXPECT_EQ(TextoCantidad(C("3"), 2, c), "3.00");
    EXPECT_EQ(LeeCantidad(TextoCantidad(C("2.5"), 2, argentina), argentina), C("2.5"));
}

// Tables such as V_TA_RUBROS, v_ta_unidad and V_Ta_Cajas open the generic tables screen, with the
// name passed as given. Customers and suppliers share one screen, told apart by 1 and 0. The other
// screens take no parameter.
TEST(ReglasLista, NuevoOpensTheTablesScreen) {
    const struct {
        const char* tabla;
        const char* comando;
        const char* parametro;
    } casos[] = {
        {"V_TA_RUBROS", "SHELL:V_TA_TABLAS", "V_TA_RUBROS"}, {"v_ta_unidad", "SHELL:V_TA_TABLAS", "v_ta_unidad"},
        {"VT_CLIENTES", "SHELL:V_MA_CLIENTES", "1"},         {"vt_proveedores", "SHELL:V_MA_CLIENTES", "0"},
        {"V_TA_TECNICOS", "SHELL:V_TA_Tecnicos", ""},         {"V_TA_VENDEDORES", "SHELL:V_TA_VENDEDORES", ""},
        {"VT_MA_ARTICULOS", "SHELL:V_MA_ARTICULOS", ""},      {"V_MA_ARTICULOS", "SHELL:V_MA_ARTICULOS", ""},
        {"V_Ta_Cajas", "SHELL:V_TA_TABLAS", "V_Ta_Cajas"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        const ComandoNuevo n = ComandoNuevoDe(QString::fromLatin1(c.tabla));
        EXPECT_EQ(n.comando, QString::fromLatin1(c.comando));
        EXPECT_EQ(n.parametro, QString::fromLatin1(c.parametro));
    }
}

// ReglasConsultaDefault rewrites its four arguments in place. Some tables are renamed, as
// TA_COMPROBANTES and v_ta_cpte become VT_TA_Cpte, and many rules set item to empty.
TEST(ReglasConsultaDefault, ColumnsPerTable) {
    const struct {
        const char* tabla;
        const char* tablaFinal;
        const char* desc;
        const char* devuelto;
        const char* item;
    } casos[] = {
        {"V_Ta_Cajas", "V_Ta_Cajas", "DESCRIPCION", "IDCajas", ""},
        {"TA_COMPROBANTES", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"v_ta_cpte", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"vt_clientes", "vt_clientes", "Razon_Social", "Codigo", ""},
        {"V_TA_PERCEPCION", "V_TA_PERCEPCION", "DESCRIPCION", "IDPERCEPCION", ""},
        {"V_TA_Bancos", "V_TA_Bancos", "DESCRIPCION", "IDBanco", ""},
        {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"V_TA_TipoArticulo", "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"V_TA_MotivoStock", "V_TA_MotivoStock", "DESCRIPCION", "IDMotivoStock", ""},
        {"V_TA_Tareas", "V_TA_Tareas", "DESCRIPCION", "IDTarea", ""},
        {"P_TA_CONOCIMIENTOS", "P_TA_CONOCIMIENTOS", "Descripcion", "IDCONOCIMIENTO", ""},
        {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_TA_TITULOs", "P_TA_TITULOs", "Descripcion", "IDTITULO", ""},
        {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"TA_Cpte", "TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_CHOFERES", "MA_CHOFERES", "APELLIDO, NOMBRES", "CODIGO", "NOMBRES"},
        {"MA_VEHICULOS", "MA_VEHICULOS", "PATENTE,TIPO_VEHICULO,MODELO,TIPO", "PATENTE", "MODELO"},
        {"TA_USUARIOS", "TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
        {"TA_CCOSTO", "TA_CCOSTO", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"ta_codigospostales", "ta_codigospostales", "LOCALIDAD", "cp", "LOCALIDAD"},
        {"MA_PROVEEDORES", "MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social"},
        {"ma_clientes", "ma_clientes", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_CUENTAS", "MA_CUENTAS", "Descripcion", "Codigo", "Descripcion"},
        {"[MA_CAMIONES]", "[MA_CAMIONES]", "nombre", "Codigo", "nombre"},
        {"[MA_OTRA]", "[MA_OTRA]", "desc", "clave", "extra"},
        {"MV_PROYECTOS", "MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
        {"MV_OTRA", "MV_OTRA", "desc", "clave", "extra"},
        {"SIN_REGLA", "SIN_REGLA", "desc", "clave", "extra"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        QString tabla = QString::fromLatin1(c.tabla);
        // Pre-filled so a table with no rule, such as SIN_REGLA, [MA_OTRA] or MV_OTRA, shows up as
        // these words coming back unchanged.
        QString desc = "desc", devuelto = "clave", item = "extra";
        ReglasConsultaDefault(tabla, desc, devuelto, item);
        EXPECT_EQ(tabla, QString::fromLatin1(c.tablaFinal));
        EXPECT_EQ(desc, QString::fromLatin1(c.desc));
        EXPECT_EQ(devuelto, QString::fromLatin1(c.devuelto));
        EXPECT_EQ(item, QString::fromLatin1(c.item));
    }
}

// Even an empty mask file opens the road, while a folder at the path does not. The excluded
// program names match in any case.
TEST(ReglasConsultaDefault, TheMaskRoadNeedsTheFileAndAnotherProgram) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("consultas.qzd");
    EXPECT_FALSE(UsaCaminoMascara(ruta, "otro"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(UsaCaminoMascara(ruta, "otro"));
    for (const char* programa : {"qzremes", "QZREMES", "nomivo", "vrk"}) EXPECT_FALSE(UsaCaminoMascara(ruta, programa));
    EXPECT_FALSE(UsaCaminoMascara(dir.path(), "otro"));
}

// Each code gets the index of the longest earlier code that prefixes it, ignoring case, or -1 if
// there is none. A later, shorter code never adopts an earlier, longer one. A code equal to an
// earlier one apart from case, like a after A, gets -2.
TEST(ArbolPorPrefijo, EachCodeHangsUnderItsLongestEarlierPrefix) {
    EXPECT_EQ(PadresPorPrefijo({"1", "11", "111", "2"}), (std::vector<int>{-1, 0, 1, -1}));
    EXPECT_EQ(PadresPorPrefijo({"11", "1"}), (std::vector<int>{-1, -1}));
    EXPECT_EQ(PadresPorPrefijo({"A", "ab", "AB1", "a"}), (std::vector<int>{-1, 0, 1, -2}));
    // 1234 hangs under 12 when no 123 exists.
    EXPECT_EQ(PadresPorPrefijo({"1", "12", "1234"}), (std::vector<int>{-1, 0, 1}));
    EXPECT_TRUE(PadresPorPrefijo({}).empty());
}

}  // namespace
}  // namespace qz
