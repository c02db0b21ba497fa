/*
 * Fills gConfiguracionSuite and the shared globals from the settings read through Cfg. Each
 * assignment is a separate step of RunStepsGoingOn, so a failing read leaves its target as it was
 * and the later steps still run. The order matters: LeeUsuario needs gUsuarioLogeado, may set
 * gUnidadNegocio and may lower gUsaFacturaProforma. The unit's fallback comes after it.
 * TomaCondicionIva then asks ObtieneDatosEmpresa for that unit's company data, which also sets
 * gCondicionIvaTexto and gCondicionIva. The colours are read raw and normalised later by
 * AplicaColores.
 */
#include "core/Configuracion.h"

#include "base/StepRunner.h"
#include "base/Text.h"
#include "base/Variant.h"
#include "core/Globals.h"
#include "core/Registros.h"
#include "core/Settings.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Recordset.h"

namespace qz {

ConfiguracionSuite gConfiguracionSuite;
// Written only at the end of ObtieneDatosEmpresa, from the CondIva it settles on.
QString gCondicionIvaTexto;
int16_t gCondicionIva = 0;

namespace {

// Readers used by CargaConfiguracion. Dato gives the raw setting and Texto trims it. The flag
// readers apply the Lectura rules below, and Dinero reads the trimmed text as an amount.
QString Dato(const char* clave) { return Cfg(QString::fromLatin1(clave)); }
QString Texto(const char* clave) { return VbTrim(Dato(clave)); }
bool FlagSi(const char* clave) { return LecturaFlagSi(Dato(clave)); }
bool FlagBlancoONo(const char* clave) { return LecturaFlagBlancoONo(Dato(clave)); }
Currency Dinero(const char* clave) { return gFuncionesGenerales().ConvierteMoneda(Texto(clave)); }

// Reads the logged user's ta_usuarios row. When the query fails or finds no row, tieneFila turns
// every later step into a no-op, so the globals keep their values. Closing the recordset is its
// own step, so it still runs when a field read fails.
void LeeUsuario(ConfiguracionSuite& suite) {
    DB_Dll& db = gDB();
    auto rs = std::make_shared<ado::Recordset>();
    bool tieneFila = false;
    const FuncionesGenerales& fg = gFuncionesGenerales();
    RunStepsGoingOn({
        [&] {
            db.AbrirRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                                  SqlTextLiteral(gUsuarioLogeado),
                              rs, {}, 0, 1, -1, true);
            tieneFila = !rs->EOF_();
        },
        [&] {
            if (tieneFila) gUnidadNegocio = TextoCampo(*rs, QStringLiteral("UNegocio"));
        },
        [&] {
            // The user's verproforma can only turn proforma invoices off. When the setting already
            // left gUsaFacturaProforma false, the column is not read.
            if (tieneFila && gUsaFacturaProforma)
                gUsaFacturaProforma = CBool(rs->Fields(QStringLiteral("verproforma")).Value());
        },
        [&] {
            // Trimmed first, then commas removed, so "A,B,C" is kept as "ABC".
            if (tieneFila)
                suite.ClasesPrecioUsuario = fg.QuitaCaracteres(
                    VbTrim(TextoCampo(*rs, QStringLiteral("clasepusa"))), QStringLiteral(","));
        },
        [&] { db.CierraRecordset(rs); },
    });
}

// When the stored background and text colours are equal, pale blue and black are written back to
// the DATOS section, so later loads find a usable pair. The globals always take the pair that
// ReglasDeColor returns.
void AplicaColores() {
    const ColoresFoco colores = ReglasDeColor(gColorFondo, gColorLetra);
    if (colores.grabar) {
        GrabaDfg(QStringLiteral("CFondo"), Variant(kColorCeleste), QString(), false, QStringLiteral("DATOS"), true, false);
        GrabaDfg(QStringLiteral("CLetra"), Variant(int32_t{0}), QString(), false, QStringLiteral("DATOS"), true, false);
    }
    gColorFondo = colores.fondo;
    gColorLetra = colores.letra;
}

// Keeps only the company data's VAT condition, replacing the CONDIVAEMPRESA value read one step
// before. A CondIva that is no number raises before this assignment, so the setting's value stays.
void TomaCondicionIva(ConfiguracionSuite& suite) {
    QString razon, cuit, inicio, iibb, condIva, pdv, domicilio;
    ObtieneDatosEmpresa(gUnidadNegocio, razon, cuit, inicio, iibb, condIva, pdv, domicilio);
    suite.CondIvaEmpresa = CInt(Variant(condIva));
}

}  // namespace

