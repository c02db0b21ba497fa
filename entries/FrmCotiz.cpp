/*
 * Builds and runs the currency-and-rate dialog. The constructor lays out the controls and wires
 * their signals, and the first show loads the currencies from TA_MONEDAS into the combo. From then
 * on, focus, Enter and the on-screen keypad carry typed text into the rate or quantity box, and
 * the shown amount is recomputed through TextoImporte. campoActual_ records which box last took
 * focus, so that keypad text lands there. Aceptar checks the rate with LeeCotizacion before it
 * stores Moneda and Cotizacion; Cancelar, Esc and a window close set Cancelar and reject.
 */
#include "entries/FrmCotiz.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/Globals.h"
#include "db/DB_Dll.h"
#include "entries/Cotizacion.h"
#include "outside/components/ColoresCampo.h"
#include "outside/components/CreaControl.h"
#include "outside/components/FormLayout.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/TecladoNumerico.h"
#include "outside/components/UtilFormulario.h"
#include "outside/data/ado/Recordset.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace qz {
namespace {

constexpr int32_t kCelesteClaro = 0xFFFFC0;  // Windows colour number: light cyan
// The carriage-return code, passed to AvanzaFoco as the key pressed whenever Enter moves focus,
// whether it came from the keyboard or from the keypad.
constexpr int kTeclaEnter = 13;

}  // namespace

FrmCotiz::FrmCotiz(QWidget* parent)
    // No window menu and no close button: the dialog is left through its buttons.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmCotiz"));
    setWindowTitle(QStringLiteral("Ingrese Moneda y Cotización"));
    setFixedSize(Px(6885), Px(3405));
    creaControles();
    conectaEventos();
}

void FrmCotiz::creaControles() {
    Frame1 = CreaControl<QFrame>(this, QStringLiteral("Frame1"), QRect(120, 120, 3975, 2475));
    Frame1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QWidget* f = Frame1;
    // The fields start where the longest caption ends, so that a currency as
    // long as "DOLARES ESTADOUNIDENSES" shows whole.
    lblMoneda = CreaControl<QLabel>(f, QStringLiteral("lblMoneda"), QRect(120, 255, 1020, 315),
                                    QStringLiteral("Moneda:"));
    lblCotizacion = CreaControl<QLabel>(f, QStringLiteral("lblCotizacion"), QRect(120, 795, 1020, 315),
                                        QStringLiteral("Cotización:"));
    lblCantidad = CreaControl<QLabel>(f, QStringLiteral("lblCantidad"), QRect(120, 1335, 1020, 315),
                                      QStringLiteral("Cantidad"));
    lblImporte = CreaControl<QLabel>(f, QStringLiteral("lblImporte"), QRect(120, 1875, 1020, 315),
                                     QStringLiteral("Importe"));
    CmbMoneda = CreaControl<QComboBox>(f, QStringLiteral("CmbMoneda"), QRect(1200, 225, 2655, 375));
    TxtCotiz = CreaControl<QLineEdit>(f, QStringLiteral("TxtCotiz"), QRect(1200, 780, 2655, 345));
    TxtCantidad = CreaControl<QLineEdit>(f, QStringLiteral("TxtCantidad"), QRect(1200, 1320, 2655, 345));
    TxtImporte = CreaControl<QLineEdit>(f, QStringLiteral("TxtImporte"), QRect(1200, 1860, 2655, 345));
    // The amount box is painted once here, and CampoEnfocado never repaints it, so it keeps this
    // colour as the one box that only shows a computed value.
    PintaCampo(TxtImporte, kCelesteClaro, 0);
    for (QLineEdit* t : {TxtCotiz, TxtCantidad, TxtImporte}) t->setAlignment(Qt::AlignRight);

    CmdOK = CreaControl<QPushButton>(this, QStringLiteral("CmdOK"), QRect(120, 2760, 1875, 450),
                                     QStringLiteral("&Aceptar"));
    CmdCancelar = CreaControl<QPushButton>(this, QStringLiteral("CmdCancelar"), QRect(2220, 2760, 1875, 450),
                                           QStringLiteral("&Cancelar"));
    UCTecladoNum1 = CreaControl<UCTecladoNum>(this, QStringLiteral("UCTecladoNum1"), QRect(4260, 120, 2505, 3090));
}

void FrmCotiz::conectaEventos() {
    connect(CmdOK, &QPushButton::clicked, this, &FrmCotiz::CmdOK_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmCotiz::CmdCancelar_Click);
    // The combo counts from 0, while CargarCotizacionMoneda gets the position counted from 1, as
    // Moneda does; the -1 that QComboBox emits when cleared arrives as 0.
    connect(CmbMoneda, &QComboBox::currentIndexChanged, this,
            [this](int posicion) { CargarCotizacionMoneda(posicion + 1); });
    // Every change to the rate or quantity box, whether typed or set from the keypad, is passed on
    // to the keypad's setTexto.
    for (QLineEdit* t : {TxtCotiz, TxtCantidad})
        connect(t, &QLineEdit::textChanged, UCTecladoNum1, &UCTecladoNum::setTexto);
    connect(UCTecladoNum1, &UCTecladoNum::TextoTecleado, this, &FrmCotiz::UCTecladoNum1_Texto);
    connect(UCTecladoNum1, &UCTecladoNum::TeclaEnter, this, &FrmCotiz::UCTecladoNum1_Enter);
    // The filter watches focus and key events on the combo and the three boxes, and Enter on any
    // of them is turned into a focus move.
    for (QWidget* w : std::initializer_list<QWidget*>{CmbMoneda, TxtCotiz, TxtCantidad, TxtImporte})
        w->installEventFilter(this);
}

