#include "transfer/ReglaImporte.h"

#include "base/Text.h"
#include "base/Variant.h"
#include "base/VbError.h"
#include "core/Helpers.h"
#include "outside/components/FuncionesGenerales.h"
#include "transfer/SaldosCaja.h"

#include <QLocale>

#include <cstdint>

namespace qz {
namespace {

const QString kSupera = QStringLiteral("Importe incorrecto, no puede superar los ");
const QString kSaldoFecha = QStringLiteral(" (Saldo a la Fecha contable indicada)");

Currency Absoluto(Currency c) { return c < Currency() ? -c : c; }

// Sums of amounts, exact whatever their count.
__extension__ typedef __int128 Suma;

// An amount and its opposite both fit.
bool CabeComoTotal(Suma total) { return total <= INT64_MAX && total >= -static_cast<Suma>(INT64_MAX); }

// The other lines' total could be held, and with this amount it cannot. (A
// total beyond already is no fault of the amount being typed.)
bool DesbordaTotal(Currency importe, const std::vector<Currency>& otrasLineas) {
    Suma resto = 0;
    for (const Currency c : otrasLineas) resto += c.raw();
    return CabeComoTotal(resto) && !CabeComoTotal(resto + importe.raw());
}

ResultadoImporte Rechazo(const QString& mensaje) { return {false, mensaje, std::nullopt}; }

QString CantidadEnMoneda(Currency importe, const QString& cotizacion) { return TextoCantidad(importe, cotizacion); }

// Neither blank nor one amount as the workstation writes it: "12,5,3", or
// "1234.5" in Argentina, where a point groups thousands.
bool ImporteIlegible(const QString& valor) {
    const QString texto = valor.trimmed();
    return !texto.isEmpty() && !gFuncionesGenerales().EsNumerico(Variant(texto));
}

}  // namespace

QString TextoNumeroSimple(Currency importe) {
    return importe.toPlainString().replace(QLatin1Char('.'), QLocale().decimalPoint());
}

ResultadoImporte ValidaImporte(const QString& valor, const LineaImporte& linea, const CuentaImporte& cuenta,
                               const std::vector<Currency>& otrasLineas) {
    const QString texto = valor.trimmed();
    if (texto.isEmpty()) return {};
    if (ImporteIlegible(texto)) return Rechazo(QStringLiteral("Campo Importe: Se requiere un valor numerico"));
    Currency importe;
    try {
        importe = gFuncionesGenerales().ConvierteMoneda(texto);
    } catch (const VbError&) {
        return Rechazo(QStringLiteral("Campo Importe: el importe ingresado es demasiado grande"));
    }
    if (DesbordaTotal(importe, otrasLineas))
        return Rechazo(QStringLiteral("Campo Importe: con este importe el total de la remesa es demasiado grande"));
    const Currency cero;
    if (importe < cero && linea.importeOriginal < cero) {
        if (Absoluto(importe) > Absoluto(linea.importeOriginal))
            return Rechazo(kSupera + TextoNumeroSimple(linea.importeOriginal));
        if (Absoluto(importe) > Absoluto(linea.saldoActual))
            return Rechazo(kSupera + TextoNumeroSimple(linea.saldoActual) + kSaldoFecha);
        return {};
    }
    if (importe > cero && importe > linea.saldoActual)
        return Rechazo(kSupera + TextoNumeroSimple(linea.saldoActual) + kSaldoFecha);
    if (importe > cero && importe + cuenta.otrasLineas > cuenta.saldo)
        return Rechazo(QStringLiteral("Importe incorrecto, la suma de los importes de la cuenta %1 no puede superar los ")
                           .arg(VbTrim(linea.cuenta))
                       + TextoNumeroSimple(cuenta.saldo) + (cuenta.saldoAFecha ? kSaldoFecha : QString()));
    ResultadoImporte resultado;
    if (EsMonedaExtranjera(linea.moneda)) resultado.cantidad = CantidadEnMoneda(importe, linea.cotizacion);
    return resultado;
}

}  // namespace qz
