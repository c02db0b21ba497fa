#pragma once

#include <QString>

#include <cstdint>

namespace qz {

// The counter statements that open a save's batch, for the voucher whose
// next number is Numero (the save passes the voucher number plus one, with
// a leading blank): with SoloSQL, Sql receives the update of the book's
// counter in V_TA_CPTE (unless the counter is already ahead, or SoloControl)
// followed by the control row of V_MV_CTROL_CPTE (when the book is a
// "Contable" one, RegistraControl is set or the type is "OC"). Without
// SoloSQL the counter is written into the book in place. The book is the one
// ValidaNumeroComprobante picks for the number, else gTalonario; the type is
// the one the "NUM_" setting maps TC to. An empty letter comes back as "X".
//
// True when the voucher's number is secured: statements were built (or the
// book written), or the type is numbered by an outside issuer and keeps no
// counter of its own. False when no counter and no control row can be
// built, because no book of the voucher's branch numbers it or the type has
// no book at all, or when an error left the procedure: the user has been
// told, and the save must not run, or the same voucher could be saved twice.
// Errors go to the database class's dialog ("ConsultaComprobante").
bool ActualizaNumeracionComprobante(const QString& TC, const QString& Sistema, const QString& Sucursal,
                                    const QString& Numero, QString& Letra, bool SoloSQL, QString& Sql,
                                    bool RegistraControl, bool SoloControl);

// " UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  124 WHERE CODIGO = 'PGFP' AND TALONARIO=2":
// Numero as passed, which must be a whole number (VbError 13 otherwise).
// The book row found in TA_COMPROBANTES writes " AND TALONARIO =".
QString SentenciaContador(const QString& Letra, const QString& Numero, const QString& Codigo, int16_t Talonario,
                          bool EnTablaDeComprobantes);

// CR LF, " INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (...)"
// and CR LF, for the number before NumeroSiguiente.
QString SentenciaControl(const QString& Codigo, const QString& Sucursal, const QString& NumeroSiguiente,
                         const QString& Letra);

}  // namespace qz
