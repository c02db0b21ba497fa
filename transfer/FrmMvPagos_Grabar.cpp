// Saving a transfer and the action bar's commands.
#include "transfer/FrmMvPagos.h"

#include "base/DateText.h"
#include "base/Dialogs.h"
#include "base/Program.h"
#include "base/Text.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/Periodos.h"
#include "core/Settings.h"
#include "core/StatementBatch.h"
#include "entries/ActualizaNumeracion.h"
#include "entries/Conciliaciones.h"
#include "entries/ImprimirAsiento.h"
#include "entries/NumeroAsiento.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/VisorConsulta.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/Recordset.h"
#include "transfer/AsientoRemesa.h"
#include "transfer/ColumnasGrilla.h"
#include "transfer/FormatoCampos.h"
#include "transfer/LecturaSaldos.h"
#include "transfer/SaldosAlGrabar.h"

#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace qz {
namespace {

// Exit status of a launched run whose "Grabar" did not save.
constexpr int kSalidaSinGrabar = 2;

const QString kPresioneCargar =
    QStringLiteral("Presione \"Cargar\" para cargar los saldos actuales de la caja y vuelva a grabar.");

const QString kSinNumeroLibre =
    QStringLiteral("No se grabó la remesa: otro puesto grabó el comprobante o el asiento con el número que se iba a "
                   "usar, y no se pudo tomar el siguiente libre. Vuelva a grabar.");

// The voucher counter's advance and its control row for the header's
// number; false when the routine refused (the user was told why).
bool SentenciasDelContador(const QString& tc, CabeceraAsiento& cabecera, QString& sql) {
    const QString siguiente =
        QLatin1Char(' ') + QString::number(gFuncionesGenerales().ConvierteEntero(cabecera.numero) + 1);
    return ActualizaNumeracionComprobante(tc, QStringLiteral("CONTABLE"), cabecera.sucursal, siguiente, cabecera.letra,
                                          true, sql, true, false);
}

}  // namespace

QString FrmMvPagos::ObtieneTipoRegCont() { return VbTrim(Cfg(QStringLiteral("TIPOREGFACTURACION"))); }

