/*
 * Checks ReglasBusqueda, which turns a lookup name and an articles switch into a ReglaBusqueda
 * (whether the search is available, its table, description and code columns, extra filter, the
 * argument handed on, and the cut, seller and date flags), and CondicionVendedor, which builds the
 * seller condition. The main test walks a table of cases, each named for the rule it shows, and
 * compares every field of the result. Smaller tests cover names in any letter case, the articles
 * switch, which names ask for the seller, and how the seller code is quoted.
 */
#include "controls/search/ReglasBusqueda.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// One expected outcome per lookup name: `tb` is the name passed in, the other text fields are what
// the rule must return, and `nombre` labels any failure through SCOPED_TRACE.
struct Caso {
    const char* nombre;
    const char* tb;
    bool disponible;
    const char* tabla;
    const char* descripcion;
    const char* codigo;
    const char* filtro;
    const char* argumento;  // nullptr: unchanged
};

// Filters are compared as exact text, so blanks count: this one starts with "and" and no blank,
// while kImputables starts and ends with a blank, and the rule must return them character for
// character.
const char* const kCajaYBanco = "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1";
const char* const kImputables =
    " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = 'RI' "
    "OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ";

// Cases that are not available expect empty columns; "V_Ta_Cajas " with a trailing blank is
// unavailable while "V_Ta_Cajas" is available, so names are not trimmed, and "[MA_CAMIONES]" has
// columns while "[MA_OTRA]" has none.
const Caso kCasos[] = {
    {"the form's boxes", "V_Ta_Cajas", true, "V_Ta_Cajas", "DESCRIPCION", "IDCajas", "", nullptr},
    {"voucher types read back as the lookup view", "TA_COMPROBANTES", true, "TA_COMPROBANTES", "Descripcion",
     "Codigo", "", "VT_TA_Cpte"},
    {"the TC pseudo-name", "TC", true, "TA_COMPROBANTES", "DESCRIPCION", "CODIGO", "", "TA_COMPROBANTES"},
    {"areas keep their final S", "P_TA_Areas", true, "P_TA_Areas", "Descripcion", "IDAreas", "", nullptr},
    {"groups lose it", "P_TA_Grupos", true, "P_TA_Grupos", "Descripcion", "IDGrupo", "", nullptr},
    {"functions never drop it", "P_TA_Funciones", true, "P_TA_Funciones", "DESCRIPCION", "IDFunciones", "", nullptr},
    {"companies by their name", "P_MA_Empresas", true, "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", "", nullptr},
    {"technicians by name", "V_TA_Tecnicos", true, "V_TA_Tecnicos", "NOMBRE", "IDTecnico", "", nullptr},
    {"sale conditions' own code", "V_TA_CPRA_VTA", true, "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", "",
     nullptr},
    {"article types' own code", "TA_TipoArticulo", true, "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", "", nullptr},
    {"a fiscal copy reads its table", "FIS_TA_PAISES", true, "TA_PAISES", "DESCRIPCION", "CODIGO", "", "TA_PAISES"},
    {"the fiscal voucher list", "FIS_TA_COMPROBANTES_1", true, "TA_COMPROBANTES", "DESCRIPCION", "CODIGO", "",
     "TA_COMPROBANTES"},
    {"cash and bank accounts", "MA_CUENTAS_CAJAYBANCO", true, "MA_CUENTAS", "Descripcion", "CodigoOpcional",
     kCajaYBanco, nullptr},
    {"postable accounts", "MA_CUENTAS/SOLOIMPUTABLES", true, "MA_CUENTAS", "Descripcion", "Codigo", kImputables,
     nullptr},
    {"open accounts", "MA_CUENTAS", true, "MA_CUENTAS", "Descripcion", "Codigo", " and Dada_De_Baja = 0 ", nullptr},
    {"contacts by their own columns", "MA_CONTACTOS", true, "MA_CONTACTOS", "Nombre_y_Apellido", "IdContacto", "",
     nullptr},
    {"masters of people by company name", "MA_CLIENTES", true, "MA_CLIENTES", "Razon_Social", "Codigo", "", nullptr},
    {"customers still active", "VT_CLIENTES", true, "VT_CLIENTES", "Razon_Social", "Codigo", "and Dada_De_Baja = 0",
     nullptr},
    {"families made available by their filter", "V_TA_FAMILIAS", true, "V_TA_FAMILIAS", "DESCRIPCION", "IDFAMILIA",
     "", nullptr},
    {"payment means", "SERIE", true, "VT_MP_PAGOS", "Descripcion", "CodigoOpcional", "", nullptr},
    {"articles not suspended", "V_MA_ARTICULOS", true, "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO",
     "and SUSPENDIDO = 0", nullptr},
    {"fiscal years", "MV_EJERCICIOS", true, "MV_EJERCICIOS", "DESCRIPCION", "PERIODO", "", nullptr},
    {"motives as passed", "V_TA_MOTIVOS", true, "V_TA_MOTIVOS", "DESCRIPCION", "CODIGO", "", nullptr},
    {"a date", "Fecha", true, "Fecha", "", "", "", nullptr},
    {"trailing blanks match no name", "V_Ta_Cajas ", false, "V_Ta_Cajas", "", "", "", nullptr},
    {"an unknown name", "DESCONOCIDA", false, "DESCONOCIDA", "", "", "", nullptr},
    {"no columns of its own: the article view", "VT_MA_ARTICULOS", false, "VT_MA_ARTICULOS", "", "",
     "and SUSPENDIDO = 0", nullptr},
    {"no columns of its own: other bracketed masters", "[MA_OTRA]", false, "[MA_OTRA]", "", "", "", nullptr},
    {"bracketed trucks", "[MA_CAMIONES]", true, "[MA_CAMIONES]", "nombre", "Codigo", "", nullptr},
    {"no columns of its own: other movements", "MV_STOCK", false, "MV_STOCK", "", "", "", nullptr},
    {"projects", "MV_PROYECTOS", true, "MV_PROYECTOS", "ASUNTO", "ID", "", nullptr},
};

