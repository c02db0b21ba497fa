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

// Thousands separators only where they group thousands: "1.000,50" or
// "1000,50" in Argentina, never "1000.5", which would silently read as ten
// thousand and five. A separator typed for the other convention is refused.
bool AgrupacionValida(const QString& texto, const QLocale& locale) {
    const QString grupo = locale.groupSeparator();
    const qsizetype coma = texto.indexOf(locale.decimalPoint());
    const QString entera = coma < 0 ? texto : texto.left(coma);
    if (coma >= 0 && texto.mid(coma).contains(grupo)) return false;
    if (!entera.contains(grupo)) return true;
    const QStringList partes = entera.split(grupo);
    for (qsizetype i = 1; i < partes.size(); ++i)
        if (partes[i].size() != 3) return false;
    const QString primera = QString(partes.front()).remove(QLatin1Char('-')).remove(QLatin1Char('+')).trimmed();
    return !primera.isEmpty() && primera.size() <= 3;
}

QString CantidadEnMoneda(Currency importe, const QString& cotizacion) { return TextoCantidad(importe, cotizacion); }

}  // namespace

QString TextoNumeroSimple(Currency importe) {
    return importe.toPlainString().replace(QLatin1Char('.'), QLocale().decimalPoint());
}

bool ExcedeImporte(const QString& valor, const std::vector<Currency>& otrasLineas) {
    try {
        return DesbordaTotal(gFuncionesGenerales().ConvierteMoneda(valor.trimmed()), otrasLineas);
    } catch (const VbError& e) {
        return e.number == kErrOverflow;
    }
}

ResultadoImporte ValidaImporte(const QString& valor, const LineaImporte& linea, const CuentaImporte& cuenta,
                               const std::vector<Currency>& otrasLineas) {
    const QString texto = valor.trimmed();
    if (texto.isEmpty()) return {};
    const FuncionesGenerales& funciones = gFuncionesGenerales();
    if (!funciones.EsNumerico(Variant(texto)) || !AgrupacionValida(texto, funciones.locale()))
        return Rechazo(QStringLiteral("Campo Importe: Se requiere un valor numerico"));
    Currency importe;
    try {
        importe = funciones.ConvierteMoneda(texto);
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
