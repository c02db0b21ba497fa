#pragma once

#include "base/Variant.h"

#include <QString>

namespace qz {

// The record-selection formula of a voucher's entry over MV_ASIENTOS. With a
// period of 0 (or Empty) the short form: type, branch, number and letter.
// Otherwise the long form adds the period (first, quoted, not trimmed), the
// month as given and the trimmed entry number, both bare. Texts go trimmed
// and quoted, each apostrophe doubled; a Null period reads NULL. A period
// that is text and not a number raises 13, as comparing it with 0 would.
QString FormulaSeleccionAsiento(const QString& TC, const QString& Sucursal, const QString& Numero,
                                const QString& Letra, const QString& Mes, const QString& NroAsiento,
                                const Variant& Periodo);

// The report that prints an entry and its subreport (empty when none): the
// cost-centre report wins over the 80 mm roll, which wins over the A4 page.
struct ReporteAsiento {
    QString reporte;
    QString subreporte;
};
ReporteAsiento EligeReporteAsiento(bool CCosto, bool Ticket);

// The report formulas every entry report gets: the company name as a quoted
// text, and the currency the amounts are shown in (1, the local one).
QString FormulaEmpresa(const QString& nombre);
QString FormulaMoneda();

// Prints the entry of a voucher: to the preview when Pantalla, otherwise to
// the printer, with the report EligeReporteAsiento chooses and the company
// name of the setting NOMBRE. It traps nothing: every failure of the engine
// (a missing report, a malformed formula, no rows, no printer output)
// reaches the caller as a VbError whose description says what happened.
void ImprimirAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                     const QString& Mes, const QString& NroAsiento, const Variant& Periodo, bool CCosto,
                     bool Pantalla, bool Ticket);

}  // namespace qz