bool LecturaFlagSi(const QString& texto) { return EqualsText(texto, QStringLiteral("SI")); }
bool LecturaFlagSiRecortado(const QString& texto) { return LecturaFlagSi(VbTrim(texto)); }
// True for any text except "NO" after trimming, and a blank text is true.
bool LecturaFlagNoNo(const QString& texto) { return !EqualsText(VbTrim(texto), QStringLiteral("NO")); }
bool LecturaFlagBlancoONo(const QString& texto) {
    return !VbTrim(texto).isEmpty() && !EqualsText(texto, QStringLiteral("NO"));
}
// "12abc" reads 12, "2.5" reads 2 and "3.5" reads 4.
int16_t LecturaNumero(const QString& texto) { return CInt(Variant(Val(texto))); }
int32_t LecturaColor(const QString& texto) { return CLng(Variant(gFuncionesGenerales().ConvierteMoneda(texto))); }

// Equality is tested first, so 0 and 0 give pale blue over black with grabar set, not the yellow
// background. Otherwise cyan becomes pale blue and 0 becomes yellow, with the text colour
// unchanged. For example, fondo 0 and letra 255 give yellow and 255.
ColoresFoco ReglasDeColor(int32_t fondo, int32_t letra) {
    if (fondo == letra) return {kColorCeleste, 0, true};
    if (fondo == kColorCian) fondo = kColorCeleste;
    if (fondo == 0) fondo = kColorAmarillo;
    return {fondo, letra, false};
}