void FrmMvPagos::ActualizarDatos() {
    ListaSentencias lote;
    RenglonesConocidos renglones;  // the entry rows as the save builds them, for the lock
    CabeceraAsiento cabecera;
    std::vector<LineaAsiento> lineas;
    ComprobacionEnLote saldos;  // the numbers and the amounts, settled as the entry is written
    std::optional<SaldosAhoraLeidos> leidos;
    std::vector<LineaAlGrabar> alGrabar;
    // The mark as the entry number was read. On a SQLite file (either road;
    // a server has no mark) the transaction's BEGIN takes the write lock,
    // which serializes the saves: the numbers another save took meanwhile
    // are replaced inside it by the next free ones, and the batch's every
    // statement goes after the check. On a server the counter's advance goes
    // first, and holds the other saves of the voucher type.
    std::optional<quint64> marcaDelAsiento;
    auto una = std::make_shared<ado::Recordset>();
    bool parar = false;
    const auto para = [&] {
        HuboError = true;
        parar = true;
    };
    const auto paso = [&](Step s) {
        return [&, s] {
            if (!parar) s();
        };
    };
    const bool terminado = RunSteps(
        {paso([&] {
             cabecera.sucursal = VbTrim(Campo(QStringLiteral("SUCURSAL"))->text());
             cabecera.numero = VbTrim(Campo(QStringLiteral("NUMERO"))->text());
             cabecera.letra = VbTrim(Campo(QStringLiteral("LETRA"))->text());
             TCActual = VbTrim(Campo(QStringLiteral("TC"))->text());
             if (!TCActual.isEmpty()) return;
             MsgBox(QStringLiteral("Debe informar el tipo de comprobante"), vbInformation,
                    QStringLiteral("Aviso al operador!!!"));
             para();
         }),
         paso([&] {
             // Weighed first, before the numbers are read: what it has to
             // read again is read without holding the other workstations'
             // saves, and the numbers are read as close to the save as can be.
             alGrabar = lineasAlGrabar();
             if (lecturaCargada_) leidos.emplace(lecturaCargada_->consulta, DesdePDV);
             if (const std::optional<QString> rechazo = saldosAlGrabar(alGrabar, leidos)) {
                 MsgBox(*rechazo, vbOKOnly | vbExclamation, kTituloAviso);
                 para();
             }
         }),
         paso([&] {
             lote = {QString()};
             ObtieneTotales();
         }),
         paso([&] {
             QString sql;
             // Without the counter's advance and its control row the same
             // voucher could be saved twice: the routine refuses and tells the
             // user why. A type an outside issuer numbers has no statements.
             if (!SentenciasDelContador(TCActual, cabecera, sql)) {
                 para();
                 return;
             }
             lote.back() = sql;
             lote.emplace_back();
         }),
         paso([&] { gDB().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS"), una, {}, 2, 3); }),
         paso([&] {
             // The rows never carry another form than dd/mm/yyyy, which the
             // range reads would not find.
             const std::optional<QDate> dia = fechaDelCampo(QStringLiteral("Fecha"));
             if (!dia) {
                 MsgBox(kFechaNoValida, vbOKOnly | vbCritical, kTituloAviso);
                 para();
                 return;
             }
             cabecera.fecha = FormatDmy(*dia);
             cabecera.mes = QString::number(dia->month());
             cabecera.periodo = QString::number(ObtienePeriodo(cabecera.fecha));
             cabecera.tipoReg = ObtieneTipoRegCont();
             if (cabecera.tipoReg.isEmpty()) {
                 MsgBox(QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto "
                                       "desde configuración y vuelva a intentarlo"),
                        vbCritical, QStringLiteral("Atención!!!"));
                 para();
                 return;
             }
             marcaDelAsiento = gDB().MarcaDeCambios();
             const int32_t numeroAsiento = ObtieneNumeroAsiento(cabecera.mes, cabecera.periodo, cabecera.tipoReg);
             // 0: the read failed and the user was told; entry 0 is never written.
             if (numeroAsiento == 0) {
                 para();
                 return;
             }
             cabecera.numeroAsiento = QString::number(numeroAsiento);
         }),
         paso([&] {
             cabecera.tc = TCActual;
             cabecera.detalle = VbTrim(Campo(QStringLiteral("Detalle"))->text());
             const FuncionesGenerales& f = gFuncionesGenerales();
             cabecera.cajaOrigen = f.FormatoCodigo(Campo(QStringLiteral("CajaOrigen"))->text(), 4);
             cabecera.cajaDestino = f.FormatoCodigo(Campo(QStringLiteral("CajaDestino"))->text(), 4);
             cabecera.unOrigen = f.FormatoCodigo(VbTrim(LblUNOrigen->text().left(4)), 4);
             cabecera.unDestino = f.FormatoCodigo(VbTrim(LblUNDestino->text().left(4)), 4);
             cabecera.usuario = gUsuarioLogeado;
             cabecera.fechaHoraGrabacion = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
             lineas.clear();
             for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila)
                 lineas.push_back({MSFlexGrid2->TextMatrix(fila, kColCuenta), ImporteCelda(MSFlexGrid2, fila, kColImporte),
                                   MSFlexGrid2->TextMatrix(fila, kColMoneda), MSFlexGrid2->TextMatrix(fila, kColCotizacion)});
             TotalImporte = TotalAsiento(lineas);
             saldos.antesDe = marcaDelAsiento ? 0 : lote.size();
             saldos.comprueba = [&]() -> std::optional<QString> {
                 if (marcaDelAsiento && !numerosAlDia(cabecera, lineas, *marcaDelAsiento, lote, renglones, saldos))
                     return kSinNumeroLibre;
                 return saldosAlGrabar(alGrabar, leidos);
             };
             renglones.clear();
             // The counter's advance and its control row go with an entry.
             // A launch from a point of sale alone uses a voucher to close
             // its own without moving anything.
             if (AgregaFilasAsiento(cabecera, lineas, lote, &renglones) == 0 && !DesdePDV) {
                 MsgBox(QStringLiteral("La remesa no tiene ninguna línea con cuenta e importe para grabar: no se grabó "
                                       "nada."),
                        vbOKOnly | vbExclamation, kTituloAviso);
                 para();
             }
         }),
         paso([&] {
             if (!ValidaCuentasConc(lote, true, false, renglones)) para();
         }),
         paso([&] {
             if (DesdePDV && !VbTrim(CptesPDV).isEmpty()) lote.push_back(SqlMarcaCierre);
         }),
         paso([&] {
             if (numeroDeOtroArchivo()) para();
         }),
         paso([&] {
             int32_t nativo = 0;
             QString sqlOut;
             QString errorOut;
             GActualizarDatoScript(lote, HuboError, nativo, true, false, sqlOut, errorOut, true, &saldos);
             if (saldos.rechazo) MsgBox(*saldos.rechazo, vbOKOnly | vbExclamation, kTituloAviso);
             if (HuboError) {
                 if (nativo == 2627 && !saldos.rechazo) CpteDuplicado = true;
                 parar = true;
                 return;
             }
             gDB().CierraRecordset(una);
         }),
         paso([&] {
             if (MsgBox(QStringLiteral("¿Desea visualizar un testigo de la Remesa?"), vbYesNo | vbQuestion,
                        QStringLiteral("Atención"))
                 != vbYes)
                 return;
             imprimeTestigo(cabecera.mes, cabecera.numeroAsiento, cabecera.periodo);
         })},
        [](const VbError& e) { return gFuncionesGenerales().DialogoError(e, QStringLiteral("ACTUALIZAR DATOS")); });
    if (!terminado) HuboError = true;
}

