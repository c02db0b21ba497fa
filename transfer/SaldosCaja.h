#pragma once

#include "base/Currency.h"
#include "base/Variant.h"

#include <QString>

#include <functional>
#include <vector>

namespace qz {

// One group of the box's debit or credit totals: an account, a currency and
// a rate, with the sum of its movements.
struct GrupoSaldo {
    QString codigo;
    QString descripcion;
    QString medioDePago;
    Currency importe;
    Variant moneda;      // Null: the group matches no line
    Variant cotizacion;
};

// One line of the amounts grid as the load fills it: the net of a key over
// the balance range, proposed as the amount to move.
struct LineaSaldo {
    QString cuenta;
    QString descripcion;
    Currency importe;          // the amount to move (the grid's "Importe")
    Currency importeOriginal;  // the net as loaded, the line's bound
    QString moneda;
    QString cotizacion;
    QString cantidad;          // foreign currency: the net in that currency
    QString dh;                // "D" for a zero or positive net, "H" below zero
    QString medioDePago;
    Currency saldoActual;      // the account's balance at the accounting date
};

// A currency code above 1 is a foreign one.
bool EsMonedaExtranjera(const QString& moneda);

// The amount in the line's currency: amount / rate, the amount itself at
// rate 0; and the same as the grid shows it, in the form of its amounts
// (the configured decimals, no thousands separators).
double Cantidad(Currency importe, const QString& cotizacion);
QString TextoCantidad(Currency importe, const QString& cotizacion);

// The debit groups in their order, each credit group netted into every line
// of its key (account, currency and rate, as trimmed texts, case ignored) or
// appended as a line of its own, and then the lines whose net is zero left out.
std::vector<LineaSaldo> CombinaSaldos(const std::vector<GrupoSaldo>& debe, const std::vector<GrupoSaldo>& haber);

// Each line's current balance: its account's, which all of the account's
// lines (its currencies and rates) share, asked of `saldoDeCuenta` once per
// account, in the order the lines first name them. A line without an
// account keeps none.
void AsignaSaldosActuales(std::vector<LineaSaldo>& lineas, const std::function<Currency(const QString& cuenta)>& saldoDeCuenta);

}  // namespace qz
