/*
 * Defines the start-up and configuration globals with their initial values. These hold until the
 * start-up road and CargaConfiguracion overwrite them.
 */
#include "core/Globals.h"

namespace qz {

QString gCaja = QStringLiteral("1");
QString gParametroAdicional;
QString gMenu;
QString gSeccionPuesto;
double gFlatToolbars = 1;
QString gDSNReportes;
bool gEsAdministrador = false;
int16_t gEstilo = 0;

int16_t gTimeOut = 45;
QString gTablaConfiguracion;
QString gCantidadDecimales = QStringLiteral(" ");
bool gUsaFacturaProforma = false;
QString gUnidadNegocio = QStringLiteral("   1");
int16_t gPeriodo = 0;
int32_t gColorFondo = 0xFFFFFF;
int32_t gColorLetra = 0;
bool gUtilizarFechaDia = false;

}  // namespace qz
