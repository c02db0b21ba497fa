#pragma once

#include <QString>

#include <cstdint>

namespace qz {

// The book (TALONARIO) of the voucher book last accepted by the book choice,
// or picked by ValidaNumeroComprobante; the counter statements advance it.
// Lives for the whole run and starts at 0.
extern int16_t gTalonario;

// The voucher type whose books number TC: the setting "NUM_" + TC when it
// holds one, else TC itself.
QString ObtieneTCNumeracion(const QString& TC);

// The book choice: proposes, from the books of TC in V_TA_CPTE, the branch
// (four digits), the next number (eight digits) and the letter in Sucursal,
// Numero and Letra; Modifica says whether the user may change the number and
// NumeroHasta receives the book's upper number. A type without books gives
// "1", "1" and "X". When every book is used up the user is told and the
// last usable book's branch and number are proposed (empty when none).
// An empty FechaReferencia leaves expiry dates alone. Errors go to the
// database class's dialog ("Obtener_Nro_Comprobante_Contable"); leaving
// keeps the three texts as they stand.
void Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& Modifica, const QString& FechaReferencia, const QString& UNegocio,
                                      QString& NumeroHasta);

// The voucher key as one text: branch 1, number 123 and letter X give
// "0001-00000123X". A branch or number that is not a number counts as 0.
QString FormatoNumeroComprobante(const QString& Sucursal, const QString& Numero, const QString& Letra);

}  // namespace qz
