// The header: entering fields, checking them, the lookups and the options.
#include "transfer/FrmMvPagos.h"

#include "base/DateText.h"
#include "base/Dialogs.h"
#include "base/Text.h"
#include "controls/actionbar/UtilKit.h"
#include "controls/search/BusquedaCodigo.h"
#include "controls/search/Rt_BusquedaCodigo.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "entries/NumeroComprobante.h"
#include "entries/ValidaComprobante.h"
#include "lookup/Def_QConsulta.h"
#include "lookup/Lib_ClsCons3.h"
#include "outside/components/ArchivoIni.h"
#include "outside/components/ColoresCampo.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/UtilFormulario.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/Recordset.h"
#include "transfer/ColumnasGrilla.h"
#include "transfer/FormatoCampos.h"
#include "transfer/ImporteGuardable.h"
#include "transfer/ReglaImporte.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>


namespace qz {
namespace {

// Other workstations keep saving, all of them after the same next number: a
// number proposed can be taken again between a look and the check that
// follows it, and under a burst of saves (eight workstations saving without
// pause on a slow machine) one try in two is. That many tries at most.
constexpr int kIntentosPropuesta = 50;

// The action bar and the code search number keys as the suite does.
int CodigoTeclaVb(int tecla, Qt::KeyboardModifiers modificadores) {
    return KeyCodeVb(QKeyEvent(QEvent::KeyPress, tecla, modificadores));
}

QString FormatoEntero(int32_t valor, int ancho) { return FormatoCeros(QString::number(valor), ancho); }

}  // namespace

void FrmMvPagos::CampoValida(CampoTexto* Texto) {
    QString mensaje;
    const QString valor = VbTrim(Texto->text());
    const QString campo = VbTrim(Texto->DataField()).toUpper();
    bool incompleta = false;  // a step was left through the error dialog
    RunSteps(
        {[&] {
             HuboError = false;
             mensaje.clear();
         },
         [&] {
             if (TieneCaracteresDeControl(Texto->text())) {
                 mensaje = QStringLiteral("El Campo %1 tiene caracteres de control, que no se pueden grabar: "
                                          "bórrelos y escriba el texto nuevamente.")
                               .arg(VbTrim(Texto->DataField()));
                 return;
             }
             if (InStrText(1, QStringLiteral("SUCURSAL , NUMERO , LETRA "), campo) > 0 && valor.isEmpty()
                 && !campo.isEmpty()) {
                 mensaje = QStringLiteral("Se debe informar el Campo: ") + VbTrim(Texto->DataField());
                 return;
             }
             if (campo == QLatin1String("CAJAORIGEN")) mensaje = reglaCajaOrigen(valor);
             else if (campo == QLatin1String("CAJADESTINO")) mensaje = reglaCajaDestino(valor, VbTrim(Texto->DataField()));
             else if (campo == QLatin1String("FECHA")) mensaje = reglaFecha(valor, Texto, false);
             else if (campo == QLatin1String("FECHAHASTA")) mensaje = reglaFecha(valor, Texto, true);
             else if (campo == QLatin1String("FECHADESDE")) mensaje = reglaFechaDesde(valor, Texto);
             else if (campo == QLatin1String("TC")) mensaje = reglaTC(valor);
             else if (campo == QLatin1String("SUCURSAL")) mensaje = reglaSucursalNumero(valor, Texto, true);
             else if (campo == QLatin1String("NUMERO")) mensaje = reglaSucursalNumero(valor, Texto, false);
             else if (campo == QLatin1String("LETRA")) mensaje = reglaLetra();
             else if (campo == QLatin1String("DETALLE")) mensaje = reglaDetalle(valor);
             else if (campo == QLatin1String("MP_IMPORTE")) mensaje = reglaImporte(valor);
         },
         [&] {
             if (mensaje.isEmpty() && !incompleta && !Grabando) ObtieneTotales();
         }},
        [&](const VbError& e) {
            const int respuesta = gFuncionesGenerales().DialogoError(e, QStringLiteral("CAMPO_VALIDA"));
            if (respuesta != vbRetry) incompleta = true;
            return respuesta;
        });
    // A check that did not run to its end has not passed: the error dialog
    // was the user's word on it.
    if (incompleta) {
        HuboError = true;
        return;
    }
    if (mensaje.isEmpty()) return;
    HuboError = true;
    MsgBox(mensaje, vbOKOnly | vbCritical, kTituloAviso);
}

QString FrmMvPagos::reglaCajaOrigen(const QString& valor) {
    if (valor.isEmpty()) return QStringLiteral("Debe informar el Campo ") + Campo(QStringLiteral("CajaOrigen"))->DataField();
    auto caja = std::make_shared<ado::Recordset>();
    if (!gDB().ExisteEnTabla(QStringLiteral("V_TA_Cajas"), valor, QStringLiteral("IdCajas"), caja))
        return QStringLiteral("Caja inexistente en Tablas");
    LblDescCaja1->setText(CStr(gFuncionesGenerales().ValorSinNulo(caja->Fields(QStringLiteral("Descripcion")).Value())));
    LblUNOrigen->setText(unidadDeCaja(caja, false));
    gDB().CierraRecordset(caja);
    return {};
}

QString FrmMvPagos::reglaCajaDestino(const QString& valor, const QString& campo) {
    if (valor.isEmpty()) return QStringLiteral("Debe informar el Campo ") + campo;
    auto caja = std::make_shared<ado::Recordset>();
    if (!gDB().ExisteEnTabla(QStringLiteral("V_TA_Cajas"), valor, QStringLiteral("IdCajas"), caja))
        return QStringLiteral("Caja inexistente en Tablas");
    LblDescCaja2->setText(CStr(gFuncionesGenerales().ValorSinNulo(caja->Fields(QStringLiteral("Descripcion")).Value())));
    LblUNDestino->setText(unidadDeCaja(caja, true));
    gDB().CierraRecordset(caja);
    const QString origen = VbTrim(Campo(QStringLiteral("CajaOrigen"))->text());
    if (origen.compare(valor, Qt::CaseInsensitive) == 0) return QStringLiteral("Caja Destino debe ser distinto a Caja Origen");
    if (Grabando) return {};
    Campo(QStringLiteral("detalle"))->setText(QStringLiteral("Remesas (") + origen + QLatin1Char('-') + valor + QLatin1Char(')'));
    DetalleOn(true);
    CargaCaja();
    return {};
}

std::optional<QDate> FrmMvPagos::fechaDelCampo(const QString& campo) const {
    return ParseDmy(VbTrim(Campo(campo)->text()));
}

// Either date may still be empty or half typed: then there is nothing to compare yet.
bool FrmMvPagos::saldosDespuesDelMovimiento() const {
    const std::optional<QDate> saldos = fechaDelCampo(QStringLiteral("FechaHasta"));
    const std::optional<QDate> movimiento = fechaDelCampo(QStringLiteral("Fecha"));
    return saldos && movimiento && *saldos > *movimiento;
}

QString FrmMvPagos::fechaEnTexto(const QString& campo) const {
    const std::optional<QDate> fecha = fechaDelCampo(campo);
    return fecha ? FormatDmy(*fecha) : Campo(campo)->text();
}

QString FrmMvPagos::reglaFecha(const QString& valor, CampoTexto* texto, bool esHasta) {
    if (valor.isEmpty()) {
        texto->setText(FormatDmy(QDate::currentDate()));
        return QStringLiteral("Debe informar la fecha!!!");
    }
    const std::optional<QDate> fecha = fechaDelCampo(texto->DataField());
    if (!fecha) return kFechaNoValida;
    // "15/12/26", "15.12.2026" and "15-12-2026" are the same day: the field
    // takes the one form the load, the save and the database read.
    texto->setText(FormatDmy(*fecha));
    if (!FechaOperativaValida(*fecha)) return QStringLiteral("La Fecha Ingresada esta fuera del Rango de Fechas Posibles");
    if (saldosDespuesDelMovimiento()) return kSaldosDespuesDelMovimiento;
    if (!Grabando && esHasta) Campo(QStringLiteral("FECHA"))->setText(texto->text());
    return {};
}

// Blank is allowed: the load starts the range at the fiscal year's start.
QString FrmMvPagos::reglaFechaDesde(const QString& valor, CampoTexto* texto) {
    if (valor.isEmpty()) return {};
    const std::optional<QDate> fecha = fechaDelCampo(texto->DataField());
    if (!fecha) return kFechaNoValida;
    texto->setText(FormatDmy(*fecha));
    return {};
}

QString FrmMvPagos::reglaTC(const QString& valor) {
    if (valor.isEmpty())
        return QStringLiteral("No se ha definido el Tipo de Comprobante a utilizar! ")
               + QStringLiteral(" -Por favor verifique en configuración...");
    if (!gDB().ExisteEnTabla(QStringLiteral("V_TA_CPTE"), valor, QStringLiteral("CODIGO")))
        return QStringLiteral("El Tipo de Comprobante informado es inexistente!!!");
    const QStringList reservados{"OT", "PR", "FC", "NC", "ND", "FCC", "NCC", "NDC", "FP", "FPC", "NCPE", "Z"};
    if (gFuncionesGenerales().EstaEnLista(valor, reservados))
        return QStringLiteral("El comprobante Informado no se puede utilizar para este movimiento!!!");
    if (!Grabando) proponeNumero(valor);
    return {};
}

// The next voucher of the type into the header, and the type's description.
void FrmMvPagos::proponeNumero(const QString& tc) {
    QString sucursal;
    QString numero;
    QString letra = VbTrim(Campo(QStringLiteral("LETRA"))->text());
    bool modifica = false;
    marcaDelNumero_ = gDB().MarcaDeCambios();
    Obtener_Nro_Comprobante(tc, sucursal, numero, letra, modifica, true, QString(), gUnidadNegocio, false);
    Campo(QStringLiteral("SUCURSAL"))->setText(FormatoCeros(sucursal, 4));
    Campo(QStringLiteral("NUMERO"))->setText(FormatoCeros(numero, 8));
    Campo(QStringLiteral("LETRA"))->setText(letra);
    LblDescTco->setText(CStr(gDB().DatosTabla(QStringLiteral("ta_comprobantes"), tc, QStringLiteral("descripcion"),
                                              QStringLiteral("Codigo"))));
    tcNumerado_ = tc;
    propuesta_ = claveEnPantalla();
    archivoDelNumero_ = gDB().ArchivoEnUso();
}

// The connection went over to the file now at the database's path since the
// number was proposed (its own file changed under it, and the user agreed):
// the number came from the old file. It is proposed anew from the new one
// and the user told; true then, and nothing is to be saved.
bool FrmMvPagos::numeroDeOtroArchivo() {
    if (gDB().ArchivoEnUso() == archivoDelNumero_) return false;
    proponeNumero(VbTrim(Campo(QStringLiteral("TC"))->text()));
    MsgBox(QStringLiteral("El programa pasó al archivo que ahora está en el lugar de la base de datos: se propuso desde "
                          "él el número %1 %2 %3. Verifique y vuelva a grabar.")
               .arg(Campo(QStringLiteral("SUCURSAL"))->text(), Campo(QStringLiteral("NUMERO"))->text(),
                    Campo(QStringLiteral("LETRA"))->text()),
           vbOKOnly | vbExclamation, kTituloAviso);
    return true;
}

// The voucher key as the header shows it, to tell the program's proposal
// from a number the user typed.
QString FrmMvPagos::claveEnPantalla() const {
    return VbTrim(Campo(QStringLiteral("SUCURSAL"))->text()) + u'|' + VbTrim(Campo(QStringLiteral("NUMERO"))->text()) +
           u'|' + VbTrim(Campo(QStringLiteral("LETRA"))->text());
}

// Another workstation saved the number the program proposed since it was
// proposed: the proposal moves on to the next free number, by the road a
// duplicate at saving takes, and the user is told the number assigned. A
// number the user typed is left to the checks.
bool FrmMvPagos::renumeraPropuestaTomada(const QString& tipo) {
    if (propuesta_.isEmpty() || claveEnPantalla() != propuesta_) return false;
    const FuncionesGenerales& f = gFuncionesGenerales();
    QString descripcion;
    if (!ExisteComprobanteEnAsientos(VbTrim(tipo), FormatoEntero(f.ConvierteEntero(Campo(QStringLiteral("SUCURSAL"))->text()), 4),
                                     FormatoEntero(f.ConvierteEntero(Campo(QStringLiteral("NUMERO"))->text()), 8),
                                     VbTrim(Campo(QStringLiteral("LETRA"))->text()), descripcion, QString(), true))
        return false;
    asignaNumeroLibre(tipo);
    return true;
}

// The next free voucher of the type into the header, as the program's own
// proposal; the user will be told the number assigned.
void FrmMvPagos::asignaNumeroLibre(const QString& tipo) {
    proponeNumero(VbTrim(tipo));
    NroAsignado = numeroEnEncabezado();
}

// The header's voucher as the cashier is told it: branch, a blank, number and letter.
QString FrmMvPagos::numeroEnEncabezado() const {
    return Campo(QStringLiteral("SUCURSAL"))->text() + QLatin1Char(' ') + Campo(QStringLiteral("NUMERO"))->text() +
           Campo(QStringLiteral("LETRA"))->text();
}

// Runs a check of the voucher key. While it fails and the header still holds
// the program's own proposal, which another workstation took meanwhile, the
// proposal moves on to the next free number of the type in "TC" (as the
// check left it) and the check runs again, a bounded number of times. The
// user is told the number assigned (also when `renumerada` says it moved
// before). The last check's message; empty when it passed.
QString FrmMvPagos::compruebaConPropuestaLibre(bool renumerada, const std::function<QString()>& comprueba) {
    QString mensaje;
    for (int intento = 1;; ++intento) {
        mensaje = comprueba();
        if (mensaje.isEmpty() || intento == kIntentosPropuesta ||
            !renumeraPropuestaTomada(Campo(QStringLiteral("TC"))->text()))
            break;
        renumerada = true;
    }
    if (renumerada) avisaNumeroAsignado();
    return mensaje;
}

// A save tells the number assigned once it is over, as after a duplicate;
// a field checked outside a save tells it at once.
void FrmMvPagos::avisaNumeroAsignado() {
    if (Grabando || reiniciando_ || NroAsignado.isEmpty()) return;
    MsgBox(QStringLiteral("El numero asignado es: ") + NroAsignado, vbInformation, QStringLiteral("Aviso al Operador"));
    NroAsignado.clear();
}

// The branch and the number are written into the entry rows as typed and
// into the counter's control row as numbers: only digits keep the two equal.
QString FrmMvPagos::reglaSucursalNumero(const QString& valor, CampoTexto* texto, bool esSucursal) {
    const int cifras = esSucursal ? 4 : 8;
    const std::optional<QString> digitos = DigitosComprobante(valor, cifras);
    if (!digitos)
        return QStringLiteral("El Campo %1 debe ser un número entero de hasta %2 cifras, sin letras, signos ni "
                              "decimales.")
            .arg(VbTrim(texto->DataField()).toUpper())
            .arg(cifras);
    texto->setText(*digitos);
    return {};
}

QString FrmMvPagos::reglaLetra() {
    // Checked without regard to case, the letter is kept in the one form
    // every stored voucher holds: its capital, into the entry and the counter.
    CampoTexto* letra = Campo(QStringLiteral("LETRA"));
    letra->setText(VbTrim(letra->text()).toUpper());
    const QString tipo = Campo(QStringLiteral("TC"))->text();
    // A proposal taken already moves on before the check, which would offer
    // a number of its own for a duplicate.
    const bool renumerada = renumeraPropuestaTomada(tipo);
    const QString mensaje = compruebaConPropuestaLibre(renumerada, [&] { return compruebaClave(tipo); });
    if (!mensaje.isEmpty()) return mensaje;
    tcNumerado_ = VbTrim(tipo);
    DetalleOn(true);
    MSFlexGrid2->setCol(kColImporte);
    MSFlexGrid2->setRow(1);
    TextoActivo = txtEdit2;
    TextPropiedades(TextoActivo, kColImporte);
    return {};
}

// The whole voucher key: the branch suits the type's books, the number its
// range, and no entry holds the voucher yet (a new number the user accepted
// for a duplicate goes into the header). The failure's message, or empty.
QString FrmMvPagos::compruebaClave(const QString& tipo) {
    const FuncionesGenerales& f = gFuncionesGenerales();
    const QString sucursal = FormatoEntero(f.ConvierteEntero(Campo(QStringLiteral("SUCURSAL"))->text()), 4);
    QString numero = FormatoEntero(f.ConvierteEntero(Campo(QStringLiteral("NUMERO"))->text()), 8);
    QString letra = VbTrim(Campo(QStringLiteral("LETRA"))->text());
    const QString fecha = Campo(QStringLiteral("Fecha"))->text();
    QString propuesto;
    if (!ProponeNumeroComprobante(tipo, sucursal, letra, propuesto, false, QString()))
        return QStringLiteral("El punto de venta informado no corresponde con la configuración del comprobante "
                              "ingresado.\r\nVerifique las Tablas de Comprobantes");
    QString mensaje;
    if (!ValidaNumeroComprobante(tipo, sucursal, numero, letra, mensaje, fecha)) return mensaje;
    QString mes;
    QString asiento;
    if (!ValidaComprobanteDuplicado(tipo, sucursal, numero, letra, mensaje, mes, asiento, fecha)) return mensaje;
    Campo(QStringLiteral("NUMERO"))->setText(FormatoCeros(numero, 8));
    return {};
}

QString FrmMvPagos::reglaDetalle(const QString& valor) {
    if (valor.isEmpty()) return QStringLiteral("Debe Informar el Concepto!!!");
    const FuncionesGenerales& f = gFuncionesGenerales();
    return compruebaConPropuestaLibre(false, [&] {
        const QString tipo = FNTC();
        const QString sucursal = FormatoEntero(f.ConvierteEntero(Campo(QStringLiteral("SUCURSAL"))->text()), 4);
        const QString numero = FormatoEntero(f.ConvierteEntero(Campo(QStringLiteral("NUMERO"))->text()), 8);
        const QString letra = VbTrim(Campo(QStringLiteral("LETRA"))->text());
        QString descripcion;
        return ExisteComprobanteEnAsientos(tipo, sucursal, numero, letra, descripcion, QString(), true)
                   ? QStringLiteral("El Comprobante ya fue Cargado!!!")
                   : QString();
    });
}

// The header as the balance load reads it.
FrmMvPagos::SaldosCargados FrmMvPagos::saldosEnPantalla() const {
    return {gFuncionesGenerales().FormatoCodigo(Campo(QStringLiteral("CajaOrigen"))->text(), 4),
            fechaEnTexto(QStringLiteral("FechaDesde")), fechaEnTexto(QStringLiteral("FechaHasta")),
            fechaEnTexto(QStringLiteral("Fecha"))};
}

// An amount's bound is the account's balance at the accounting date of the
// save. When the origin box or a date of the header changed after the load,
// the grid holds the balances of another box or day: no amount is checked
// against them, nor saved. The message that says so; empty when the grid
// holds the header's balances, or none. A launch from a point of sale bounds
// each line by its own net, whatever the dates.
QString FrmMvPagos::saldosDeOtraFecha() const {
    if (DesdePDV || !saldosCargados_ || *saldosCargados_ == saldosEnPantalla()) return {};
    const SaldosCargados& s = *saldosCargados_;
    return QStringLiteral("Los saldos de la grilla son los de la caja %1 del %2 al %3, con Fecha contable %4, y el "
                          "encabezado indica otra caja o fecha: presione \"Cargar\" para cargar los saldos de la "
                          "nueva fecha y vuelva a grabar.")
        .arg(VbTrim(s.caja), s.desde, s.hasta, s.fecha);
}

QString FrmMvPagos::reglaImporte(const QString& valor) {
    std::optional<LineasRemesa> leidas;
    if (!lineasDelGrabado_) {
        if (const QString otra = saldosDeOtraFecha(); !otra.isEmpty()) return otra;
        leidas.emplace(lineasEnGrilla());
    }
    const LineasRemesa& lineas = lineasDelGrabado_ ? *lineasDelGrabado_ : *leidas;
    const int fila = MSFlexGrid2->Row();
    const LineaImporte linea{MSFlexGrid2->TextMatrix(fila, kColCuenta), ImporteCelda(MSFlexGrid2, fila, kColImporteOriginal),
                             ImporteCelda(MSFlexGrid2, fila, kColSaldoActual), MSFlexGrid2->TextMatrix(fila, kColMoneda),
                             MSFlexGrid2->TextMatrix(fila, kColCotizacion)};
    const std::optional<std::size_t> indice =
        fila >= 1 ? std::optional<std::size_t>(static_cast<std::size_t>(fila - 1)) : std::nullopt;  // row 0 holds the titles
    const ResultadoImporte resultado = ValidaImporte(valor, linea, lineas.cuentaDe(linea, indice), lineas.otrasLineas(indice));
    if (!resultado.mensaje.isEmpty() || !resultado.importe) return resultado.mensaje;
    // Nor an amount the database would keep as another.
    if (const QString noSeGuarda = ReglaImporteGuardable(linea.cuenta, *resultado.importe, DondeSeGuardaLaBase());
        !noSeGuarda.isEmpty())
        return noSeGuarda;
    if (resultado.cantidad) MSFlexGrid2->setTextMatrix(fila, kColCantidad, *resultado.cantidad);
    return {};
}

bool FrmMvPagos::Datosvalidos() {
    HuboError = false;
    // An amount typed but not yet confirmed counts; one no amount can hold stops here.
    if (txtEdit2->isVisible() && !escribeEditorEnCelda()) return false;
    for (CampoTexto* campo : TxtFields) {
        CampoValida(campo);
        if (HuboError) return false;
    }
    if (VbTrim(Campo(QStringLiteral("TC"))->text()).compare(tcNumerado_, Qt::CaseInsensitive) != 0) {
        // The number in the header came from another voucher type's books.
        const QString tipo = VbTrim(Campo(QStringLiteral("TC"))->text());
        proponeNumero(tipo);
        MsgBox(QStringLiteral("El tipo de comprobante cambió a %1: se propuso el número %2 %3 %4. Verifique y vuelva a grabar.")
                   .arg(tipo, Campo(QStringLiteral("SUCURSAL"))->text(), Campo(QStringLiteral("NUMERO"))->text(),
                        Campo(QStringLiteral("LETRA"))->text()),
               vbOKOnly | vbExclamation, kTituloAviso);
        HuboError = true;
        return false;
    }
    if (const QString otra = saldosDeOtraFecha(); !otra.isEmpty()) {
        MsgBox(otra, vbOKOnly | vbExclamation, kTituloAviso);
        HuboError = true;
        return false;
    }
    // Every line is weighed against the others as the grid holds them now,
    // read once for all of them.
    const LineasRemesa lineas = lineasEnGrilla();
    const QScopedValueRollback<const LineasRemesa*> leidas(lineasDelGrabado_, &lineas);
    for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
        txtEdit2->setText(textoImporte(MSFlexGrid2, fila));
        TextPropiedades(txtEdit2, kColImporte);
        MSFlexGrid2->setRow(fila);
        MSFlexGrid2->setCol(kColImporte);
        CampoValida(txtEdit2);
        if (HuboError) break;
    }
    // Every line fits; their sum, written on every row of the entry, must too.
    if (!HuboError) {
        const QString total = ReglaTotalGuardable(lineas.otrasLineas(std::nullopt), DondeSeGuardaLaBase());
        if (!total.isEmpty()) {
            MsgBox(total, vbOKOnly | vbExclamation, kTituloAviso);
            HuboError = true;
            return false;
        }
    }
    ObtieneTotales();
    if (TotalImporte == Currency() && !DesdePDV) {
        MsgBox(QStringLiteral("Totales en 0"), vbOKOnly);
        HuboError = true;
    }
    return !HuboError;
}

