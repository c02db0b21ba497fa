#pragma once

#include "db/SessionGlobals.h"  // gUsuarioLogeado, gClaveUsuario, gConfidencialidad

#include <QString>

#include <cstdint>

namespace qz {

// Program-wide globals of the start-up module and of the configuration load.
// The ones the database object reads live in db/SessionGlobals.h.

// Start-up road.
extern QString gCaja;               // the workstation's cash box as text ("1", not aligned)
extern QString gParametroAdicional; // launch markers handed over by the launching program
extern QString gMenu;               // menu entry of the launching program; nothing reads it
extern QString gSeccionPuesto;      // "WORKSTATION|USER", at most 50 characters
extern double gFlatToolbars;        // "FlatToolbars" of the workstation's INI section
extern QString gDSNReportes;        // the report engine's connection text (holds a password)
extern bool gEsAdministrador;       // the validated user's administrator flag
extern int16_t gEstilo;             // the skin number chosen for the workstation's user

// Settings store and configuration load.
extern int16_t gTimeOut;            // command time-out of the main connection, seconds
extern QString gTablaConfiguracion;
extern QString gCantidadDecimales;
extern bool gUsaFacturaProforma;
extern QString gUnidadNegocio;
extern int16_t gPeriodo;
extern int32_t gColorFondo;         // Windows colour number: red + 256 * green + 65536 * blue
extern int32_t gColorLetra;
extern bool gUtilizarFechaDia;

}  // namespace qz
