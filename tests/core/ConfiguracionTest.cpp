/*
 * Tests the settings loader. The pure rules come first: ReglasDeColor's repair of focus colours,
 * and the flag and number readings the loader uses. Then CargaConfiguracion and
 * ObtieneDatosEmpresa are run against the demo database. The pure rules need no database;
 * ConfiguracionTest gives the loading tests a fresh demo copy with ADMIN logged in.
 */
#include "CoreFixture.h"

#include "core/Configuracion.h"
#include "core/Settings.h"

namespace qz {
namespace {

TEST(ConfiguracionRules, FocusColours) {
    struct Case {
        const char* name;
        int32_t fondo, letra;
        ColoresFoco esperado;
    };
    // Both values 0 or both 255 give kColorCeleste on 0, and grabar asks for them to be written
    // back. A kColorCian background is replaced by kColorCeleste without writing. A missing
    // background with text 255 gives kColorAmarillo, and any other pair is kept.
    const Case kCases[] = {
        {"both missing", 0, 0, {kColorCeleste, 0, true}},
        {"both 255", 255, 255, {kColorCeleste, 0, true}},
        {"cyan background", kColorCian, 0, {kColorCeleste, 0, false}},
        {"background missing, text red", 0, 255, {kColorAmarillo, 255, false}},
        {"usable colours kept", 123, 0, {123, 0, false}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ColoresFoco r = ReglasDeColor(c.fondo, c.letra);
        EXPECT_EQ(r.fondo, c.esperado.fondo);
        EXPECT_EQ(r.letra, c.esperado.letra);
        EXPECT_EQ(r.grabar, c.esperado.grabar);
    }
}

TEST(ConfiguracionRules, WaysOfReadingASetting) {
    struct Case {
        const char* texto;
        bool si, siRecortado, noNo, blancoONo;
    };
    // LecturaFlagSi wants "SI" in any case with no blanks, and the trimmed reading also accepts "
    // SI". LecturaFlagNoNo is true for anything but "no", and LecturaFlagBlancoONo is false for a
    // blank or "no".
    const Case kCases[] = {
        {"SI", true, true, true, true},   {"si", true, true, true, true},  {" SI", false, true, true, true},
        {" ", false, false, true, false}, {"no", false, false, false, false}, {"X", false, false, true, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.texto);
        const QString t = QString::fromLatin1(c.texto);
        EXPECT_EQ(LecturaFlagSi(t), c.si);
        EXPECT_EQ(LecturaFlagSiRecortado(t), c.siRecortado);
        EXPECT_EQ(LecturaFlagNoNo(t), c.noNo);
        EXPECT_EQ(LecturaFlagBlancoONo(t), c.blancoONo);
    }
    // A fractional number such as 2.5 reads as 2, blanks read as 0, and a colour is read from its
    // decimal text.
    EXPECT_EQ(LecturaNumero(QStringLiteral("2.5")), 2);
    EXPECT_EQ(LecturaNumero(QStringLiteral(" ")), 0);
    EXPECT_EQ(LecturaColor(QStringLiteral("16774118")), kColorCeleste);
}

class ConfiguracionTest : public CoreTest {};

TEST_F(ConfiguracionTest, LoadsTheDemoSettingsAndTheUsersRow) {
    // The loader is given the program folder with a trailing slash.
    CargaConfiguracion(carpeta.path() + u'/');
    EXPECT_EQ(gTablaConfiguracion, QStringLiteral("ta_configuracion"));
    EXPECT_EQ(gCantidadDecimales, QStringLiteral("2"));
    EXPECT_FALSE(gConfidencialidad);
    EXPECT_TRUE(gUsaFacturaProforma);
    EXPECT_EQ(gUnidadNegocio, QStringLiteral("   1"));
    // The period is the one the demo builder assigns to kHoy.
    EXPECT_EQ(gPeriodo, demo::DemoPeriodOf(kHoy));
    EXPECT_EQ(gColorFondo, kColorCeleste);
    EXPECT_EQ(gColorLetra, 0);
    EXPECT_FALSE(gUtilizarFechaDia);
    EXPECT_EQ(gConfiguracionSuite.ClasesPrecioUsuario, QStringLiteral("12"));
    EXPECT_TRUE(gConfiguracionSuite.ModuloOrdenDeTrabajo);
    EXPECT_FALSE(gConfiguracionSuite.VModificaCPrecio);
    EXPECT_EQ(gConfiguracionSuite.TopDefault, QStringLiteral("1000"));
    EXPECT_EQ(gConfiguracionSuite.CondIvaEmpresa, 1);
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(ConfiguracionTest, UnusableColoursAreWrittenBackAndAUserWithAnApostropheIsFound) {
    // With both colour keys deleted, the loader repairs the colours and stores the repaired values
    // back.
    Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('CFONDO', 'CLETRA')"));
    // The apostrophe is doubled in the insert. The loader must still find the user by the plain
    // name and take unit "   2" and the proforma flag from that row.
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, UNegocio, verproforma) VALUES ('D''ANGELO', '   2', 0)"));
    gUsuarioLogeado = QStringLiteral("D'ANGELO");
    CargaConfiguracion(carpeta.path() + u'/');
    EXPECT_EQ(gColorFondo, kColorCeleste);
    EXPECT_EQ(gColorLetra, 0);
    EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CFONDO'"))),
              QStringLiteral("16774118"));
    EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CLETRA'"))),
              QStringLiteral("0"));
    EXPECT_EQ(gUnidadNegocio, QStringLiteral("   2"));
    EXPECT_FALSE(gUsaFacturaProforma);
}

TEST_F(ConfiguracionTest, CompanyDataFromTheUnitOrTheBusinessWideSettings) {
    struct Case {
        const char* name;
        const char* unidad;
        const char* cuit;
        const char* iibb;
        const char* domicilio;
        const char* pdv;
    };
    // The company name and CUIT are the same for both units; IIBB, address and point of sale
    // differ by unit.
    const Case kCases[] = {
        {"unit with its own tax number", "2", "30-71234567-9", "921-654321-0", "CORDOBA 950 ROSARIO", "0002"},
        {"unit without tax number", "1", "30-71234567-9", "901-123456-7", "AV. CORRIENTES 1234  2 B", "0001"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QString razon, cuit, inicio, iibb, condIva, pdv, domicilio;
        ObtieneDatosEmpresa(QString::fromLatin1(c.unidad), razon, cuit, inicio, iibb, condIva, pdv, domicilio);
        EXPECT_EQ(razon, QStringLiteral("DISTRIBUIDORA DEL PLATA S.R.L."));
        EXPECT_EQ(cuit, QString::fromLatin1(c.cuit));
        EXPECT_EQ(iibb, QString::fromLatin1(c.iibb));
        EXPECT_EQ(domicilio, QString::fromLatin1(c.domicilio));
        EXPECT_EQ(pdv, QString::fromLatin1(c.pdv));
        // The call also sets gCondicionIva.
        EXPECT_EQ(gCondicionIva, 1);
    }
}

}  // namespace
}  // namespace qz
