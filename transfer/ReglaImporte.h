#pragma once

#include "base/Currency.h"

#include <QString>

#include <optional>
#include <vector>

namespace qz {

// What the amount rule reads of the line being edited.
struct LineaImporte {
    QString cuenta;
    Currency importeOriginal;  // the net the line was loaded with
    Currency saldoActual;      // the account's balance at the accounting date
    QString moneda;
    QString cotizacion;
};

// What the line's account holds and what its other lines (its other
// currencies and rates) move: they share it with this line.
struct CuentaImporte {
    Currency otrasLineas;     // the amounts on the account's other lines
    Currency saldo;           // what the account holds in all
    bool saldoAFecha = true;  // `saldo` is the balance at the accounting date, not the sum of the lines' nets
};

struct ResultadoImporte {
    bool valido = true;
    QString mensaje;
    std::optional<QString> cantidad;  // the new quantity of a foreign-currency line
};

// An amount as the user reads it: the locale's decimal sign, no thousands
// separators, no trailing zeros ("1500,5").
QString TextoNumeroSimple(Currency importe);

// Checks an amount typed on a line. A positive amount may bring the sum of
// the account's lines up to what the account holds, not beyond. Whatever its
// sign, no amount may take the total of the transfer (its own and
// `otrasLineas`, the amounts on the other lines) beyond what an amount can
// hold, either way: the save moves the total and its opposite.
ResultadoImporte ValidaImporte(const QString& valor, const LineaImporte& linea, const CuentaImporte& cuenta,
                               const std::vector<Currency>& otrasLineas = {});

}  // namespace qz
