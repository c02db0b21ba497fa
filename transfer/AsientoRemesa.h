#pragma once

#include "base/Currency.h"
#include "core/StatementBatch.h"
#include "entries/Conciliaciones.h"

#include <QString>

#include <vector>

namespace qz {

// What every row of a transfer's entry shares.
struct CabeceraAsiento {
    QString fecha;        // the accounting date as typed, dd/mm/yyyy
    QString mes;          // its month, "3" for March
    QString numeroAsiento;
    QString periodo;
    QString tc;
    QString sucursal;
    QString numero;
    QString letra;
    QString tipoReg;
    QString detalle;
    QString cajaOrigen;   // four characters, right-aligned
    QString cajaDestino;
    QString unOrigen;     // business units, four characters
    QString unDestino;
    QString usuario;
    QString fechaHoraGrabacion;
};

// A grid line to move: the account as loaded, the exact amount (negative
// moves money back into the origin box), currency and rate as shown.
struct LineaAsiento {
    QString cuenta;
    Currency importe;
    QString moneda;
    QString cotizacion;
};

// The signed sum of the amounts, written on every row.
Currency TotalAsiento(const std::vector<LineaAsiento>& lineas);

// Appends the entry rows of the lines to the batch: for each line with an
// amount and an account, the destination box's row and then the origin
// box's ("D" then "H"; swapped for a negative amount), numbered by Secuencia
// from 1. Each insert is followed by an empty element. Returns the number of
// rows appended. `conocidos`, when given, receives each insert's row as the
// reconciliation lock reads it, so that the lock need not read it back.
int AgregaFilasAsiento(const CabeceraAsiento& cabecera, const std::vector<LineaAsiento>& lineas,
                       ListaSentencias& lote, RenglonesConocidos* conocidos = nullptr);

}  // namespace qz
