/*
 * Checks a database file after the helper has saved to it. RevisaLibro opens the file raw and runs
 * integrity_check first. Only if that passes does it look for malformed entries, control rows and
 * entry rows that do not match, and a book counter out of step with the last number issued.
 * RevisaGrabadas checks each save the helper reported against the rows actually in the file, and
 * flags any report that appears twice. Both return one text line per fault, so an empty list means
 * nothing was found; amounts are always compared as whole ten-thousandths.
 */
#include "tests/reliability/RevisionLibro.h"

#include "tests/reliability/BaseCruda.h"

#include <QSet>

namespace qz::test {

namespace {

// The voucher type and book of the demo's transfers.
const char* const kRemesa = "RMCJ";

// Amounts in whole ten-thousandths: a sum of them is exact.
const QString kDebe = QStringLiteral("SUM(CASE WHEN [DEBE-HABER] = 'D' THEN CAST(ROUND(Importe * 10000) AS INTEGER) ELSE 0 END)");
const QString kHaber = QStringLiteral("SUM(CASE WHEN [DEBE-HABER] = 'H' THEN CAST(ROUND(Importe * 10000) AS INTEGER) ELSE 0 END)");
// Joining the key columns with '|' turns each entry or voucher into one value, so a single
// COUNT(DISTINCT ...) can count how many different ones a group holds.
const QString kClaveAsiento = QStringLiteral("Periodo || '|' || MES_OPERATIVO || '|' || Tipo_Reg || '|' || [NUMERO ASIENTO]");
const QString kClaveComprobante = QStringLiteral("TC || '|' || Sucursal || '|' || Numero || '|' || letra");

// Wraps the text in single quotes and doubles every quote inside it, so a'b becomes 'a''b' and can
// be spliced into the SQL.
QString Literal(const QString& texto) { return u'\'' + QString(texto).replace(u'\'', QLatin1String("''")) + u'\''; }

// Each row of a query that lists faults, under a heading.
void Agrega(QStringList& faltas, const BaseCruda& db, const QString& que, const QString& sql) {
    // A query that returns no rows adds nothing; each row it returns becomes one fault, its
    // columns joined with " | ".
    for (const QStringList& fila : db.filas(sql)) faltas << que + QStringLiteral(": ") + fila.join(QStringLiteral(" | "));
}

void RevisaIntegridad(QStringList& faltas, const BaseCruda& db) {
    const auto filas = db.filas(QStringLiteral("PRAGMA integrity_check"));
    // A healthy file answers with exactly one row, "ok"; any other answer adds all of its rows.
    if (filas.size() != 1 || filas.front().value(0) != QLatin1String("ok"))
        for (const QStringList& fila : filas) faltas << QStringLiteral("integrity_check: ") + fila.join(u' ');
}

void RevisaAsientos(QStringList& faltas, const BaseCruda& db) {
    // An entry is flagged when debits differ from credits, when its sequences are not exactly 1..n
    // (sequences 1, 2, 2 give count 3 and max 2), when it holds more than one voucher, or when a
    // row's side is neither D nor H.
    Agrega(faltas, db, QStringLiteral("asiento desbalanceado, incompleto o con varios comprobantes"),
           QStringLiteral("SELECT Periodo, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO], %1, %2, COUNT(*), MIN(Secuencia), "
                          "MAX(Secuencia), COUNT(DISTINCT Secuencia), COUNT(DISTINCT %3) FROM MV_ASIENTOS "
                          "GROUP BY Periodo, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO] "
                          "HAVING %1 <> %2 OR MIN(Secuencia) <> 1 OR MAX(Secuencia) <> COUNT(*) "
                          "OR COUNT(DISTINCT Secuencia) <> COUNT(*) OR COUNT(DISTINCT %3) <> 1 "
                          "OR SUM(CASE WHEN [DEBE-HABER] IN ('D', 'H') THEN 0 ELSE 1 END) > 0")
               .arg(kDebe, kHaber, kClaveComprobante));
    // The converse check: a voucher spread across more than one entry.
    Agrega(faltas, db, QStringLiteral("comprobante en más de un asiento"),
           QStringLiteral("SELECT TC, Sucursal, Numero, letra, COUNT(DISTINCT %1) FROM MV_ASIENTOS "
                          "GROUP BY TC, Sucursal, Numero, letra HAVING COUNT(DISTINCT %1) <> 1")
               .arg(kClaveAsiento));
}

void RevisaControles(QStringList& faltas, const BaseCruda& db) {
    // The control view names its columns in upper case; this matches each control row to the entry
    // rows of the same voucher.
    const QString mismoComprobante = QStringLiteral(
        "a.TC = c.TC AND a.Sucursal = c.SUCURSAL AND a.Numero = c.NUMERO AND a.letra = c.LETRA");
    Agrega(faltas, db, QStringLiteral("renglón de control sin renglones de asiento"),
           QStringLiteral("SELECT c.TC, c.SUCURSAL, c.NUMERO, c.LETRA FROM V_MV_CTROL_CPTE c "
                          "WHERE NOT EXISTS (SELECT 1 FROM MV_ASIENTOS a WHERE %1)")
               .arg(mismoComprobante));
    // Only entry rows whose Cpte_Origen is 'REMESA:' are required to have a control row.
    Agrega(faltas, db, QStringLiteral("remesa sin renglón de control"),
           QStringLiteral("SELECT DISTINCT a.TC, a.Sucursal, a.Numero, a.letra FROM MV_ASIENTOS a "
                          "WHERE a.Cpte_Origen = 'REMESA:' AND NOT EXISTS (SELECT 1 FROM V_MV_CTROL_CPTE c WHERE %1)")
               .arg(mismoComprobante));
}

// The book issues the number it holds next: the one before it is the last
// issued, and nothing above that was issued.
void RevisaContador(QStringList& faltas, const BaseCruda& db) {
    const QString remesa = QString::fromLatin1(kRemesa);
    const qint64 proximo = db.valor(QStringLiteral("SELECT MAX(X_ULTIMO_NRO) FROM V_TA_CPTE WHERE CODIGO = '%1'").arg(remesa))
                               .toLongLong();
    const qint64 control =
        db.valor(QStringLiteral("SELECT MAX(CAST(NUMERO AS INTEGER)) FROM V_MV_CTROL_CPTE WHERE TC = '%1' AND LETRA = 'X'")
                     .arg(remesa))
            .toLongLong();
    const qint64 asientos =
        db.valor(QStringLiteral("SELECT MAX(CAST(Numero AS INTEGER)) FROM MV_ASIENTOS WHERE TC = '%1' AND letra = 'X'")
                     .arg(remesa))
            .toLongLong();
    // With the counter at 8, both the last control number and the last voucher number in the
    // entries must be 7.
    if (control != proximo - 1 || asientos != proximo - 1)
        faltas << QStringLiteral("contador del talonario %1 en %2, último renglón de control %3, último comprobante en "
                                 "asientos %4")
                      .arg(remesa)
                      .arg(proximo)
                      .arg(control)
                      .arg(asientos);
}

}  // namespace

QStringList RevisaLibro(const QString& base) {
    BaseCruda db(base);
    QStringList faltas;
    RevisaIntegridad(faltas, db);
    // The remaining checks run only on a file that passed integrity_check.
    if (!faltas.isEmpty()) return faltas;
    RevisaAsientos(faltas, db);
    RevisaControles(faltas, db);
    RevisaContador(faltas, db);
    return faltas;
}

QStringList RevisaGrabadas(const QString& base, const std::vector<GrabadaInformada>& grabadas) {
    BaseCruda db(base);
    QStringList faltas;
    QSet<QString> comprobantes;
    QSet<QString> asientos;
    for (const GrabadaInformada& g : grabadas) {
        // A save reported twice is noted, but it is still checked against the database below.
        if (comprobantes.contains(g.clave())) faltas << QStringLiteral("comprobante informado dos veces: ") + g.clave();
        if (asientos.contains(g.asientoClave())) faltas << QStringLiteral("asiento informado dos veces: ") + g.asientoClave();
        comprobantes.insert(g.clave());
        asientos.insert(g.asientoClave());
        // An aggregate with no GROUP BY always yields exactly one row, which is why front() below
        // is read without checking that a row exists.
        const auto filas = db.filas(
            QStringLiteral("SELECT COUNT(*), %1, %2 FROM MV_ASIENTOS WHERE TC = %3 AND Sucursal = %4 AND Numero = %5 "
                           "AND letra = %6 AND Periodo = %7 AND MES_OPERATIVO = %8 AND Tipo_Reg = %9 "
                           "AND [NUMERO ASIENTO] = %10")
                .arg(kDebe, kHaber, Literal(g.tc), Literal(g.sucursal), Literal(g.numero), Literal(g.letra), Literal(g.periodo),
                     Literal(g.mes), Literal(g.tipoReg), Literal(g.asiento)));
        const QStringList f = filas.front();
        const QString total = QString::number(g.total);
        // A save matches only if it reported at least one row, the row count agrees, and the debit
        // and credit sums both equal its total as text: a total of 125000 (12.5) needs both sums
        // to read "125000". When no rows exist, the sums come back NULL and the save fails the
        // check.
        if (g.renglones <= 0 || f.value(0).toInt() != g.renglones || f.value(1) != total || f.value(2) != total)
            faltas << QStringLiteral("grabación informada que no está como se informó: %1, asiento %2, %3 renglones, "
                                     "total %4; en la base: %5")
                          .arg(g.clave(), g.asientoClave())
                          .arg(g.renglones)
                          .arg(total, f.join(QStringLiteral(" | ")));
    }
    return faltas;
}

}  // namespace qz::test