// Inside the save's transaction on a SQLite file, holding the write lock:
// when the mark moved since the numbers were read, a voucher number the
// program proposed that another workstation saved meanwhile, or an entry
// number it took, is replaced by the next free one, read now, and the
// batch's statements are built again with it; the user is told the voucher
// number assigned once the transfer is saved. A number the user typed is
// left to the save, which finds it taken. False when no free number could
// be had (the user was told why by the routine that failed).
bool FrmMvPagos::numerosAlDia(CabeceraAsiento& cabecera, const std::vector<LineaAsiento>& lineas,
                              quint64& marcaDelAsiento, ListaSentencias& lote, RenglonesConocidos& renglones,
                              ComprobacionEnLote& comprobacion) {
    const std::optional<quint64> marca = gDB().MarcaDeCambios();
    bool otroComprobante = false;
    bool rehacer = false;
    if (!marca || marca != marcaDelNumero_) {
        if (renumeraPropuestaTomada(TCActual)) {
            cabecera.sucursal = VbTrim(Campo(QStringLiteral("SUCURSAL"))->text());
            cabecera.numero = VbTrim(Campo(QStringLiteral("NUMERO"))->text());
            cabecera.letra = VbTrim(Campo(QStringLiteral("LETRA"))->text());
            otroComprobante = true;
            rehacer = true;
        } else if (marca) {
            marcaDelNumero_ = marca;  // still free as of this mark
        }
    }
    if (!marca || *marca != marcaDelAsiento) {
        const int32_t asiento = ObtieneNumeroAsiento(cabecera.mes, cabecera.periodo, cabecera.tipoReg);
        if (asiento == 0) return false;
        if (marca) marcaDelAsiento = *marca;
        if (QString::number(asiento) != cabecera.numeroAsiento) {
            cabecera.numeroAsiento = QString::number(asiento);
            rehacer = true;
        }
    }
    if (!rehacer) return true;
    // The counter's statements change with the voucher number alone.
    QString sql = lote.empty() ? QString() : lote.front();
    if (otroComprobante && !SentenciasDelContador(TCActual, cabecera, sql)) return false;
    ListaSentencias nuevo{sql, QString()};
    renglones.clear();
    AgregaFilasAsiento(cabecera, lineas, nuevo, &renglones);
    if (DesdePDV && !VbTrim(CptesPDV).isEmpty()) nuevo.push_back(SqlMarcaCierre);
    lote = std::move(nuevo);
    comprobacion.reescrito = true;
    return true;
}

