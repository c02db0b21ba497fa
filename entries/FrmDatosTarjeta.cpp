/*
 * Builds and runs the credit-card coupon dialog. Five boxes held in TxtFields are each tagged with
 * their column name and found by that name through Caja; they carry the public strings.
 * AsignarDatos copies the strings into the boxes on the first show, TomarDatos copies the trimmed
 * box text back on Aceptar, and Cancelar clears both. An event filter over the boxes restores
 * colours on focus-out, turns Enter into a focus move or, in the card-number box, a swipe decode,
 * and passes single typed characters through FiltraTecla. Aceptar warns when a required field is
 * empty.
 */
#include "entries/FrmDatosTarjeta.h"

#include "base/Dialogs.h"
#include "base/Text.h"
#include "core/Skin.h"
#include "entries/DatosTarjeta.h"
#include "outside/components/ColoresCampo.h"
#include "outside/components/CreaControl.h"
#include "outside/components/FormLayout.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/UtilFormulario.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

namespace qz {
namespace {

const QString kSocio = QStringLiteral("SOCIO");
const QString kObservaciones = QStringLiteral("OBSERVACIONES");
const QString kCupon = QStringLiteral("CUPONNRO");
const QString kCuotas = QStringLiteral("CUOTAS");
const QString kAutorizacion = QStringLiteral("AUTORIZACION");

// The length the card-number box is created with; AsignarDatos raises it to kLargoSocio before any
// text goes in.
constexpr int kLargoSocioDiseno = 20;
constexpr int kLargoSocio = 200;  // room for a whole swipe
constexpr int kLargoObservaciones = 254;
constexpr int kLargoCodigos = 20;
constexpr int kSinLimite = 32767;  // a line box's own limit

const QString kPreguntaObligatorios = QStringLiteral(
    "Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios, deberá "
    "completarlos antes de iniciar la grabación en caso contrario se abortará la misma. ¿Desea completarlos "
    "ahora?");

// The names Label5_0 to Label5_4 follow the labels' positions in the Label5 vector.
QLabel* etiqueta(QWidget* padre, int indice, const QString& texto, QRect twips) {
    return CreaControl<QLabel>(padre, QStringLiteral("Label5_%1").arg(indice), twips, texto);
}

// A box of the array TxtFields, bound to its column.
template <class Caja>
Caja* cajaDe(QWidget* padre, const QString& campo, QRect twips) {
    auto* caja = CreaControl<Caja>(padre, QStringLiteral("TxtFields_") + campo, twips);
    // Tagging each box with its column name lets Caja find it by that name rather than by its
    // position in TxtFields.
    caja->setProperty("DataField", campo);
    return caja;
}

QLineEdit* cajaLinea(QWidget* padre, const QString& campo, int largo, QRect twips) {
    auto* caja = cajaDe<QLineEdit>(padre, campo, twips);
    caja->setMaxLength(largo);
    return caja;
}

}  // namespace

FrmDatosTarjeta::FrmDatosTarjeta(QWidget* parent)
    // A tool window stays out of the task bar; the window manager places it.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmDatosTarjeta"));
    setWindowTitle(QStringLiteral("Datos Tarjeta de Crédito"));
    setFixedSize(Px(6240), Px(2580));
    creaControles();
}

void FrmDatosTarjeta::creaControles() {
    lblTarjeta = CreaControl<QLabel>(this, QStringLiteral("lblTarjeta"), QRect(0, 0, 6240, 330),
                                     QStringLiteral("Tarjeta de Crédito - MASTER CARD"));
    lblTarjeta->setAlignment(Qt::AlignCenter);
    QFont letra = lblTarjeta->font();
    letra.setBold(true);
    letra.setItalic(true);
    lblTarjeta->setFont(letra);
    lblTarjeta->setStyleSheet(QStringLiteral("background-color: #c0e0ff; color: #000000;"));
    creaCajas();
    CmdAceptar = CreaControl<QPushButton>(this, QStringLiteral("CmdAceptar"), QRect(2520, 2190, 1695, 360),
                                          QStringLiteral("&Aceptar"));
    CmdCancelar = CreaControl<QPushButton>(this, QStringLiteral("CmdCancelar"), QRect(4320, 2190, 1815, 360),
                                           QStringLiteral("[ESC] &Cancelar"));
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmDatosTarjeta::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmDatosTarjeta::CmdCancelar_Click);
}

