// The origin box's balances into the amounts grid.
#include "transfer/FrmMvPagos.h"

#include "base/Dialogs.h"
#include "base/Text.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/Periodos.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/Recordset.h"
#include "transfer/ColumnasGrilla.h"
#include "transfer/ConsultasSaldos.h"
#include "transfer/FormatoCampos.h"
#include "transfer/ReglaImporte.h"
#include "transfer/SaldosCaja.h"

#include <QApplication>
#include <QScopedValueRollback>

namespace qz {
namespace {

const QColor kAzul(0, 0, 255);
const QColor kRojo(255, 0, 0);

// The groups of a totals query, in the order the server returns them.
std::vector<GrupoSaldo> LeeGrupos(const RecordsetPtr& rs, const QString& suma) {
    const FuncionesGenerales& f = gFuncionesGenerales();
    std::vector<GrupoSaldo> grupos;
    for (; rs->State() != 0 && !rs->EOF_(); rs->MoveNext()) {
        grupos.push_back({CStr(f.ValorSinNulo(rs->Fields(QStringLiteral("Codigo")).Value())),
                          CStr(f.ValorSinNulo(rs->Fields(QStringLiteral("Descripcion")).Value())),
                          CStr(f.ValorSinNulo(rs->Fields(QStringLiteral("MedioDePago")).Value())),
                          ReadStoredAmount(rs->Fields(suma).Value()), rs->Fields(QStringLiteral("Moneda")).Value(),
                          rs->Fields(QStringLiteral("Cotizacion")).Value()});
    }
    return grupos;
}

// The sum of one column over every row of a query, Null read as 0.
Currency SumaConsulta(const QString& sql, const QString& columna) {
    auto rs = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(sql, rs);
    Currency suma;
    for (; rs->State() != 0 && !rs->EOF_(); rs->MoveNext())
        suma += ReadStoredAmount(rs->Fields(columna).Value());
    gDB().CierraRecordset(rs);
    return suma;
}

QColor ColorDe(const QString& dh) { return EqualsText(dh, QStringLiteral("D")) ? kAzul : kRojo; }

// The dates the load reads, as the form labels them.
const char* const kFechasDeCarga[][2] = {{"FechaDesde", "Saldos Desde"}, {"FechaHasta", "Hasta"}, {"Fecha", "Fecha contable"}};

}  // namespace

// An empty date reads nothing (the start of the range becomes the fiscal
// year's), as the load has always read it.
QString FrmMvPagos::motivoSinCarga() const {
    for (const auto& [campo, rotulo] : kFechasDeCarga) {
        if (VbTrim(Campo(QString::fromLatin1(campo))->text()).isEmpty()) continue;
        if (!fechaDelCampo(QString::fromLatin1(campo)))
            return QStringLiteral("«%1»: %2").arg(QString::fromLatin1(rotulo), kFechaNoValida);
    }
    if (saldosDespuesDelMovimiento()) return kSaldosDespuesDelMovimiento;
    return {};
}

void FrmMvPagos::CargaCaja() {
    // The load's reads let window events run. While it runs no command runs
    // and what is typed or clicked on the form is dropped: a save among its
    // reads would move the money the grid then shows again.
    const QScopedValueRollback<bool> enCurso(comandoEnCurso_, true);
    // Only dates their rules accept reach the queries: a text that is no
    // date would go into them as typed. The grid keeps what it held.
    if (const QString motivo = motivoSinCarga(); !motivo.isEmpty()) {
        MsgBox(QStringLiteral("No se cargaron los saldos de la caja. ") + motivo +
                   QStringLiteral(" Corríjala y presione «Cargar»."),
               vbOKOnly | vbCritical, kTituloAviso);
        return;
    }
    // The header is read once, before the first read, and the balances are
    // recorded as those of what was read: a date changed meanwhile is not
    // the one they belong to.
    SaldosCargados cargados = saldosEnPantalla();
    const QString& caja = cargados.caja;
    const int opcion = opcionSeleccionada();
    QString filtroProforma;
    QString filtroCptes;
    std::vector<GrupoSaldo> debe;
    std::vector<GrupoSaldo> haber;
    std::vector<LineaSaldo> lineas;
    bool reloj = false;
    const auto quitaReloj = [&] {
        if (reloj) QApplication::restoreOverrideCursor();
        reloj = false;
    };
    RunSteps(
        {[&] { filtroProforma = FiltroProforma(opcion); },
         [&] {
             if (!VbTrim(cargados.desde).isEmpty()) return;
             QString inicio, fin;
             ObtieneFechasEjercicio(inicio, fin, gPeriodo);
             Campo(QStringLiteral("FechaDesde"))->setText(inicio);
             cargados.desde = fechaEnTexto(QStringLiteral("FechaDesde"));
         },
         [&] {
             QApplication::setOverrideCursor(Qt::WaitCursor);
             reloj = true;
         },
         [&] {
             if (VbTrim(CptesPDV).isEmpty()) return;
             SqlMarcaCierre.clear();
             filtroCptes = FiltroComprobantes(CptesPDV);
             if (!RsSaldos) RsSaldos = std::make_shared<ado::Recordset>();
             gDB().AbrirRecordset(ConsultaCierreCaja(caja, cargados.hasta), RsSaldos);
             QString cierre = QStringLiteral("-");
             if (RsSaldos->State() != 0 && !RsSaldos->EOF_())
                 cierre = VbTrim(CStr(gFuncionesGenerales().ValorSinNulo(RsSaldos->Fields(QStringLiteral("IdCierre")).Value())));
             SqlMarcaCierre = SentenciaMarcaCierre(caja, cierre, filtroCptes);
         },
         [&] {
             if (!RsSaldos) RsSaldos = std::make_shared<ado::Recordset>();
             gDB().AbrirRecordset(ConsultaTotalesCaja(filtroProforma, caja, cargados.desde, cargados.hasta, filtroCptes, 'D'), RsSaldos);
             debe = LeeGrupos(RsSaldos, QStringLiteral("ImporteD"));
         },
         [&] {
             gDB().AbrirRecordset(ConsultaTotalesCaja(filtroProforma, caja, cargados.desde, cargados.hasta, filtroCptes, 'H'), RsSaldos);
             haber = LeeGrupos(RsSaldos, QStringLiteral("ImporteH"));
         },
         [&] { lineas = CombinaSaldos(debe, haber); },
         [&] {
             if (!DesdePDV) {
                 AsignaSaldosActuales(lineas, [&](const QString& cuenta) {
                     const Currency d = SumaConsulta(ConsultaSaldoActual(filtroProforma, caja, cuenta, cargados.fecha, 'D'),
                                                     QStringLiteral("ImporteD"));
                     const Currency h = SumaConsulta(ConsultaSaldoActual(filtroProforma, caja, cuenta, cargados.fecha, 'H'),
                                                     QStringLiteral("ImporteH"));
                     return d - h;
                 });
                 return;
             }
             for (LineaSaldo& linea : lineas) {
                 linea.saldoActual = linea.importe;
                 if ((BlanqueaEfectivo || CierreCiego) && EqualsText(VbTrim(linea.medioDePago), QStringLiteral("EF")))
                     linea.importe = Currency();
             }
         },
         [&] {
             InicializaGrids();
             MSFlexGrid2->setRows(static_cast<int>(lineas.size()) + 1);
             for (int i = 0; i < static_cast<int>(lineas.size()); ++i) {
                 const LineaSaldo& l = lineas[i];
                 const int fila = i + 1;
                 MSFlexGrid2->setTextMatrix(fila, kColCuenta, l.cuenta);
                 MSFlexGrid2->setTextMatrix(fila, kColDescripcion, l.descripcion);
                 EscribeImporte(MSFlexGrid2, fila, kColImporte, l.importe, FmtMoneda(l.importe));
                 EscribeImporte(MSFlexGrid2, fila, kColImporteOriginal, l.importeOriginal, l.importeOriginal.toPlainString());
                 MSFlexGrid2->setTextMatrix(fila, kColMoneda, l.moneda);
                 MSFlexGrid2->setTextMatrix(fila, kColCotizacion, l.cotizacion);
                 MSFlexGrid2->setTextMatrix(fila, kColCantidad, l.cantidad);
                 MSFlexGrid2->setTextMatrix(fila, kColDH, l.dh);
                 EscribeImporte(MSFlexGrid2, fila, kColSaldoActual, l.saldoActual,
                                FmtMoneda(l.saldoActual));
                 MSFlexGrid2->setTextMatrix(fila, kColMedioDePago, l.medioDePago);
                 for (int c = 0; c < kColumnasGrilla; ++c) MSFlexGrid2->setForeColorMatrix(fila, c, ColorDe(l.dh));
                 MSFlexGrid2->setForeColorMatrix(fila, kColSaldoActual, l.saldoActual > Currency() ? kAzul : kRojo);
             }
         },
         [&] {
             // What the lines are the balances of; and the total follows
             // them, whichever way they were loaded.
             saldosCargados_ = cargados;
             ObtieneTotales();
         },
         [&] { quitaReloj(); }},
        [&](const VbError& e) {
            quitaReloj();
            return gFuncionesGenerales().DialogoError(e, QStringLiteral("InicializaGrids"));
        });
    quitaReloj();
}

}  // namespace qz
