/*
 * Normalizes typed header numbers into zero-padded text for display and for voucher keys.
 */
#include "transfer/FormatoCampos.h"

#include "outside/components/NumberReading.h"

#include <cmath>

namespace qz {

QString FormatoCeros(const QString& texto, int ancho) {
    if (!IsPlainNumber(texto)) return texto;
    // "12.6" at width 4 gives "0013". "-7" gives "-0007": the sign sits outside the padding.
    const double valor = std::round(ReadPlainDouble(texto));
    const QString digitos = QString::number(std::fabs(valor), 'f', 0).rightJustified(ancho, QLatin1Char('0'));
    return valor < 0 ? QLatin1Char('-') + digitos : digitos;
}

std::optional<QString> DigitosComprobante(const QString& texto, int cifras) {
    QString digitos = texto.trimmed();
    if (digitos.isEmpty()) return std::nullopt;
    for (const QChar c : std::as_const(digitos))
        if (c < u'0' || c > u'9') return std::nullopt;
    while (digitos.size() > 1 && digitos.front() == u'0') digitos.remove(0, 1);
    if (digitos.size() > cifras) return std::nullopt;
    return digitos.rightJustified(cifras, u'0');
}

}  // namespace qz
