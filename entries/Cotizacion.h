#pragma once

#include "base/Currency.h"

#include <QString>

#include <variant>

namespace qz {

// The messages that refuse a typed exchange rate.
inline const QString kCotizacionNoNumerica = QStringLiteral("El campo cotización debe ser numérico");
inline const QString kCotizacionCero = QStringLiteral("La cotización no puede ser un Cero (0)");
inline const QString kCotizacionFueraDeRango = QStringLiteral("La cotización excede el máximo permitido");

// A typed rate read as an amount, or the message that refuses it. Any rate
// other than zero is accepted, negative ones included.
std::variant<Currency, QString> LeeCotizacion(const QString& texto);

// What a quantity of a currency comes to at a rate, both as typed, for the
// amount box: the product with the configured decimals, no thousands
// separators. Empty when the product is beyond the range of an amount.
QString TextoImporte(const QString& cantidad, const QString& cotizacion);

}  // namespace qz
