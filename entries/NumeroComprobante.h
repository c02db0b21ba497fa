#pragma once

#include <QString>

namespace qz {

// The number request: the next voucher key of type TC in Sucursal, Numero
// and Letra (in and out), from the books of the type the "NUM_" setting
// maps TC to (of TC itself with SinMapeo), then, with Verificar, moved past
// numbers the movements already use. For a type outside the suite's lists
// whose proposal has no entry rows, the proposal's control rows are deleted
// at once. Modifica receives the book's "may change the number". An empty TC
// changes nothing. The seventh argument is not read. Errors go to the
// database class's dialog ("Obtener_Nro_Comprobante").
void Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra, bool& Modifica,
                             bool Verificar, const QString& Reservado, const QString& UNegocio, bool SinMapeo);

// The branch check: whether Sucursal suits the books of TC (always for
// branch "9900", an external type or a type without books). Numero may
// receive the branch's next number. With a business unit that owns no book
// of the branch the user is told and the answer is False. A failing step is
// skipped without a message.
bool ProponeNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero,
                              bool Verificar, const QString& UNegocio);

// Whether the voucher already has rows in MV_ASIENTOS (of the account, when
// one is given); Descripcion receives "mm - nnnnnn", the month and the entry
// that hold it. Always False for type "OC". Errors reach the caller.
bool ExisteComprobanteEnAsientos(const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra, QString& Descripcion, const QString& Cuenta, bool SinBloqueo);

}  // namespace qz
