#pragma once

#include "base/Currency.h"
#include "transfer/ReglaImporte.h"
#include "transfer/SaldosCaja.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qz {

// The bound of a transfer's amounts as the save writes them: what the box
// holds then, which another workstation may have moved since the grid was
// loaded, weighed by the same rule as a typed amount (ValidaMonto).

// One line of the save: its account, the net it was loaded with, currency
// and rate (its balance column is not read), and the amount it moves.
struct LineaAlGrabar {
    LineaImporte linea;
    Currency importe;
};

// What the box holds now for a line: not launched from a point of sale, its
// account's balance at the accounting date; launched from one, the line's
// own net. None when it could not be read.
using SaldoAhora = std::function<std::optional<Currency>(const LineaImporte& linea)>;

// The account of the first line the box no longer holds, with what the
// account holds now: its balance, or the sum of its lines' nets; no
// `saldo` when that could not be read.
struct SaldoInsuficiente {
    QString cuenta;
    std::optional<Currency> saldo;
};

// None when every line still fits. Each account's balance is asked once,
// and only for an account some line moves.
std::optional<SaldoInsuficiente> PrimerSaldoInsuficiente(const std::vector<LineaAlGrabar>& lineas, bool saldoPorLinea,
                                                         const SaldoAhora& saldoAhora);

// A line's own net among the lines of a box load (its account, currency and
// rate, as trimmed texts, case ignored); zero when the load has no such line.
Currency NetoDeLinea(const std::vector<LineaSaldo>& cargadas, const LineaImporte& linea);

}  // namespace qz
