#pragma once

#include <QDate>
#include <QString>

namespace qz {

// Whether the accounting date lies inside the operating window of the
// settings FECHAOPERDESDE and FECHAOPERHASTA, both days included. A setting
// that is no date is reported once per call and leaves its bound at
// 30/12/1899: a missing upper bound refuses every date.
bool FechaOperativaValida(const QDate& Fecha);

// Whether the letter is allowed and the number lies in a valid book of the
// type for the branch; Mensaje receives the reason on False and is emptied
// on True. An empty letter comes back as "X". May replace gTalonario with
// the book whose range holds the number. Fecha (dd/mm/yyyy, may be empty)
// is checked against the book's expiry. Database errors reach the caller.
bool ValidaNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                             QString& Mensaje, const QString& Fecha);

// Whether the voucher is not yet posted in MV_ASIENTOS for the type's
// sub-journal. When it is: for a type whose numbering the user may change,
// False with the entry that holds it in Mensaje, Mes and NroAsiento; for an
// automatic type the user is offered the next free number, which comes back
// in Numero (plain digits) with True, or "Comprobante duplicado" and False
// when refused. Errors are shown and end the check with what was decided.
bool ValidaComprobanteDuplicado(const QString& TC, const QString& Sucursal, QString& Numero, const QString& Letra,
                                QString& Mensaje, QString& Mes, QString& NroAsiento, const QString& Fecha);

// The invoice letter for the VAT conditions of issuer and recipient: "C"
// unless the issuer is 1; "A" for recipient 1, and for recipient 5 from
// 01/07/2021 on (the server's date); "B" otherwise.
QString ObtieneLetraComprobante(const QString& CondEmisor, const QString& CondReceptor);
// The same rule for a given server date.
QString LetraSegunCondiciones(const QString& CondEmisor, const QString& CondReceptor, const QDate& FechaServidor);

}  // namespace qz
