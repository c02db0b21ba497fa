#include "core/Globals.h"

namespace qz {

QString gCaja = QStringLiteral("1");
QString gParametroAdicional;
QString gSeccionPuesto;
Variant gFlatToolbars;
QString gDSNReportes;
int16_t gTimeOut = kTimeOutPorDefecto;

QString gTablaConfiguracion;
QString gCantidadDecimales;
bool gUsaFacturaProforma = false;
QString gUnidadNegocio = QStringLiteral("   1");
int16_t gPeriodo = 0;
int32_t gColorFondo = kColorBlanco;
int32_t gColorLetra = 0;
bool gUtilizarFechaDia = false;

}  // namespace qz
