/*
 * Builds the text of two ledger reads over MV_ASIENTOS in SQL Server's dialect. Each function
 * picks the alias of the summed amount from the side, then fills every placeholder in a single
 * multi-argument arg call, so text inserted for one placeholder is never scanned for a later one.
 */
#include "outside/demo/LedgerQueries.h"

#include "outside/data/dialect/SqlTokenizer.h"

namespace qz::demo {

using sql::TextLiteral;

// Any side other than 'D' takes the second alias, so 'H' gives the credit-side alias while HAVING
// compares against N'H'. Dates and box pass through TextLiteral, but the side character goes
// inside N'…' as it stands. HAVING keeps only the payment-means codes CH, DB, EF and TJ.
QString BalanceTotalsQuery(const QString& box, const QString& fromDmy, const QString& toDmy, char side) {
    const QString sum = side == 'D' ? QStringLiteral("ImporteD") : QStringLiteral("Importeh");
    return QStringLiteral(
               "SELECT MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, "
               "MV_ASIENTOS.[DEBE-HABER], SUM(MV_ASIENTOS.IMPORTE) AS %1, MV_ASIENTOS.IdCajas, "
               "MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
               "FROM MA_CUENTAS INNER JOIN MV_ASIENTOS ON MA_CUENTAS.CODIGO = MV_ASIENTOS.Cuenta "
               "WHERE   MV_ASIENTOS.FECHA >= %2 AND MV_ASIENTOS.FECHA <= %3 "
               "GROUP BY MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, "
               "MV_ASIENTOS.[DEBE-HABER], MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
               "HAVING (MA_CUENTAS.MedioDePago = 'CH' OR MA_CUENTAS.MedioDePago = 'DB' OR "
               "MA_CUENTAS.MedioDePago = 'EF' OR MA_CUENTAS.MedioDePago = 'TJ') "
               "AND MV_ASIENTOS.[DEBE-HABER] = N'%4' AND MV_ASIENTOS.IDCajas = %5")
        .arg(sum, TextLiteral(fromDmy), TextLiteral(toDmy), QString(QLatin1Char(side)), TextLiteral(box));
}

// Unlike the totals query, this one reads only MV_ASIENTOS, has no lower date bound, keeps only
// rows with ESRESUMEN = 0 and narrows to one account in HAVING. For example, side 'D' with account
// "1101" sums that account's debit amounts up to the date, split by box, currency and rate.
QString CurrentBalanceQuery(const QString& box, const QString& account, const QString& upToDmy, char side) {
    const QString sum = side == 'D' ? QStringLiteral("ImporteD") : QStringLiteral("ImporteH");
    return QStringLiteral(
               "SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER], SUM(MV_ASIENTOS.IMPORTE) AS %1, "
               "MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION FROM MV_ASIENTOS "
               "WHERE   MV_ASIENTOS.FECHA <= %2 AND ESRESUMEN = 0 "
               "GROUP BY MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER], MV_ASIENTOS.IdCajas, "
               "MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
               "HAVING MV_ASIENTOS.[DEBE-HABER] = N'%3' AND MV_ASIENTOS.IDCajas = %4 "
               "AND MV_ASIENTOS.CUENTA = %5")
        .arg(sum, TextLiteral(upToDmy), QString(QLatin1Char(side)), TextLiteral(box), TextLiteral(account));
}

}  // namespace qz::demo
