// The origin box's balances into the amounts grid.
#include "transfer/FrmMvPagos.h"

#include "base/Dialogs.h"
#include "base/Text.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/Periodos.h"
#include "db/LecturaDeUnEstado.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/Recordset.h"
#include "transfer/ColumnasGrilla.h"
#include "transfer/ConsultasSaldos.h"
#include "transfer/FormatoCampos.h"
#include "transfer/LecturaSaldos.h"
#include "transfer/ReglaImporte.h"
#include "transfer/SaldosCaja.h"

#include <QApplication>
#include <QScopedValueRollback>

namespace qz {
namespace {

const QColor kAzul(0, 0, 255);
const QColor kRojo(255, 0, 0);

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
    ConsultaDeSaldos consulta;
    // The reads see one state of the database, the line sums and every
    // "Saldo Actual" alike, and the mark is taken inside it: a save another
    // workstation commits meanwhile is in none of them, and makes the save
    // read the balances again.
    std::optional<LecturaDeUnEstado> unEstado(std::in_place, gDB());
    const std::optional<quint64> marca = gDB().MarcaDeCambios();
    std::optional<std::vector<GrupoSaldo>> debe;
    std::optional<std::vector<GrupoSaldo>> haber;
    std::vector<LineaSaldo> lineas;
    bool leida = true;  // every read answered: a failed one was told, and the grid keeps what it held
    const auto leyendo = [&](Step paso) -> Step {
        return [&, paso] {
            if (leida) paso();
        };
    };
    bool reloj = false;
    const auto quitaReloj = [&] {
        if (reloj) QApplication::restoreOverrideCursor();
        reloj = false;
    };
    RunSteps(
        {[&] { consulta.filtroProforma = FiltroProforma(opcion); },
         [&] {
             if (!VbTrim(cargados.desde).isEmpty()) return;
             QString inicio, fin;
             ObtieneFechasEjercicio(inicio, fin, gPeriodo);
             Campo(QStringLiteral("FechaDesde"))->setText(inicio);
             cargados.desde = fechaEnTexto(QStringLiteral("FechaDesde"));
         },
         [&] { consulta = {caja, cargados.desde, cargados.hasta, cargados.fecha, consulta.filtroProforma, {}}; },
         [&] {
             QApplication::setOverrideCursor(Qt::WaitCursor);
             reloj = true;
         },
         [&] {
             if (VbTrim(CptesPDV).isEmpty()) return;
             SqlMarcaCierre.clear();
             consulta.filtroComprobantes = FiltroComprobantes(CptesPDV);
             if (!RsSaldos) RsSaldos = std::make_shared<ado::Recordset>();
             gDB().AbrirRecordset(ConsultaCierreCaja(caja, cargados.hasta), RsSaldos);
             QString cierre = QStringLiteral("-");
             if (RsSaldos->State() != 0 && !RsSaldos->EOF_())
                 cierre = VbTrim(CStr(gFuncionesGenerales().ValorSinNulo(RsSaldos->Fields(QStringLiteral("IdCierre")).Value())));
             SqlMarcaCierre = SentenciaMarcaCierre(caja, cierre, consulta.filtroComprobantes);
         },
         leyendo([&] {
             if (!RsSaldos) RsSaldos = std::make_shared<ado::Recordset>();
             debe = LeeGruposSaldo(consulta, 'D', RsSaldos);
             leida = debe.has_value();
         }),
         leyendo([&] {
             haber = LeeGruposSaldo(consulta, 'H', RsSaldos);
             leida = haber.has_value();
         }),
         leyendo([&] {
             leida = debe && haber;  // a read the error dialog went past
             if (leida) lineas = CombinaSaldos(*debe, *haber);
         }),
         leyendo([&] {
             if (!DesdePDV) {
                 AsignaSaldosActuales(lineas, [&](const QString& cuenta) {
                     const std::optional<Currency> saldo = leida ? LeeSaldoActual(consulta, cuenta) : std::nullopt;
                     leida = saldo.has_value();
                     return saldo.value_or(Currency());
                 });
                 return;
             }
             for (LineaSaldo& linea : lineas) {
                 linea.saldoActual = linea.importe;
                 if ((BlanqueaEfectivo || CierreCiego) && EqualsText(VbTrim(linea.medioDePago), QStringLiteral("EF")))
                     linea.importe = Currency();
             }
         }),
         [&] { unEstado.reset(); },
         leyendo([&] {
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
         }),
         leyendo([&] {
             // What the lines are the balances of, and how to read them
             // again; and the total follows them, whichever way they were loaded.
             saldosCargados_ = cargados;
             lecturaCargada_ = LecturaCargada{consulta, marca};
             ObtieneTotales();
         }),
         [&] { quitaReloj(); }},
        [&](const VbError& e) {
            quitaReloj();
            return gFuncionesGenerales().DialogoError(e, QStringLiteral("InicializaGrids"));
        });
    quitaReloj();
}

}  // namespace qz
