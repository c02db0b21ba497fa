#pragma once

#include <QString>
#include <QStringList>

namespace qz {

// The statements of the origin box's balance load, in the server's dialect.
// Every value reaches them as a quoted text literal.

// The proforma filter put at the head of the row conditions, by the selected
// option (0 "Proforma", 1 "No proforma", 2 "Ambos", -1 none selected).
QString FiltroProforma(int opcion);

// " AND (<key> = 'k1' OR <key> = 'k2' ...)" over the "@"-separated voucher
// keys of a point-of-sale launch; empty when the list is blank. The key of
// an entry row is its TC, "-", SUCURSAL, NUMERO and LETRA run together.
QString FiltroComprobantes(const QString& cptesPdv);

// The debit ('D') or credit ('H') totals of the box per payment-means
// account, currency and rate between two dates (dd/mm/yyyy as typed).
QString ConsultaTotalesCaja(const QString& filtroProforma, const QString& caja, const QString& desde,
                            const QString& hasta, const QString& filtroComprobantes, char lado);

// One side of an account's movements in the box up to a date, per currency and rate.
QString ConsultaSaldoActual(const QString& filtroProforma, const QString& caja, const QString& cuenta,
                            const QString& hasta, char lado);

// The debits and credits of several accounts in the box up to a date, one
// row per account and side (CUENTA, [DEBE-HABER], Importe): what the save
// weighs its amounts against, read in one statement.
QString ConsultaSaldosDeCuentas(const QString& filtroProforma, const QString& caja, const QStringList& cuentas,
                                const QString& hasta);

// The box's cash closings of a day.
QString ConsultaCierreCaja(const QString& caja, const QString& fecha);

// Stamps the closing id on the launch's vouchers of the box.
QString SentenciaMarcaCierre(const QString& caja, const QString& idCierre, const QString& filtroComprobantes);

}  // namespace qz
