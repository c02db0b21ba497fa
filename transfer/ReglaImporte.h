#pragma once

#include "base/Currency.h"

#include <QString>

#include <optional>

namespace qz {

// What the amount rule reads of the line being edited.
struct LineaImporte {
    QString cuenta;
    Currency importeOriginal;  // the net the line was loaded with
    Currency saldoActual;      // the account's balance at the accounting date
    QString moneda;
    QString cotizacion;
};

struct ResultadoImporte {
    bool valido = true;
    QString mensaje;
    std::optional<QString> cantidad;  // the new quantity of a foreign-currency line
};

// An amount as the user reads it: the locale's decimal sign, no thousands
// separators, no trailing zeros ("1500,5").
QString TextoNumeroSimple(Currency importe);

// Checks an amount typed on a line. `otrasLineasCuenta` is the sum of the
// amounts on the account's other lines (its other currencies and rates),
// which share the account's balance with this one: a positive amount may
// bring the account's sum up to that balance, not beyond.
ResultadoImporte ValidaImporte(const QString& valor, const LineaImporte& linea, Currency otrasLineasCuenta);

}  // namespace qz