void FrmCotiz::showEvent(QShowEvent* evento) {
    // Form_Load runs only on the first show, so showing the dialog again keeps the loaded list and
    // the values already typed.
    if (!cargado_) {
        cargado_ = true;
        Form_Load();
    }
    QDialog::showEvent(evento);
}

void FrmCotiz::Form_Load() {
    gFuncionesGenerales().PreparaFormulario(this, false);
    CargarMonedas();
    // Reset on each load, so a dialog that was cancelled earlier and then loaded again reports
    // false until Cancelar is pressed again.
    Cancelar = false;
}

// Whatever fails ends the load quietly, keeping the currencies read so far.
void FrmCotiz::CargarMonedas() {
    // The recordset is closed after RunSteps whichever step failed, because the close sits outside
    // the steps.
    auto rs = std::make_shared<ado::Recordset>();
    RunSteps(
        {
            [&] {
                gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO"), rs,
                                     gDB().gCnn, 0, 1, -1, true);
            },
            [&] { CmbMoneda->clear(); },
            [&] {
                for (; !rs->EOF_(); rs->MoveNext())
                    CmbMoneda->addItem(
                        VbTrim(CStr(gFuncionesGenerales().ValorSinNulo(rs->Fields(QStringLiteral("Descripcion")).Value()))));
            },
            [&] { CmbMoneda->setCurrentIndex(0); },
        },
        [](const VbError&) { return static_cast<int>(vbAbort); });
    gDB().CierraRecordset(rs);
}

void FrmCotiz::CargarCotizacionMoneda(int) {}

// Recomputed from the current text of both boxes; when the product is out of range, TextoImporte
// returns empty and the box is blanked.
void FrmCotiz::ObtieneTxtImporte() { TxtImporte->setText(TextoImporte(TxtCantidad->text(), TxtCotiz->text())); }

bool FrmCotiz::eventFilter(QObject* objeto, QEvent* evento) {
    auto* control = static_cast<QWidget*>(objeto);
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    switch (evento->type()) {
    case QEvent::FocusIn:
        if (caja) CampoEnfocado(caja);
        break;
    case QEvent::FocusOut:
        if (caja) CampoDesenfocado(caja);
        break;
    case QEvent::KeyPress:
        // Returning true consumes Enter, so the dialog never receives it (a QDialog would
        // otherwise press its default button); the control hands focus onward instead.
        if (gUtilFormulario().EsTeclaEnter(static_cast<QKeyEvent*>(evento)->key())) {
            CampoEnter(control);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmCotiz::CampoEnfocado(QLineEdit* caja) {
    // Only the two editable boxes take the focus colours, and either way the keypad is loaded with
    // the focused box's text.
    if (caja == TxtImporte) {
        campoActual_ = Campo::Importe;
    } else {
        campoActual_ = caja == TxtCotiz ? Campo::Cotizacion : Campo::Cantidad;
        PintaCampo(caja, gColorFondo, gColorLetra);
    }
    UCTecladoNum1->setTexto(caja->text());
}

void FrmCotiz::CampoDesenfocado(QLineEdit* caja) {
    // Leaving the amount box changes nothing. Leaving the rate or quantity box restores its colour
    // and recomputes the amount.
    if (caja == TxtImporte) return;
    PintaCampoNormal(caja);
    ObtieneTxtImporte();
}

void FrmCotiz::CampoEnter(QWidget* control) {
    // Enter in the quantity box recomputes before moving on; in the other controls the amount
    // waits for the next focus-out.
    if (control == TxtCantidad) ObtieneTxtImporte();
    gUtilFormulario().AvanzaFoco(kTeclaEnter, control);
}

// nullptr until some box has taken focus, so keypad text typed before then only recomputes the
// amount.
QLineEdit* FrmCotiz::CampoActual() const {
    switch (campoActual_) {
    case Campo::Cotizacion: return TxtCotiz;
    case Campo::Cantidad: return TxtCantidad;
    case Campo::Importe: return TxtImporte;
    case Campo::Ninguno: break;
    }
    return nullptr;
}

// What is typed on the keypad for the amount box is replaced at once by the
// computed amount: the amount is never typed, only shown.
void FrmCotiz::UCTecladoNum1_Texto(const QString& texto) {
    if (QLineEdit* caja = CampoActual()) caja->setText(texto);
    ObtieneTxtImporte();
}

void FrmCotiz::UCTecladoNum1_Enter() {
    // From this dialog's own focus, whichever window the application's is in.
    if (QWidget* enfocado = focusWidget()) gUtilFormulario().AvanzaFoco(kTeclaEnter, enfocado);
    ObtieneTxtImporte();
}

void FrmCotiz::CmdOK_Click() {
    // Recomputed first, so the amount shown matches the boxes even when no focus-out came before
    // the click.
    ObtieneTxtImporte();
    // A refused rate shows its message and selects the rate box for retyping; the dialog stays
    // open and Moneda and Cotizacion keep their previous values.
    const std::variant<Currency, QString> lectura = LeeCotizacion(VbTrim(TxtCotiz->text()));
    if (const auto* mensaje = std::get_if<QString>(&lectura)) {
        MsgBox(*mensaje, vbCritical | vbOKOnly, QStringLiteral("Aviso al operador"));
        TxtCotiz->setFocus(Qt::OtherFocusReason);
        TxtCotiz->selectAll();
        return;
    }
    Moneda = QString::number(CmbMoneda->currentIndex() + 1);
    Cotizacion = std::get<Currency>(lectura);
    done(Accepted);
}

void FrmCotiz::CmdCancelar_Click() {
    // Set before done(), so the caller reads true once exec returns.
    Cancelar = true;
    done(Rejected);
}

// Esc, and a close asked by the window manager, cancel.
void FrmCotiz::reject() { CmdCancelar_Click(); }

}  // namespace qz