void FrmDatosTarjeta::creaCajas() {
    Frame1 = CreaControl<QFrame>(this, QStringLiteral("Frame1"), QRect(105, 375, 6030, 1770));
    Frame1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QWidget* f = Frame1;
    Label5 = {etiqueta(f, 0, QStringLiteral("Tarjeta Nº"), QRect(120, 105, 1395, 285)),
              etiqueta(f, 1, QStringLiteral("Observaciones"), QRect(120, 450, 1395, 285)),
              etiqueta(f, 2, QStringLiteral("Cupón Nº"), QRect(120, 1080, 1395, 285)),
              etiqueta(f, 3, QStringLiteral("Cuotas"), QRect(3360, 1080, 840, 285)),
              etiqueta(f, 4, QStringLiteral("Autorización"), QRect(120, 1425, 1395, 285))};

    QLineEdit* socio = cajaLinea(f, kSocio, kLargoSocioDiseno, QRect(1560, 90, 4350, 315));
    auto* notas = cajaDe<QPlainTextEdit>(f, kObservaciones, QRect(1560, 435, 4350, 600));
    notas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the notes box instead of inserting a tab character, so Tab keeps walking through
    // all five boxes.
    notas->setTabChangesFocus(true);
    QLineEdit* cupon = cajaLinea(f, kCupon, kLargoCodigos, QRect(1560, 1065, 1680, 315));
    QLineEdit* cuotas = cajaLinea(f, kCuotas, kSinLimite, QRect(4200, 1065, 1710, 315));
    QLineEdit* autorizacion = cajaLinea(f, kAutorizacion, kLargoCodigos, QRect(1560, 1410, 1680, 315));
    // Created in the order Tab and Enter walk them.
    TxtFields = {socio, notas, cupon, cuotas, autorizacion};
    for (QWidget* caja : TxtFields) caja->installEventFilter(this);
    // QPlainTextEdit has no maximum length of its own, so every change goes to
    // TxtObservaciones_Change, which enforces the 254-character cap.
    connect(notas, &QPlainTextEdit::textChanged, this, &FrmDatosTarjeta::TxtObservaciones_Change);
}

QWidget* FrmDatosTarjeta::Caja(const QString& campo) const {
    // Whatever index IndiceControl returns is bounds-checked by at, which throws std::out_of_range
    // when it falls outside the five boxes.
    return TxtFields.at(static_cast<std::size_t>(gUtilFormulario().IndiceControl(campo, TxtFields)));
}

QString FrmDatosTarjeta::TextoDe(const QWidget* caja) {
    if (const auto* linea = qobject_cast<const QLineEdit*>(caja)) return linea->text();
    if (const auto* varias = qobject_cast<const QPlainTextEdit*>(caja)) return varias->toPlainText();
    // Any widget other than the two box types gives empty text, and FijaTexto leaves such a widget
    // untouched.
    return {};
}

void FrmDatosTarjeta::FijaTexto(QWidget* caja, const QString& texto) {
    if (auto* linea = qobject_cast<QLineEdit*>(caja)) linea->setText(texto);
    else if (auto* varias = qobject_cast<QPlainTextEdit*>(caja)) varias->setPlainText(texto);
}

void FrmDatosTarjeta::showEvent(QShowEvent* evento) {
    // Form_Load runs only on the first show, so the strings the caller set are copied into the
    // boxes once.
    if (!cargado_) {
        cargado_ = true;
        Form_Load();
    }
    QDialog::showEvent(evento);
}

void FrmDatosTarjeta::Form_Load() {
    gFuncionesGenerales().PreparaFormulario(this, false);
    AsignaIconoFormulario(this);
    // The title strip's design-time text is replaced by the account code and description that the
    // caller set before showing the dialog.
    lblTarjeta->setText(pCodigoCta + QStringLiteral(" - ") + pDescripcionCta);
    AsignarDatos();
}

void FrmDatosTarjeta::AsignarDatos() {
    // Raised first: a line box cuts whatever it is given to its length.
    static_cast<QLineEdit*>(Caja(kSocio))->setMaxLength(kLargoSocio);
    FijaTexto(Caja(kSocio), SocioNro);
    FijaTexto(Caja(kCupon), CuponNro);
    FijaTexto(Caja(kCuotas), Cuotas);
    FijaTexto(Caja(kAutorizacion), Autorizacion);
    FijaTexto(Caja(kObservaciones), Observaciones);
}

void FrmDatosTarjeta::TomarDatos() {
    // Each value is trimmed, so a box holding only blanks counts as empty for
    // DatosTarjetaCompletos and for EnfocaPrimeroFaltante.
    SocioNro = VbTrim(TextoDe(Caja(kSocio)));
    CuponNro = VbTrim(TextoDe(Caja(kCupon)));
    Cuotas = VbTrim(TextoDe(Caja(kCuotas)));
    Autorizacion = VbTrim(TextoDe(Caja(kAutorizacion)));
    Observaciones = VbTrim(TextoDe(Caja(kObservaciones)));
}

void FrmDatosTarjeta::InicializaDatos() {
    SocioNro.clear();
    CuponNro.clear();
    Cuotas.clear();
    Autorizacion.clear();
    Observaciones.clear();
}

void FrmDatosTarjeta::CampoValida(QWidget*) { errorCampo_ = false; }

