#pragma once

#include "base/Currency.h"

#include <QString>

#include <cstdint>

namespace qz {

// Settings the load keeps for the suite's other programs; nothing in this
// program reads them.
struct ConfiguracionSuite {
    bool MostrarStockenConsultas = false;
    QString TituloClientes;
    QString TituloProveedores;
    QString RutaTareas;  // the program folder's "QZDOCTareas.qzd"
    bool ExigeClaveConsultaLikeArticulos = false;
    bool UsaConsultaLike = false;
    bool UsaMultilesMonedas = false;
    bool UsaCCosto = false;
    bool UsaStkStockUdKg = false;
    QString ClasesPrecioUsuario;  // the user's clasepusa without commas
    QString UnidadDeMedidaM3;
    QString UnidadDeMedidaBL;
    QString UnidadDeMedidaKG;
    bool RazonSocialPorUneg = false;
    bool ValidaCodigoBarra = false;
    bool ModuloOrdenDeTrabajo = true;
    bool VModificaCPrecio = false;
    bool CModificaCPrecio = false;
    bool Maderera = false;
    QString MadTiras, MadP2, MadML, MadM2, MadHojas, MadMLP2, MadM2P2, MadMLM2;
    QString CuentaCtroDist;
    Currency MaxDto;
    Currency MaxDtoProforma;
    bool PideClaveStockNeg = false;
    bool PideClaveMarkUpBase = false;
    bool PideClaveLimiteCredito = false;
    bool SSBloqueoActivo = false;
    bool AsignacionAutomaticaDeLoteING = false;
    bool AsignacionAutomaticaDeLoteINGOP = false;
    int16_t CondIvaEmpresa = 0;
    QString TopDefault;
};
extern ConfiguracionSuite gConfiguracionSuite;

// The business's VAT condition, as the company data left it.
extern QString gCondicionIvaTexto;
extern int16_t gCondicionIva;

// Turns the settings and the logged user's row into the shared globals
// (Globals.h), writing the focus colours back when they are unusable. Ruta is
// the program folder with its trailing separator. Failing steps are skipped.
void CargaConfiguracion(const QString& Ruta);

// Identity data of a business unit, from its v_ta_unidadNegocio row and its
// own settings, else from the business-wide settings. Sets gCondicionIvaTexto
// and gCondicionIva; raises VbError when CondIva is not a number.
void ObtieneDatosEmpresa(const QString& UnidadNegocio, QString& RazonSocial, QString& Cuit, QString& InicioAct,
                         QString& IIBB, QString& CondIva, QString& PDV, QString& Domicilio);

// Windows colour numbers (red + 256 * green + 65536 * blue).
inline constexpr int32_t kColorCeleste = 16774118;   // RGB 230, 243, 255
inline constexpr int32_t kColorCian = 16776960;      // RGB 0, 255, 255
inline constexpr int32_t kColorAmarillo = 15072511;  // RGB 255, 252, 229

// The focus colours in use for the stored ones; grabar when the pale blue
// and black must be stored because the two were equal.
struct ColoresFoco {
    int32_t fondo = 0;
    int32_t letra = 0;
    bool grabar = false;
};
ColoresFoco ReglasDeColor(int32_t fondo, int32_t letra);

// The ways the load reads a setting text.
bool LecturaFlagSi(const QString& texto);            // "SI" in any case, untrimmed
bool LecturaFlagSiRecortado(const QString& texto);   // the same, trimmed
bool LecturaFlagNoNo(const QString& texto);          // true unless "NO"
bool LecturaFlagBlancoONo(const QString& texto);     // false when blank or "NO"
int16_t LecturaNumero(const QString& texto);         // leading number, half to even; VbError 6 beyond 16 bits
int32_t LecturaColor(const QString& texto);

}  // namespace qz
