/*
 * Builds the journal-entry inserts of a cash transfer into MV_ASIENTOS, two rows per line that has
 * an amount and an account. AgregaFilasAsiento walks the lines, picks each row's box, unit and
 * debit/credit side, and numbers the rows. AgregaFila fills the shared field list gCampos with one
 * row's values, then has ArmaSentencia append the insert to the batch. When a RenglonesConocidos
 * is given, the row is read from gCampos before the insert is built and is registered against that
 * insert.
 */
#include "transfer/AsientoRemesa.h"

#include "base/Text.h"

namespace qz {
namespace {

// Type markers for AgregaCampoValor: kTexto for the text and date columns, kNumero for the numeric
// ones (entry number, sequence, amounts, rate).
const QString kTexto = QStringLiteral("'");
const QString kNumero = QStringLiteral("@");

// What sets the two rows of a line apart: the box, its business unit and the "D"/"H" marker.
struct LadoAsiento {
    QString caja;
    QString unidad;
    QString debeHaber;
};

void AgregaFila(const CabeceraAsiento& c, const LineaAsiento& linea, const LadoAsiento& lado, int secuencia,
                const QString& total, ListaSentencias& lote, RenglonesConocidos* conocidos) {
    // The amount is always written unsigned. The sign is carried by the D/H swap in
    // AgregaFilasAsiento, so -150 is written as 150.
    const Currency importe = linea.importe < Currency() ? -linea.importe : linea.importe;
    // Fecha is the only field added with true, ahead of every other field of the row.
    AgregaCampoValor(QStringLiteral("Fecha"), c.fecha, kTexto, true);
    AgregaCampoValor(QStringLiteral("FechaSubDiario"), c.fecha, kTexto, false);
    AgregaCampoValor(QStringLiteral("MES_OPERATIVO"), c.mes, kTexto, false);
    AgregaCampoValor(QStringLiteral("[numero asiento]"), c.numeroAsiento, kNumero, false);
    AgregaCampoValor(QStringLiteral("Cuenta"), linea.cuenta, kTexto, false);
    AgregaCampoValor(QStringLiteral("Secuencia"), QString::number(secuencia), kNumero, false);
    // The same signed total goes on every row. Lines of 100 and -30 put 70 on all four rows.
    AgregaCampoValor(QStringLiteral("CABImporte"), total, kNumero, false);
    AgregaCampoValor(QStringLiteral("[DEBE-HABER]"), lado.debeHaber, kTexto, false);
    AgregaCampoValor(QStringLiteral("Importe"), importe.toPlainString(), kNumero, false);
    AgregaCampoValor(QStringLiteral("Periodo"), c.periodo, kTexto, false);
    AgregaCampoValor(QStringLiteral("TC"), c.tc, kTexto, false);
    AgregaCampoValor(QStringLiteral("Sucursal"), c.sucursal, kTexto, false);
    AgregaCampoValor(QStringLiteral("Numero"), c.numero, kTexto, false);
    AgregaCampoValor(QStringLiteral("letra"), c.letra, kTexto, false);
    AgregaCampoValor(QStringLiteral("Tipo_Reg"), c.tipoReg, kTexto, false);
    AgregaCampoValor(QStringLiteral("Detalle"), c.detalle, kTexto, false);
    AgregaCampoValor(QStringLiteral("Moneda"), linea.moneda, kTexto, false);
    AgregaCampoValor(QStringLiteral("Cotizacion"), linea.cotizacion, kNumero, false);
    AgregaCampoValor(QStringLiteral("IdCajas"), lado.caja, kTexto, false);
    AgregaCampoValor(QStringLiteral("UNegocio"), lado.unidad, kTexto, false);
    AgregaCampoValor(QStringLiteral("USUARIO_LOGEADO"), c.usuario, kTexto, false);
    AgregaCampoValor(QStringLiteral("Fechahora_Grabacion"), c.fechaHoraGrabacion, kTexto, false);
    AgregaCampoValor(QStringLiteral("Cpte_Origen"), QStringLiteral("REMESA:"), kTexto, false);
    // The row is taken from gCampos before ArmaSentencia builds the insert. Without `conocidos` it
    // stays nullopt and nothing is registered.
    const auto renglon = conocidos ? RenglonDeCampos(gCampos) : std::nullopt;
    ArmaSentencia(gCampos, lote, QStringLiteral("MV_ASIENTOS"));
    // The insert is the element before the empty one that follows it.
    if (renglon) conocidos->Agrega(lote[lote.size() - 2], {*renglon});
}

}  // namespace

// The signed sum of every line, including those with a blank account or a zero amount that
// AgregaFilasAsiento skips. An empty vector gives Currency().
Currency TotalAsiento(const std::vector<LineaAsiento>& lineas) {
    Currency total;
    for (const LineaAsiento& linea : lineas) total += linea.importe;
    return total;
}

int AgregaFilasAsiento(const CabeceraAsiento& cabecera, const std::vector<LineaAsiento>& lineas,
                       ListaSentencias& lote, RenglonesConocidos* conocidos) {
    // Computed once, before any line is skipped.
    const QString total = TotalAsiento(lineas).toPlainString();
    const LadoAsiento destino{cabecera.cajaDestino, cabecera.unDestino, QStringLiteral("D")};
    const LadoAsiento origen{cabecera.cajaOrigen, cabecera.unOrigen, QStringLiteral("H")};
    int secuencia = 0;
    for (const LineaAsiento& linea : lineas) {
        // A skipped line writes no rows and uses no sequence numbers, so the numbering stays
        // continuous.
        if (linea.importe == Currency() || VbTrim(linea.cuenta).isEmpty()) continue;
        const bool devuelve = linea.importe < Currency();
        LadoAsiento primero = destino;
        LadoAsiento segundo = origen;
        // Only the markers swap; the destination row still comes first. For -50, row 1 is the
        // destination box with "H" and row 2 the origin box with "D", both showing 50.
        if (devuelve) std::swap(primero.debeHaber, segundo.debeHaber);
        AgregaFila(cabecera, linea, primero, ++secuencia, total, lote, conocidos);
        AgregaFila(cabecera, linea, segundo, ++secuencia, total, lote, conocidos);
    }
    // Twice the number of lines written, or 0 when none were written.
    return secuencia;
}

}  // namespace qz