bool FrmDatosTarjeta::eventFilter(QObject* objeto, QEvent* evento) {
    auto* caja = qobject_cast<QWidget*>(objeto);
    // Events on any object that is not one of the five boxes go straight to the base filter.
    if (!caja || std::find(TxtFields.begin(), TxtFields.end(), caja) == TxtFields.end())
        return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::FocusOut) {
        PintaCampoNormal(caja);
    } else if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (gUtilFormulario().EsTeclaEnter(tecla->key())) {
            TxtFields_Enter(caja);
            // The notes box takes Enter as a new line; no other box passes it
            // on to the dialog.
            return caja != Caja(kObservaciones);
        }
        // Only key presses that produce exactly one character go through FiltraTecla; arrows and
        // other keys with empty text, and multi-character texts, pass on unchanged.
        if (tecla->text().size() == 1) return TxtFields_KeyPress(caja, tecla->text().at(0).unicode());
    }
    return QDialog::eventFilter(objeto, evento);
}

// True when the box must not receive the key as typed.
bool FrmDatosTarjeta::TxtFields_KeyPress(QWidget* caja, int caracter) {
    // Three outcomes: the same code lets the key through, 0 swallows it, and any other code is
    // inserted in its place (a return of 65 for 97 would insert "A" instead of "a").
    const int filtrado = gUtilFormulario().FiltraTecla(caja, caracter);
    if (filtrado == caracter) return false;
    if (filtrado == 0) return true;
    const QString sustituto(QChar(static_cast<char16_t>(filtrado)));
    if (auto* linea = qobject_cast<QLineEdit*>(caja)) linea->insert(sustituto);
    else if (auto* varias = qobject_cast<QPlainTextEdit*>(caja)) varias->insertPlainText(sustituto);
    return true;
}

void FrmDatosTarjeta::TxtFields_Enter(QWidget* caja) {
    // The card-number box takes its own road, so that a swipe can be decoded before focus moves.
    if (caja == Caja(kSocio)) {
        EnterEnSocio(static_cast<QLineEdit*>(caja));
        return;
    }
    CampoValida(caja);
    // In the notes box Enter stays a new line and never moves focus.
    if (errorCampo_ || caja == Caja(kObservaciones)) return;
    gUtilFormulario().AvanzaFoco(13, caja);
}

void FrmDatosTarjeta::EnterEnSocio(QLineEdit* socio) {
    const QString texto = socio->text();
    if (EsLecturaBanda(texto)) {
        const std::optional<LecturaBanda> lectura = LeeBanda(texto);
        if (!lectura) {
            // A misread swipe changes nothing; selected, the next swipe
            // replaces it.
            socio->selectAll();
            return;
        }
        // The holder's name replaces whatever the notes held, and focus jumps straight to the
        // coupon box, skipping the notes.
        socio->setText(lectura->numero);
        FijaTexto(Caja(kObservaciones), lectura->titular);
        Caja(kCupon)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A typed number longer than 10 characters is cut down: a 16-digit entry keeps its first 10
    // digits, while 10 or fewer are left as typed.
    if (const std::optional<QString> numero = NumeroTecleado(texto)) socio->setText(*numero);
    CampoValida(socio);
    if (errorCampo_) return;
    gUtilFormulario().AvanzaFoco(13, socio);
}

void FrmDatosTarjeta::TxtObservaciones_Change() {
    auto* notas = static_cast<QPlainTextEdit*>(Caja(kObservaciones));
    const QString texto = notas->toPlainText();
    // Text pasted to 260 characters is cut to 254 and the cursor moved to the end. The
    // setPlainText call fires textChanged again, but that pass returns here because the text is
    // now within the limit.
    if (texto.size() <= kLargoObservaciones) return;
    notas->setPlainText(texto.left(kLargoObservaciones));
    notas->moveCursor(QTextCursor::End);
}

void FrmDatosTarjeta::CmdAceptar_Click() {
    TomarDatos();
    // Only the card-number box is checked before the completeness question.
    CampoValida(Caja(kSocio));
    if (errorCampo_) return;
    // The question is asked only when a required field is empty. Answering Yes keeps the dialog
    // open on the first gap; answering No accepts it with the gaps left in place.
    if (!DatosTarjetaCompletos(SocioNro, CuponNro, Cuotas, Autorizacion)
        && MsgBox(kPreguntaObligatorios, vbQuestion | vbYesNo, QStringLiteral("Confirmación")) == vbYes) {
        EnfocaPrimeroFaltante();
        return;
    }
    done(Accepted);
}

void FrmDatosTarjeta::EnfocaPrimeroFaltante() {
    // Searched in this order; the notes box is never required.
    for (const QString& campo : {kSocio, kCupon, kCuotas, kAutorizacion}) {
        QWidget* caja = Caja(campo);
        if (VbTrim(TextoDe(caja)).isEmpty()) {
            caja->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// The card data must not outlive a cancelled dialog, on screen either.
void FrmDatosTarjeta::CmdCancelar_Click() {
    // The strings are cleared first and then pushed into the boxes, so the boxes show nothing
    // either.
    InicializaDatos();
    AsignarDatos();
    done(Rejected);
}

// Esc and a close asked by the window manager take the same road as the Cancelar button.
void FrmDatosTarjeta::reject() { CmdCancelar_Click(); }

}  // namespace qz