void CargaConfiguracion(const QString& Ruta) {
    ConfiguracionSuite& s = gConfiguracionSuite;
    RunStepsGoingOn({
        [&] { gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
        [&] { s.MostrarStockenConsultas = FlagSi("MostrarStockenConsultas"); },
        [&] { s.TituloClientes = Texto("TituloClientes"); },
        [&] { s.TituloProveedores = Texto("TituloProveedores"); },
        [&] { s.RutaTareas = Ruta + QStringLiteral("QZDOCTareas.qzd"); },
        [&] { s.ExigeClaveConsultaLikeArticulos = FlagSi("EXIGECLAVECONSULTALIKEARTICULOS"); },
        [&] { s.UsaConsultaLike = FlagSi("UsaConsultaLike"); },
        [&] { gCantidadDecimales = Dato("CantidadDecimales"); },
        [&] { gConfidencialidad = FlagSi("SS_CONFIDENCIALIDAD"); },
        [&] { s.UsaMultilesMonedas = FlagSi("UsaMultilesMonedas"); },
        [&] { gUsaFacturaProforma = FlagSi("UsaFacturaProforma"); },
        [&] { s.UsaCCosto = FlagSi("USACCOSTO"); },
        [&] { s.UsaStkStockUdKg = FlagSi("USA_STK_STOCK_UDKG"); },
        [&] { LeeUsuario(s); },
        [&] {
            // With no user row, or a row with an empty unit, gUnidadNegocio can be empty here. It
            // then becomes unit "   1", right-aligned in four characters like the global's initial
            // value.
            if (gUnidadNegocio.isEmpty()) gUnidadNegocio = QStringLiteral("   1");
        },
        [&] { s.UnidadDeMedidaM3 = Texto("UNIDADDEMEDIDA_M3"); },
        [&] { s.UnidadDeMedidaBL = Texto("UNIDADDEMEDIDA_BL"); },
        [&] { s.UnidadDeMedidaKG = Texto("UNIDADDEMEDIDA_KG"); },
        [&] { gPeriodo = LecturaNumero(Dato("PERIODO")); },
        [&] { s.RazonSocialPorUneg = LecturaFlagSiRecortado(Dato("RazonSocialPorUneg")); },
        [&] { s.ValidaCodigoBarra = LecturaFlagSiRecortado(Dato("VALIDACODIGOBARRA")); },
        [&] { gColorFondo = LecturaColor(Dato("CFondo")); },
        [&] { gColorLetra = LecturaColor(Dato("CLetra")); },
        [&] { AplicaColores(); },
        [&] { s.ModuloOrdenDeTrabajo = LecturaFlagNoNo(Dato("ModuloOrdenDeTrabajo")); },
        [&] { s.VModificaCPrecio = FlagBlancoONo("V_ModificaCPrecio"); },
        [&] { s.CModificaCPrecio = FlagBlancoONo("C_ModificaCPrecio"); },
        [&] { s.Maderera = FlagBlancoONo("MADERERA"); },
        [&] { s.MadTiras = Texto("MAD_TIRAS"); },
        [&] { s.MadP2 = Texto("MAD_P2"); },
        [&] { s.MadML = Texto("MAD_ML"); },
        [&] { s.MadM2 = Texto("MAD_M2"); },
        [&] { s.MadHojas = Texto("MAD_HOJAS"); },
        [&] { s.MadMLP2 = Texto("MAD_ML_P2"); },
        [&] { s.MadM2P2 = Texto("MAD_M2_P2"); },
        [&] { s.MadMLM2 = Texto("MAD_ML_M2"); },
        [&] { s.CuentaCtroDist = Texto("CuentaCtroDist"); },
        [&] { s.MaxDto = Dinero("MaxDto"); },
        [&] { s.MaxDtoProforma = Dinero("MaxDtoProforma"); },
        [&] { s.PideClaveStockNeg = FlagBlancoONo("PideClave_StockNeg"); },
        [&] { s.PideClaveMarkUpBase = FlagBlancoONo("PideClave_MarkUpBase"); },
        [&] { s.PideClaveLimiteCredito = FlagBlancoONo("PideClave_LimiteCredito"); },
        [&] { s.SSBloqueoActivo = FlagSi("SS_BloqueoActivo"); },
        [&] { gUtilizarFechaDia = FlagSi("UTILIZARFECHADIA"); },
        [&] { s.AsignacionAutomaticaDeLoteING = FlagSi("AsignacionAutomaticaDeLoteING"); },
        [&] { s.AsignacionAutomaticaDeLoteINGOP = FlagSi("AsignacionAutomaticaDeLoteINGOP"); },
        [&] { s.CondIvaEmpresa = LecturaNumero(Dato("CONDIVAEMPRESA")); },
        [&] { TomaCondicionIva(s); },
        [&] {
            if (s.CondIvaEmpresa == 0) s.CondIvaEmpresa = 1;
        },
        [&] {
            // A blank setting gives "1000"; a value that is not blank is kept untrimmed.
            s.TopDefault = Dato("Top_Default");
            if (VbTrim(s.TopDefault).isEmpty()) s.TopDefault = QStringLiteral("1000");
        },
    });
}

// Looks the unit up in v_ta_unidadNegocio by its code formatted with FormatoCodigo to 4. A row
// with a Cuit supplies the name and Cuit, and the per-unit settings use the trimmed code, so unit
// "   3" reads "CONDICIONIVA_UN_3". A row with an empty Cuit clears these outputs so that
// business-wide settings replace them. PDV comes from any row found. Outputs are not cleared
// beforehand: with no unit or no row, the caller's values stay and only empty ones are filled.
void ObtieneDatosEmpresa(const QString& UnidadNegocio, QString& RazonSocial, QString& Cuit, QString& InicioAct,
                         QString& IIBB, QString& CondIva, QString& PDV, QString& Domicilio) {
    const FuncionesGenerales& fg = gFuncionesGenerales();
    if (!UnidadNegocio.isEmpty()) {
        auto rs = std::make_shared<ado::Recordset>();
        if (gDB().ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), fg.FormatoCodigo(UnidadNegocio, 4),
                                QStringLiteral("codigo"), rs, Variant(int32_t{8}), QString(), true)) {
            RazonSocial = TextoCampo(*rs, QStringLiteral("razon_social"));
            Cuit = TextoCampo(*rs, QStringLiteral("Cuit"));
            if (!Cuit.isEmpty()) {
                const QString u = VbTrim(UnidadNegocio);
                InicioAct = VbTrim(Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + u));
                IIBB = VbTrim(Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + u));
                CondIva = VbTrim(Cfg(QStringLiteral("CONDICIONIVA_UN_") + u));
                Domicilio = VbTrim(Cfg(QStringLiteral("DOMICILIO_UN_") + u));
            } else {
                RazonSocial.clear();
                InicioAct.clear();
                IIBB.clear();
                CondIva.clear();
                Domicilio.clear();
            }
            PDV = VbTrim(TextoCampo(*rs, QStringLiteral("PDV")));
        }
        gDB().CierraRecordset(rs);
    }
    // Each output still empty takes the business-wide setting; PDV has no fallback.
    if (RazonSocial.isEmpty()) RazonSocial = Cfg(QStringLiteral("NOMBRE"));
    if (Cuit.isEmpty()) Cuit = Cfg(QStringLiteral("cuit"));
    if (CondIva.isEmpty()) CondIva = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (InicioAct.isEmpty()) InicioAct = VbTrim(Cfg(QStringLiteral("INICIOACTIVIDADES")));
    if (IIBB.isEmpty()) IIBB = VbTrim(Cfg(QStringLiteral("NROINGRESOSBRUTOS")));
    // Built as "CALLE NUMERO  PISO Departamento", with two spaces before the floor, even when
    // parts are blank.
    if (Domicilio.isEmpty())
        Domicilio = Cfg(QStringLiteral("CALLE")) + u' ' + Cfg(QStringLiteral("NUMERO")) + QStringLiteral("  ") +
                    Cfg(QStringLiteral("PISO")) + u' ' + Cfg(QStringLiteral("Departamento"));
    // The text is stored before the conversion. A CondIva that is no number therefore leaves it
    // set, while CInt raises and gCondicionIva keeps its old value.
    gCondicionIvaTexto = CondIva;
    gCondicionIva = CInt(Variant(CondIva));
}

}  // namespace qz
