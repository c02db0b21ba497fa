/*
 * Builds the SQL text for the origin box's balances, its cash closings and the closing stamp.
 * Every caller value is quoted through SqlTextLiteral. The FiltroProforma text goes straight
 * before the first WHERE condition, so it either ends in " AND " or is blank. The
 * FiltroComprobantes text is appended after the other conditions and begins with " AND ".
 */
#include "transfer/ConsultasSaldos.h"

#include "base/Text.h"
#include "db/SqlLiterals.h"

#include <QStringList>

namespace qz {

// Options 2 and unknown values give no condition, so the WHERE clause starts at the FECHA test.
QString FiltroProforma(int opcion) {
    switch (opcion) {
    case 0: return QStringLiteral(" (tc = 'CBFP' OR tc = 'PGFP') AND ");
    case 1: return QStringLiteral(" (tc <> 'CBFP' AND tc <> 'PGFP') AND ");
    case 2: return QStringLiteral("  ");
    default: return {};
    }
}

// A blank list returns empty text, which leaves the statements unrestricted by voucher.
QString FiltroComprobantes(const QString& cptesPdv) {
    if (VbTrim(cptesPdv).isEmpty()) return {};
    QStringList comparaciones;
    for (const QString& clave : cptesPdv.split(QLatin1Char('@')))
        comparaciones << QStringLiteral("MV_ASIENTOS.TC + '-' + MV_ASIENTOS.SUCURSAL + MV_ASIENTOS.NUMERO + "
                                        "MV_ASIENTOS.LETRA = ")
                             + SqlTextLiteral(clave);
    // "A@B" gives " AND (<key> = 'A' OR <key> = 'B')".
    return QStringLiteral(" AND (") + comparaciones.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString ConsultaTotalesCaja(const QString& filtroProforma, const QString& caja, const QString& desde,
                            const QString& hasta, const QString& filtroComprobantes, char lado) {
    // The sum's alias depends on the side: 'D' gives the debit alias, and any other character
    // gives the credit one.
    const QString suma = lado == 'D' ? QStringLiteral("ImporteD") : QStringLiteral("Importeh");
    // The dates are compared as the quoted text the caller passes. The side, the box and the
    // CH/DB/EF/TJ payment means are tested in HAVING, after grouping by account, currency and
    // rate.
    return QStringLiteral(
               "SELECT MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, "
               "MV_ASIENTOS.[DEBE-HABER], SUM(MV_ASIENTOS.IMPORTE) AS %1, MV_ASIENTOS.IdCajas, "
               "MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
               "FROM MA_CUENTAS INNER JOIN MV_ASIENTOS ON MA_CUENTAS.CODIGO = MV_ASIENTOS.Cuenta "
               "WHERE %2MV_ASIENTOS.FECHA >= %3 AND MV_ASIENTOS.FECHA <= %4%5 "
               "GROUP BY MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, "
               "MV_ASIENTOS.[DEBE-HABER], MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
               "HAVING (MA_CUENTAS.MedioDePago = 'CH' OR MA_CUENTAS.MedioDePago = 'DB' OR "
               "MA_CUENTAS.MedioDePago = 'EF' OR MA_CUENTAS.MedioDePago = 'TJ') "
               "AND MV_ASIENTOS.[DEBE-HABER] = N'%6' AND MV_ASIENTOS.IDCajas = %7")
        .arg(suma, filtroProforma, SqlTextLiteral(desde), SqlTextLiteral(hasta), filtroComprobantes,
             QString(QLatin1Char(lado)), SqlTextLiteral(caja));
}

// There is no lower date bound, so the balance covers everything up to `hasta`. ESRESUMEN = 0
// leaves summary rows out.
QString ConsultaSaldoActual(const QString& filtroProforma, const QString& caja, const QString& cuenta,
                            const QString& hasta, char lado) {
    const QString suma = lado == 'D' ? QStringLiteral("ImporteD") : QStringLiteral("ImporteH");
    return QStringLiteral(
               "SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER], SUM(MV_ASIENTOS.IMPORTE) AS %1, "
               "MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION FROM MV_ASIENTOS "
               "WHERE %2MV_ASIENTOS.FECHA <= %3 AND ESRESUMEN = 0 "
               "GROUP BY MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER], MV_ASIENTOS.IdCajas, "
               "MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
               "HAVING MV_ASIENTOS.[DEBE-HABER] = N'%4' AND MV_ASIENTOS.IDCajas = %5 "
               "AND MV_ASIENTOS.CUENTA = %6")
        .arg(suma, filtroProforma, SqlTextLiteral(hasta), QString(QLatin1Char(lado)), SqlTextLiteral(caja),
             SqlTextLiteral(cuenta));
}

// Both sides come back in one result. The caller tells debits from credits by the DH column of
// each account's rows.
QString ConsultaSaldosDeCuentas(const QString& filtroProforma, const QString& caja, const QStringList& cuentas,
                                const QString& hasta) {
    QStringList literales;
    for (const QString& cuenta : cuentas) literales << SqlTextLiteral(cuenta);
    return QStringLiteral(
               "SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER] AS DH, SUM(MV_ASIENTOS.IMPORTE) AS Importe "
               "FROM MV_ASIENTOS WHERE %1MV_ASIENTOS.FECHA <= %2 AND ESRESUMEN = 0 AND MV_ASIENTOS.IdCajas = %3 "
               "AND MV_ASIENTOS.CUENTA IN (%4) GROUP BY MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER]")
        .arg(filtroProforma, SqlTextLiteral(hasta), SqlTextLiteral(caja), literales.join(u','));
}

QString ConsultaCierreCaja(const QString& caja, const QString& fecha) {
    return QStringLiteral("SELECT * FROM V_Mv_CierreCaja WHERE idCaja = %1 AND FechaOperativa = %2")
        .arg(SqlTextLiteral(caja), SqlTextLiteral(fecha));
}

// Runs three commands in one batch: disable the triggers, update, enable them again. With an empty
// voucher filter, the update stamps every row of the box.
QString SentenciaMarcaCierre(const QString& caja, const QString& idCierre, const QString& filtroComprobantes) {
    return QStringLiteral("ALTER TABLE MV_ASIENTOS DISABLE TRIGGER ALL "
                          "UPDATE MV_ASIENTOS SET OrdenDeCompra = %1 WHERE IDCajas = %2 %3 "
                          "ALTER TABLE MV_ASIENTOS ENABLE TRIGGER ALL ")
        .arg(SqlTextLiteral(idCierre), SqlTextLiteral(caja), filtroComprobantes);
}

}  // namespace qz
