/*
 * Builds the record-selection formula of one voucher's entry, picks the report definition that
 * prints it, and drives the program-wide report engine through one run. ImprimirAsiento ties the
 * other functions together in a fixed order: it builds the formula, sets the destination and the
 * option on the engine, chooses the report, builds the company and currency formulas, then calls
 * EjecutaReporte and FinReporte. The destination and the option are engine state that lasts until
 * FinReporte puts them back.
 */
#include "entries/ImprimirAsiento.h"

#include "base/Text.h"
#include "base/VbError.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "db/SqlLiterals.h"
#include "entries/ImpresionReportes.h"

namespace qz {

namespace {

// A text value of the formula: trimmed, quoted, apostrophes doubled.
QString Valor(const QString& texto) { return SQLValue(Variant(VbTrim(texto)), QStringLiteral("'")); }

// VB's "Periodo = 0" on a value of any kind: Empty is 0, Null never equals,
// a text compares as the number it holds.
bool EsCero(const Variant& valor) {
    // Empty counts as zero, so a period never set gives the short formula. Null is tested before
    // any conversion, so it never reaches CDbl.
    if (valor.isEmpty()) return true;
    if (valor.isNull()) return false;
    // A text that IsNumeric rejects raises a type mismatch here, before CDbl is reached.
    if (valor.type() == VarType::String && !IsNumeric(valor)) throw VbError(kErrTypeMismatch);
    return CDbl(valor) == 0;
}

}  // namespace

QString FormulaSeleccionAsiento(const QString& TC, const QString& Sucursal, const QString& Numero,
                                const QString& Letra, const QString& Mes, const QString& NroAsiento,
                                const Variant& Periodo) {
    // The four voucher keys are built first because both forms use them: alone in the short form,
    // and between the period and the month in the long one.
    const QString comprobante = QStringLiteral("{MV_ASIENTOS.TC} = ") + Valor(TC) +
                                QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + Valor(Sucursal) +
                                QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + Valor(Numero) +
                                QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + Valor(Letra);
    if (EsCero(Periodo)) return comprobante;
    // Mes and NroAsiento go in bare, not quoted, so they must hold numeric text, and only
    // NroAsiento is trimmed. With Mes "3" and NroAsiento " 12 ", the formula ends "MES_OPERATIVO}
    // = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 12".
    return QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + SQLValue(Periodo, QStringLiteral("'")) +
           QStringLiteral(" AND ") + comprobante + QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + Mes +
           QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") + VbTrim(NroAsiento);
}

ReporteAsiento EligeReporteAsiento(bool CCosto, bool Ticket) {
    if (CCosto) return {QStringLiteral("AsientoCCosto"), QStringLiteral("AsientoSueldosCC")};
    if (Ticket) return {QStringLiteral("Asientos_80mm"), QString()};
    return {QStringLiteral("Asientos"), QString()};
}

QString FormulaEmpresa(const QString& nombre) { return QStringLiteral("EMPRESA = ") + SqlTextLiteral(nombre); }

QString FormulaMoneda() { return QStringLiteral("ENQUEMONEDA = '1'"); }

void ImprimirAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                     const QString& Mes, const QString& NroAsiento, const Variant& Periodo, bool CCosto,
                     bool Pantalla, bool Ticket) {
    const QString seleccion = FormulaSeleccionAsiento(TC, Sucursal, Numero, Letra, Mes, NroAsiento, Periodo);
    ImpresionReportes& motor = gImpresionReportes();
    // The destination and the option are set before the run, because EjecutaReporte reads them
    // from the engine.
    motor.setDestino(Pantalla ? motor.DestinoPantalla() : motor.DestinoImpresora());
    motor.setOpcionActiva(true);
    const ReporteAsiento elegido = EligeReporteAsiento(CCosto, Ticket);
    const QString empresa = FormulaEmpresa(Cfg(QStringLiteral("NOMBRE")));
    // Formulas 3 to 5, the subreport selection and the title are left empty. The subreport
    // therefore takes the main selection, and the report keeps its own title.
    motor.EjecutaReporte(elegido.reporte, QStringList{QString()}, seleccion, gDSNReportes, empresa, FormulaMoneda(),
                         QString(), QString(), QString(), elegido.subreporte, QString(), QString());
    // FinReporte takes its code by reference without using it, so the 10 has no effect.
    int32_t fin = 10;
    motor.FinReporte(fin);
}

}  // namespace qz
