#pragma once

#include "base/Variant.h"
#include "db/SessionGlobals.h"  // gUsuarioLogeado, gClaveUsuario, gConfidencialidad

#include <QString>

#include <cstdint>

namespace qz {

// Globals of the start-up module, one per program. The few the database
// object reads live with it (db/SessionGlobals.h) and are reached through
// this header too.

extern QString gCaja;                 // the workstation's cash box, "1" by default
extern QString gParametroAdicional;   // @ParametroAdicional of the command line
extern QString gSeccionPuesto;        // workstation prefix, at most 50 characters
extern Variant gFlatToolbars;         // flat-toolbar value of the workstation's INI section
extern QString gDSNReportes;          // connection text of the report engine
extern int16_t gTimeOut;              // command time-out of the main connection, seconds

// Written by the configuration load, read by the settings store and the helpers.
extern QString gTablaConfiguracion;
extern QString gCantidadDecimales;    // raw setting text: " " when missing
extern bool gUsaFacturaProforma;
extern QString gUnidadNegocio;        // right-aligned to four characters
extern int16_t gPeriodo;
extern int32_t gColorFondo;           // red + 256 * green + 65536 * blue
extern int32_t gColorLetra;
extern bool gUtilizarFechaDia;

inline constexpr int16_t kTimeOutPorDefecto = 45;
inline constexpr int32_t kColorBlanco = 16777215;

}  // namespace qz