// The grid's lines as the bound at the moment of saving weighs them.
std::vector<LineaAlGrabar> FrmMvPagos::lineasAlGrabar() const {
    std::vector<LineaAlGrabar> lineas;
    for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila)
        lineas.push_back({{MSFlexGrid2->TextMatrix(fila, kColCuenta), ImporteCelda(MSFlexGrid2, fila, kColImporteOriginal),
                           Currency(), MSFlexGrid2->TextMatrix(fila, kColMoneda),
                           MSFlexGrid2->TextMatrix(fila, kColCotizacion)},
                          ImporteCelda(MSFlexGrid2, fila, kColImporte)});
    return lineas;
}

// The amounts against what the box holds now: inside the save's
// transaction, before the entry is written, and once before it. When
// nothing was written to the database since the box was loaded, it holds
// what the grid was checked against; otherwise the balances the amounts move
// are those `leidos` read as the load reads them, read again when the
// database changed since. The reason not to save; none to save.
std::optional<QString> FrmMvPagos::saldosAlGrabar(const std::vector<LineaAlGrabar>& lineas,
                                                  std::optional<SaldosAhoraLeidos>& leidos) const {
    // Lines the program did not load carry no balances to read again.
    if (!lecturaCargada_ || !leidos) return std::nullopt;
    const std::optional<quint64> marca = gDB().MarcaDeCambios();
    if (marca && marca == lecturaCargada_->marca) return std::nullopt;
    const ConsultaDeSaldos& consulta = lecturaCargada_->consulta;
    leidos->alDia(marca);
    leidos->leeCuentasQueSeMueven(lineas);
    const std::optional<SaldoInsuficiente> falta =
        PrimerSaldoInsuficiente(lineas, DesdePDV, [&](const LineaImporte& linea) { return leidos->de(linea); });
    if (!falta) return std::nullopt;
    const QString caja = VbTrim(consulta.caja);
    if (!falta->saldo)
        return QStringLiteral("No se grabó la remesa: no se pudo leer lo que la caja %1 tiene ahora en la cuenta %2 "
                              "para comprobar los importes. Intente grabar nuevamente.")
            .arg(caja, falta->cuenta);
    const QString saldo = FmtMoneda(*falta->saldo, -1, true);
    if (DesdePDV)
        return QStringLiteral("No se grabó la remesa: en los comprobantes del punto de venta, la cuenta %1 de la caja "
                              "%2 tiene ahora un neto de %3, y los importes de la remesa en esa cuenta lo superan. %4")
            .arg(falta->cuenta, caja, saldo, kPresioneCargar);
    return QStringLiteral("No se grabó la remesa: la cuenta %1 de la caja %2 tiene ahora un saldo de %3 a la Fecha "
                          "contable %4, y los importes de la remesa en esa cuenta lo superan: otra operación movió la "
                          "caja después de que se cargaron sus saldos. %5")
        .arg(falta->cuenta, caja, saldo, consulta.fecha, kPresioneCargar);
}

// The saved entry on the receipt printer. The transfer is saved whatever
// happens here: a failure is a warning, never a failed save.
bool FrmMvPagos::imprimeTestigo(const QString& mes, const QString& numeroAsiento, const QString& periodo) {
    try {
        ImprimirAsiento(TCActual, VbTrim(Campo(QStringLiteral("SUCURSAL"))->text()),
                        VbTrim(Campo(QStringLiteral("NUMERO"))->text()), VbTrim(Campo(QStringLiteral("LETRA"))->text()),
                        mes, numeroAsiento, periodo, false, false, true);
        return true;
    } catch (const VbError& e) {
        MsgBox(QStringLiteral("La remesa quedó grabada, pero no se pudo imprimir el testigo:\r\n") + e.description,
               vbExclamation, QStringLiteral("Atención"));
        return false;
    }
}