// Header field events.

int FrmMvPagos::indiceDe(const CampoTexto* campo) const {
    const auto it = std::find(TxtFields.begin(), TxtFields.end(), campo);
    return it == TxtFields.end() ? -1 : static_cast<int>(it - TxtFields.begin());
}

void FrmMvPagos::TxtFields_GotFocus(int Index) {
    CampoTexto* campo = TxtFields[Index];
    IndiceCampo = Index;
    // Entered anew, the field is checked when the user leaves it; the focus
    // given back with the window (a message box closed) changes nothing: a
    // field confirmed with Enter, or reset since, stays unchecked.
    if (!campo->focoDeVuelta()) campo->CausesValidation = true;
    TextoActivo = campo;
    if (Index != 0) campo->setSelection(0, VbTrim(campo->text()).size());
    PintaCampo(campo, gColorFondo, gColorLetra);
}

void FrmMvPagos::TxtFields_LostFocus(int Index) { PintaCampoNormal(TxtFields[Index]); }

void FrmMvPagos::TxtFields_KeyDown(int Index, int KeyCode) {
    CampoTexto* campo = TxtFields[Index];
    BusquedaCodigo1->CodigoAnt = campo->text();
    if (!gUtilFormulario().EsTeclaEnter(KeyCode)) return;
    campo->cancelaTecla();
    // Cleared first: the check may move the focus away (a field it disables),
    // and leaving a field confirmed with Enter does not check it again.
    campo->CausesValidation = false;
    CampoValida(campo);
    if (!HuboError) gUtilFormulario().AvanzaFoco(KeyCode, campo);
}

