#include "transfer/ReglaImporte.h"

#include "base/Text.h"
#include "base/Variant.h"
#include "base/VbError.h"
#include "core/Helpers.h"
#include "outside/components/FuncionesGenerales.h"
#include "transfer/SaldosCaja.h"

#include <QLocale>

namespace qz {
namespace {

const QString kSupera = QStringLiteral("Importe incorrecto, no puede superar los ");
const QString kSaldoFecha = QStringLiteral(" (Saldo a la Fecha contable indicada)");

Currency Absoluto(Currency c) { return c < Currency() ? -c : c; }

ResultadoImporte Rechazo(const QString& mensaje) { return {false, mensaje, std::nullopt}; }

QString CantidadEnMoneda(Currency importe, const QString& cotizacion) {
    return FmtMoneda(QString::number(Cantidad(importe, cotizacion), 'f', 10), -1, false);
}

}  // namespace

QString TextoNumeroSimple(Currency importe) {
    return importe.toPlainString().replace(QLatin1Char('.'), QLocale().decimalPoint());
}

ResultadoImporte ValidaImporte(const QString& valor, const LineaImporte& linea, Currency otrasLineasCuenta) {
    const QString texto = valor.trimmed();
    if (texto.isEmpty()) return {};
    const FuncionesGenerales& funciones = gFuncionesGenerales();
    if (!funciones.EsNumerico(Variant(texto))) return Rechazo(QStringLiteral("Campo Importe: Se requiere un valor numerico"));
    Currency importe;
    try {
        importe = funciones.ConvierteMoneda(texto);
    } catch (const VbError&) {
        return Rechazo(QStringLiteral("Campo Importe: el importe ingresado es demasiado grande"));
    }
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
    if (importe > cero && importe + otrasLineasCuenta > linea.saldoActual)
        return Rechazo(QStringLiteral("Importe incorrecto, la suma de los importes de la cuenta %1 no puede superar los ")
                           .arg(VbTrim(linea.cuenta))
                       + TextoNumeroSimple(linea.saldoActual) + kSaldoFecha);
    ResultadoImporte resultado;
    if (EsMonedaExtranjera(linea.moneda)) resultado.cantidad = CantidadEnMoneda(importe, linea.cotizacion);
    return resultado;
}

}  // namespace qz