void FrmMvPagos::UtilKit1_click(const QString& BTag) {
    // One command at a time. A command's reads let window events run; a
    // command key or click among them is dropped, not kept for later: a
    // second "Grabar" would save the transfer again, or save what the first
    // one left of it.
    if (comandoEnCurso_) return;
    const QScopedValueRollback<bool> enCurso(comandoEnCurso_, true);
    const QString tag = BTag.toUpper();
    const auto pregunta = [](const VbError& e) {
        if (e.number == kErrInvalidCall) return static_cast<int>(vbIgnore);
        return gFuncionesGenerales().DialogoError(e, QStringLiteral("UtilKit1_click"));
    };
    if (tag == QLatin1String("NUEVO")) {
        RunSteps({[&] { Inicializa(); }, [&] { enfocaCampoReiniciado(0); }}, pregunta);
    } else if (tag == QLatin1String("GRABAR")) {
        RunSteps({[&] { grabaConReintentos(); }}, pregunta);
    } else if (tag == QLatin1String("PLANILLA")) {
        RunSteps({[&] {
                     gVisorConsulta().MuestraConsulta(QStringLiteral("SELECT * FROM V_TA_CAJAS "), gDB().gConnString,
                                                      QStringLiteral("Reporte ") + windowTitle());
                 }},
                 pregunta);
    } else if (tag == QLatin1String("CONSULTAR")) {
        RunSteps({[&] { CmdConsultar(); }}, pregunta);
    } else if (tag == QLatin1String("CERRAR")) {
        Form_Unload();
    } else if (tag == QLatin1String("CANCELAR")) {
        if (MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                   vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Aviso al Operador"))
            != vbYes)
            return;
        RunSteps({[&] { Inicializa(); }, [&] { AbrirRecordset(TablaActiva); },
                  [&] { enfocaCampoReiniciado(1); },
                  [&] {
                      if (DesdePDV) Form_Unload();
                  }},
                 pregunta);
    }
    // "BORRAR" and "REPORTE" stay disabled on this form: a saved transfer is
    // not deleted from here.
}

// "Grabar": check once, then save, renumbering and trying again while the
// voucher number turns out taken, at most three saves. True when saved.
bool FrmMvPagos::grabaConReintentos() {
    const QScopedValueRollback<bool> grabando(Grabando, true);
    // A point of sale that launched the run reads its status as whether the
    // transfer was saved: a close the user chose meanwhile (No to
    // reconnecting after a refused save) saved nothing.
    std::optional<EndWithoutSuccess> sinGrabar;
    if (OptProforma[2]->isChecked() && DesdePDV) sinGrabar.emplace(kSalidaSinGrabar);
    bool grabado = false;
    if (Datosvalidos()) {
        for (int intentos = 1;; ++intentos) {
            if (intentos == 4) {
                MsgBox(QStringLiteral("Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!"), vbOKOnly);
                return false;
            }
            ActualizarDatos();
            if (!HuboError) {
                // The number saved, which the save may have moved on.
                const QString numeroAGrabar = numeroEnEncabezado();
                grabado = true;
                Grabando = false;
                // The number assigned is told once the transfer is saved,
                // as it was saved; the reset forgets it.
                const bool asignado = !NroAsignado.isEmpty();
                Inicializa();
                enfocaCampoReiniciado(1);
                if (asignado)
                    MsgBox(QStringLiteral("El numero asignado es: ") + numeroAGrabar, vbInformation,
                           QStringLiteral("Aviso al Operador"));
                break;
            }
            // Not saved: the number assigned waits for the save that uses it.
            if (!CpteDuplicado) break;
            asignaNumeroLibre(Campo(QStringLiteral("TC"))->text());
            HuboError = false;
            CpteDuplicado = false;
        }
    }
    Grabando = false;
    sinGrabar.reset();
    if (OptProforma[2]->isChecked() && DesdePDV) terminaLanzado(grabado ? 0 : kSalidaSinGrabar);
    return grabado;
}

void FrmMvPagos::terminaLanzado(int codigoSalida) {
    hide();
    EndProgram(codigoSalida);
}

}  // namespace qz
