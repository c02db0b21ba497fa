#include "transfer/FormatoCampos.h"

#include "base/Variant.h"
#include "outside/components/FuncionesGenerales.h"

#include <cmath>

namespace qz {

QString FormatoCeros(const QString& texto, int ancho) {
    if (!gFuncionesGenerales().EsNumerico(Variant(texto))) return texto;
    const double valor = std::round(gFuncionesGenerales().ConvierteDoble(texto));
    const QString digitos = QString::number(std::fabs(valor), 'f', 0).rightJustified(ancho, QLatin1Char('0'));
    return valor < 0 ? QLatin1Char('-') + digitos : digitos;
}

}  // namespace qz