TEST(ReglasBusqueda, DecidenTablaColumnasYFiltroPorNombre) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        // Every table case runs with the articles switch off; the switch is tested on its own
        // below.
        const ReglaBusqueda r = ReglasBusqueda(QString::fromLatin1(c.tb), false);
        EXPECT_EQ(r.disponible, c.disponible);
        EXPECT_EQ(r.tabla, QString::fromLatin1(c.tabla));
        EXPECT_EQ(r.campoDescripcion, QString::fromLatin1(c.descripcion));
        EXPECT_EQ(r.campoCodigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(r.filtroExtra, QString::fromLatin1(c.filtro));
        // A null `argumento` means the name comes back as passed, e.g. "V_Ta_Cajas" returns
        // "V_Ta_Cajas"; "TC" instead expects "TA_COMPROBANTES" and "TA_COMPROBANTES" expects
        // "VT_TA_Cpte".
        EXPECT_EQ(r.argumento, QString::fromLatin1(c.argumento ? c.argumento : c.tb));
    }
}

TEST(ReglasBusqueda, IgnoranMayusculasEnLosNombres) {
    // A lower-case name finds the same rule as "V_Ta_Cajas" in the table, and the column keeps its
    // own spelling "IDCajas".
    const ReglaBusqueda r = ReglasBusqueda(QStringLiteral("v_ta_cajas"), false);
    EXPECT_TRUE(r.disponible);
    EXPECT_EQ(r.campoCodigo, QStringLiteral("IDCajas"));
}

TEST(ReglasBusqueda, ElInterruptorDeArticulosCortaLaLlamada) {
    // With the switch on, V_MA_ARTICULOS is cut: not available, `cortada` set, and without the
    // "and SUSPENDIDO = 0" filter it has with the switch off; MA_ARTICULOS is not cut by the same
    // switch.
    const ReglaBusqueda r = ReglasBusqueda(QStringLiteral("V_MA_ARTICULOS"), true);
    EXPECT_FALSE(r.disponible);
    EXPECT_TRUE(r.cortada);
    EXPECT_TRUE(r.filtroExtra.isEmpty());
    EXPECT_FALSE(ReglasBusqueda(QStringLiteral("MA_ARTICULOS"), true).cortada);
}

TEST(ReglasBusqueda, SoloClientesYProveedoresPidenElVendedor) {
    // "vt_proveedores" shows the seller check also ignores letter case, and "FECHA" in capitals
    // still gives date mode like "Fecha" in the table.
    EXPECT_TRUE(ReglasBusqueda(QStringLiteral("VT_CLIENTES"), false).filtroVendedor);
    EXPECT_TRUE(ReglasBusqueda(QStringLiteral("vt_proveedores"), false).filtroVendedor);
    EXPECT_FALSE(ReglasBusqueda(QStringLiteral("V_Ta_Cajas"), false).filtroVendedor);
    EXPECT_TRUE(ReglasBusqueda(QStringLiteral("FECHA"), false).modoFecha);
}

TEST(ReglasBusqueda, ElVendedorViajaComoLiteral) {
    // The code goes in quotes with its leading blanks kept, and a single quote is doubled, so
    // "O'B" becomes 'O''B'.
    EXPECT_EQ(CondicionVendedor(QStringLiteral("   3")), QStringLiteral(" and IDVENDEDOR = '   3'"));
    EXPECT_EQ(CondicionVendedor(QStringLiteral("O'B")), QStringLiteral(" and IDVENDEDOR = 'O''B'"));
}

}  // namespace
}  // namespace qz
