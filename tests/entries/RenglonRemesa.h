/*
 * Test helper that builds one row of a transfer's accounting entry and the insert the save would
 * produce for it. RenglonRemesa holds the values a test varies, with defaults for the rest.
 * CamposRemesa turns a row into the field/value list in gCampos. InsertRemesa then hands that list
 * to ArmaSentencia and returns the statement, so CamposRemesa must always run first.
 */
#pragma once

#include "core/StatementBatch.h"

#include <QString>

namespace qz {

// One row of a transfer's entry, with the values a test varies.
struct RenglonRemesa {
    // Kept as dd/MM/yyyy text, since CamposRemesa reads the month from characters 3 and 4.
    QString fecha = QStringLiteral("15/01/2026");
    int asiento = 1;
    QString cuenta = QStringLiteral("11201");
    int secuencia = 1;
    QString debeHaber = QStringLiteral("D");
    QString importe = QStringLiteral("100");
    QString detalle = QStringLiteral("Remesas (1-4)");
    QString tipoReg = QStringLiteral("AS");
    QString periodo = QStringLiteral("6");
};

// Its field/value list in gCampos, in the save's column order.
inline void CamposRemesa(const RenglonRemesa& r) {
    // "15/01/2026" gives mid "01", toInt 1, so MES_OPERATIVO is "1" with no leading zero.
    const QString mes = QString::number(r.fecha.mid(3, 2).toInt());
    // Only this first call passes true; every later field passes false.
    AgregaCampoValor("Fecha", r.fecha, "'", true);
    AgregaCampoValor("FechaSubDiario", r.fecha, "'", false);
    AgregaCampoValor("MES_OPERATIVO", mes, "'", false);
    // Numeric columns go with "@" and text columns with "'"; the numbers are turned into text
    // here.
    AgregaCampoValor("[numero asiento]", QString::number(r.asiento), "@", false);
    AgregaCampoValor("Cuenta", r.cuenta, "'", false);
    AgregaCampoValor("Secuencia", QString::number(r.secuencia), "@", false);
    // CABImporte and Importe both take r.importe, so a row's header amount always equals its line
    // amount.
    AgregaCampoValor("CABImporte", r.importe, "@", false);
    AgregaCampoValor("[DEBE-HABER]", r.debeHaber, "'", false);
    AgregaCampoValor("Importe", r.importe, "@", false);
    AgregaCampoValor("Periodo", r.periodo, "'", false);
    AgregaCampoValor("TC", "RMCJ", "'", false);
    AgregaCampoValor("Sucursal", "0001", "'", false);
    AgregaCampoValor("Numero", "00000001", "'", false);
    AgregaCampoValor("letra", "X", "'", false);
    AgregaCampoValor("Tipo_Reg", r.tipoReg, "'", false);
    AgregaCampoValor("Detalle", r.detalle, "'", false);
    AgregaCampoValor("Moneda", "1", "'", false);
    AgregaCampoValor("Cotizacion", "1", "@", false);
    AgregaCampoValor("IdCajas", "   4", "'", false);
    AgregaCampoValor("UNegocio", "   1", "'", false);
    AgregaCampoValor("USUARIO_LOGEADO", "ADMIN", "'", false);
    AgregaCampoValor("Fechahora_Grabacion", r.fecha + " 10:30:00", "'", false);
    AgregaCampoValor("Cpte_Origen", "REMESA:", "'", false);
}

// Its insert into MV_ASIENTOS, built the way the save builds it: the
// field/value list, then ArmaSentencia.
inline QString InsertRemesa(const RenglonRemesa& r) {
    // ArmaSentencia reads gCampos, so the list has to be filled first; front() then takes the
    // first statement it built.
    CamposRemesa(r);
    ListaSentencias sentencias;
    ArmaSentencia(gCampos, sentencias, "MV_ASIENTOS");
    return sentencias.front();
}

}  // namespace qz