void FrmMvPagos::TxtFields_KeyUp(int Index, int KeyCode, Qt::KeyboardModifiers Shift) {
    // Ctrl+A, Ctrl+C, Ctrl+V are the box's own commands: the letter is not
    // typed, and no search opens over the field (a date's would hold the
    // whole date, unselected, and take no typing).
    if (Shift & (Qt::ControlModifier | Qt::AltModifier)) return;
    CampoTexto* campo = TxtFields[Index];
    BusquedaCodigo1->gConnString = gDB().gConnString;
    BusquedaCodigo1->Buscar = campo->text();
    BusquedaCodigo1->Usuario = gUsuarioLogeado;
    ActivarBusquedaCodigo(*BusquedaCodigo1, *campo, CodigoTeclaVb(KeyCode, Qt::NoModifier), QStringLiteral("0"));
    if (BusquedaCodigo1->isVisible()) campoDeLaBusqueda_ = Index;
}

void FrmMvPagos::TxtFields_Validate(int Index) {
    CampoTexto* campo = TxtFields[Index];
    if (campo->CausesValidation && !validando_) {
        campo->CausesValidation = false;
        validando_ = true;
        CampoValida(campo);
        validando_ = false;
    }
}

// The form sees every key first. True when it took the key for itself.
bool FrmMvPagos::Form_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift) {
    if (gUtilFormulario().EsTeclaEnter(KeyCode) && (Shift & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        MSFlexGrid2->setCol(kColCuenta);
        MSFlexGrid2->setRow(1);
        MSFlexGrid2->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The list is open while it holds the focus; one the focus left behind
    // is closed here, and the keys go to the bar.
    const bool listaAbierta =
        BusquedaCodigo1->isVisible() && BusquedaCodigo1->isAncestorOf(QApplication::focusWidget());
    if (!listaAbierta && BusquedaCodigo1->isVisible()) BusquedaCodigo1->hide();
    if (!listaAbierta) {
        UtilKit1->KeyAnalisis(CodigoTeclaVb(KeyCode, Shift));
    } else if (KeyCode == Qt::Key_F5) {
        TxtFields[IndiceCampo]->setText(BusquedaCodigo1->TextoIngresado);
        UtilKit1->KeyAnalisis(CodigoTeclaVb(KeyCode, Shift));
    } else if (KeyCode == Qt::Key_F2 && UtilKit1->ItemEnabled(QStringLiteral("GRABAR"))) {
        // "Grabar" is never lost to an open search: it closes as when the
        // user leaves it (a date typed whole stays in its field), and the
        // save checks the field.
        TxtFields[campoDeLaBusqueda_ >= 0 ? campoDeLaBusqueda_ : IndiceCampo]->setFocus(Qt::OtherFocusReason);
        BusquedaCodigo1->hide();
        UtilKit1->KeyAnalisis(CodigoTeclaVb(KeyCode, Shift));
        return true;
    }
    return false;
}

void FrmMvPagos::BusquedaCodigo1_CodigoObtenido() {
    RunStepsGoingOn({[&] { TxtFields[IndiceCampo]->setText(VbTrim(BusquedaCodigo1->Codigo)); },
                     [&] { TxtFields[IndiceCampo]->setFocus(Qt::OtherFocusReason); },
                     [&] { TxtFields_KeyDown(IndiceCampo, Qt::Key_Return); },
                     [&] { BusquedaCodigo1->hide(); }});
}

// A date typed whole in the picker is the cashier's, however the picker is
// left: a click elsewhere keeps it in its field, not the key that opened it.
void FrmMvPagos::BusquedaCodigo1_LostFocus() {
    RunStepsGoingOn({[&] {
                         const auto fecha = BusquedaCodigo1->FechaTecleada();
                         if (fecha && campoDeLaBusqueda_ >= 0)
                             TxtFields[static_cast<size_t>(campoDeLaBusqueda_)]->setText(FormatDmy(*fecha));
                     },
                     [&] { BusquedaCodigo1->hide(); }});
}

void FrmMvPagos::CmdConsultar() {
    CampoTexto* activo = TextoActivo;
    // The list hands the focus back to its field: hidden with the focus, it
    // would pass it to the next field of the window.
    if (activo && BusquedaCodigo1->isAncestorOf(QApplication::focusWidget())) activo->setFocus(Qt::OtherFocusReason);
    BusquedaCodigo1->hide();
    if (!activo) return;
    const QString tag = activo->Tag();
    // The grid's account column carries the tag of the suite's payment
    // lines, which names no table of this form: its column is never typed
    // into, and what a lookup returned would be dropped.
    if (tag.isEmpty() || EqualsText(tag, QStringLiteral("SERIE"))) return;
    if (EqualsText(tag, QStringLiteral("Fecha"))) {
        const std::optional<QDate> fecha = gFuncionesGenerales().PideFecha(QDate(), this);
        if (!fecha) return;
        activo->setText(FormatDmy(*fecha));
        TxtFields[IndiceCampo]->setText(FormatDmy(*fecha));
    } else if (EqualsText(tag, QStringLiteral("MA_CUENTAS"))) {
        gConsulta().CampoDevuelto = QStringLiteral("CODIGO");
        QString campoBusqueda;
        QString donde;
        gConsulta().ConsultaSearch(QStringLiteral(" SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE (MEDIODEPAGO = '' OR "
                                                  " MEDIODEPAGO IS NULL) AND TITULO = 0 "),
                                   &gConsulta().CmpsDevueltos, QString(), campoBusqueda, donde);
        if (gConsulta().ValorDevuelto.isEmpty()) return;
        TxtFields[IndiceCampo]->setText(gConsulta().ValorDevuelto);
        TxtFields_KeyDown(IndiceCampo, Qt::Key_Return);
        return;
    } else {
        QString tabla = tag;
        QString descripcion;
        QString clave;
        QString extra;
        QString donde;
        ConsultaDefaultTabla(tabla, descripcion, clave, extra, true, donde);
        // A cancelled lookup leaves the field as it was.
        if (clave.isEmpty() || EqualsText(tag, QStringLiteral("COMPROBANTES"))) return;
        if (!EqualsText(tag, QStringLiteral("SERIE"))) activo->setText(VbTrim(clave));
    }
    const int indice = indiceDe(activo);
    if (indice >= 0) {
        TxtFields_KeyDown(indice, Qt::Key_Return);
    } else if (activo == txtEdit2 && MSFlexGrid2->Col() == kColImporte) {
        // Only the amount cell takes the editor's text; any other cell would
        // receive whatever the editor last held.
        txtEdit2->show();
        txtEdit2->setFocus(Qt::OtherFocusReason);
        txtEdit2_KeyDown(Qt::Key_Return);
    }
}

void FrmMvPagos::CmdCargar_Click() {
    RunStepsGoingOn({[&] { DetalleOn(true); },
                     [&] { CargaCaja(); },
                     [&] { MSFlexGrid2->setCol(kColImporte); },
                     [&] { MSFlexGrid2->setRow(1); },
                     [&] { TextoActivo = txtEdit2; },
                     [&] { TextPropiedades(TextoActivo, kColImporte); }});
}

QString FrmMvPagos::FNTC() {
    const QString tipo = VbTrim(Cfg(QStringLiteral("EQU_VTX_CreditoCaja")));
    if (!OptProforma[0]->isChecked()) return tipo;
    Campo(QStringLiteral("TC"))->setText(QStringLiteral("PGFP"));
    return QStringLiteral("PGFP");
}

// Another option is another voucher type: its number comes from its own books.
void FrmMvPagos::OptProforma_Click(int) {
    CampoTexto* tc = Campo(QStringLiteral("TC"));
    const QString anterior = VbTrim(tc->text());
    tc->setText(FNTC());
    if (!Grabando && !VbTrim(tc->text()).isEmpty() && VbTrim(tc->text()).compare(anterior, Qt::CaseInsensitive) != 0)
        proponeNumero(VbTrim(tc->text()));
}

void FrmMvPagos::tbarimp_ButtonClick() {
    gArchivoIni().GrabaValor(QStringLiteral("KX000tm.INI"), QStringLiteral("Configuraciones Personales"),
                             gSeccionPuesto + QStringLiteral("ImprimeReciboPago"),
                             tbarimp->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace qz
