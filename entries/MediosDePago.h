#pragma once

#include <QString>

namespace qz {

// Classification of a ledger account of MA_CUENTAS by its payment means
// (MedioDePago, trimmed, any case). A test given no code at all answers
// False without reading. Database errors reach the caller.

// Cash or a withholding ("EF", "RI", "RG", "RB", "RO"). The account is
// Codigo when given, else CodigoOpcional found by the optional code first
// and then by the main code. Descripcion is emptied, then receives the
// account's description.
bool EsCuentaEfectivoORetencion(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);

// Cheques ("CH"). The account is Codigo when given; else the account whose
// own code is CodigoOpcional, or failing that the one whose optional code it
// is. Descripcion receives the description when found.
bool EsCuentaCheque(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);

// Own cheques: "CH" on an account of view type "BC". The account is the one
// CodigoOpcional names (by its own code, then by its optional code), else
// Codigo. When found Descripcion and Codigo receive its description and
// main code. Reservado is not read.
bool EsCuentaChequePropio(const QString& CodigoOpcional, QString& Codigo, const QString& Reservado,
                          QString& Descripcion);

// As the grid asks, with the line's account code alone.
bool EsCuentaCheque(const QString& CodigoCuenta);
bool EsCuentaChequePropio(const QString& CodigoCuenta);

}  // namespace qz
