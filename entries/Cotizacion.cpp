/*
 * Reads an exchange rate typed by the user and turns a quantity times a rate into display text.
 * LeeCotizacion gives either the rate or a message constant. TextoImporte returns an empty text
 * when a conversion fails.
 */
#include "entries/Cotizacion.h"

#include "base/Text.h"
#include "base/Variant.h"
#include "core/Helpers.h"
#include "outside/components/FuncionesGenerales.h"

namespace qz {

std::variant<Currency, QString> LeeCotizacion(const QString& texto) {
    const FuncionesGenerales& fg = gFuncionesGenerales();
    // A trimmed text that is not numeric gets its message before any conversion is tried.
    if (!fg.EsNumerico(Variant(VbTrim(texto)))) return kCotizacionNoNumerica;
    Currency cotizacion;
    try {
        cotizacion = fg.ConvierteMoneda(texto);
    } catch (const VbError&) {
        // A numeric text that the conversion rejects is reported as out of range.
        return kCotizacionFueraDeRango;
    }
    // A zero rate is refused, because any amount converted with it would be zero.
    if (cotizacion == Currency()) return kCotizacionCero;
    return cotizacion;
}

QString TextoImporte(const QString& cantidad, const QString& cotizacion) {
    const FuncionesGenerales& fg = gFuncionesGenerales();
    try {
        // Both texts are converted before multiplying. A failure in either conversion, or in the
        // product, yields an empty text.
        const Currency importe = fg.ConvierteMoneda(cantidad) * fg.ConvierteMoneda(cotizacion);
        return FmtMoneda(importe);
    } catch (const VbError&) {
        return {};
    }
}

}  // namespace qz
