#pragma once

#include "core/StatementBatch.h"

#include <QString>

#include <cstdint>

namespace qz {

// The reconciliation lock: whether a statement batch may run, given the
// finished bank reconciliations of VT_CUENTAS_CONC. It reads the batch's
// inserts into MV_ASIENTOS (and, outside the new-entries mode, the rows its
// deletions of MV_ASIENTOS would remove) and refuses the batch when one of
// them touches an account on a day a finished reconciliation covers: the
// user is told which reconciliation, once, and the answer is False.
//  - Nuevo: every inserted row is checked; a batch without entry-row
//    inserts is accepted without a query.
//  - Modifica (Nuevo false): a removed row of a locked account must be
//    written back with the same date, amount and side; rows added for other
//    accounts are checked as new ones.
//  - Neither: every removed row is checked.
// A check that fails (a query, an insert it cannot read) goes to the error
// dialog ("ValidaCuentasConc"): retry runs it again, any other answer
// refuses the batch, since a check that did not run cannot let it through.
bool ValidaCuentasConc(const ListaSentencias& Sentencias, bool Nuevo, bool Modifica);

// The position, from 1, of the first element of Lista (cut at Separador,
// case ignored, elements trimmed) that equals Nombre; when none does, the
// number of elements. 0 for an empty list.
int32_t PosicionEnLista(const QString& Lista, const QString& Nombre, const QString& Separador);

}  // namespace qz
