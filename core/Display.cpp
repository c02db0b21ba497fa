/*
 * Shows a progress notice. Lbf_CtrlDisplay is the borderless window with three text lines, a
 * turning picture driven by Timer1, and a cancel button. Dll_Display owns at most one such window
 * and builds it on demand in Ventana. CartelInicio starts the animation and shows the window,
 * CartelMostrar updates the lines and reports a cancel, and CartelCerrar destroys the window.
 * After a close, the next call starts from a fresh window, and any earlier cancel is forgotten.
 */
#include "core/Display.h"

#include "base/Program.h"
#include "base/VbError.h"
#include "outside/components/FormLayout.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace qz {

namespace {

constexpr int kCuadros = 12;
// The button's text doubles as the cancel flag: the click sets kAbortado and CartelMostrar
// compares against it.
const QString kCancelar = QStringLiteral("&Cancelar");
const QString kAbortado = QStringLiteral("Abortado");

// Twelve frames of a turning ring of dots.
std::vector<QPixmap> CuadrosAnimacion(int lado) {
    std::vector<QPixmap> cuadros;
    for (int n = 0; n < kCuadros; ++n) {
        QPixmap cuadro(lado, lado);
        cuadro.fill(Qt::white);
        QPainter p(&cuadro);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(lado / 2.0, lado / 2.0);
        for (int i = 0; i < kCuadros; ++i) {
            // Dot i in frame n gets 60 + 15 × ((i − n) mod 12). In frame 0, dot 0 is darkest at 60
            // and dot 11 is lightest at 225. Each frame moves the dark dot one place, so the ring
            // seems to turn.
            const int brillo = 60 + 180 * ((i - n + kCuadros) % kCuadros) / kCuadros;
            p.setBrush(QColor(brillo, brillo, 255));
            p.setPen(Qt::NoPen);
            // The origin is at the centre. Each dot sits 0.36 of the side from it with a radius of
            // 0.07 of the side, and the painter turns 30 degrees between dots.
            p.drawEllipse(QPointF(0, -lado * 0.36), lado * 0.07, lado * 0.07);
            p.rotate(360.0 / kCuadros);
        }
        cuadros.push_back(cuadro);
    }
    return cuadros;
}

// A null or unconvertible value shows as an empty line instead of raising out of the notice.
QString TextoSinNulo(const Variant& valor) {
    if (valor.isNull()) return {};
    try {
        return CStr(valor);
    } catch (const VbError&) {
        return {};
    }
}

}  // namespace

// An ordinary window: neither on top nor a tool window, which window
// managers keep above the program's other windows. The dialogs the start-up
// opens while the notice shows (the login, the messages) come above it.
Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    // A notice never takes the keyboard from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Procesando Datos"));
    setFixedSize(Px(7845), Px(2790));
    setAutoFillBackground(true);
    // By object name: a type selector would have to spell the namespace.
    setStyleSheet(QStringLiteral("#Lbf_CtrlDisplay, QLabel, QPushButton { background-color: white; }"));
    QFont fuente(QStringLiteral("MS Sans Serif"), 12, QFont::Bold);
    for (int i = 0; i < 3; ++i) {
        auto* linea = new QLabel(this);
        linea->setObjectName(QStringLiteral("LblCtrol%1").arg(i));
        linea->setAlignment(Qt::AlignCenter);
        linea->setFont(fuente);
        linea->setGeometry(0, Px(120 + 360 * i), Px(7815), Px(290));
        LblCtrol.push_back(linea);
    }
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Px(3480), Px(1320), Px(1095), Px(975));
    Image1->setAlignment(Qt::AlignCenter);
    CmdDisplayCancelar = new QPushButton(this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    CmdDisplayCancelar->setGeometry(Px(3120), Px(2400), Px(1695), Px(375));
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, &Lbf_CtrlDisplay::CmdDisplayCancelar_Click);
    Timer1 = new QTimer(this);
    // With twelve frames, a full turn takes 1.2 seconds.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Lbf_CtrlDisplay::Timer1_Timer);
    // Square frames, sized to the smaller side of the picture.
    ImageList1 = CuadrosAnimacion(qMin(Px(1095), Px(975)));
    Form_Load();
}

void Lbf_CtrlDisplay::Form_Load() {
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    CmdDisplayCancelar->setText(kCancelar);
    muestraCuadro(1);
    setWindowOpacity(200.0 / 255.0);
}

// A frame the list does not hold leaves the picture as it was.
void Lbf_CtrlDisplay::muestraCuadro(int numero) {
    // Frame numbers start at 1.
    if (numero < 1 || numero > static_cast<int>(ImageList1.size())) return;
    Image1->setPixmap(ImageList1[static_cast<std::size_t>(numero - 1)]);
    cuadro_ = numero;
}

// The counter runs from 1 to 12 and is reset after frame 12 shows, so the next tick shows frame 1
// again.
void Lbf_CtrlDisplay::Timer1_Timer() {
    ++contador_;
    muestraCuadro(contador_);
    if (contador_ == kCuadros) contador_ = 0;
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click() { CmdDisplayCancelar->setText(kAbortado); }

Dll_Display::Dll_Display() = default;
// The shared notice outlives the application object; a window left open then
// can no longer be destroyed, and the process is ending anyway.
Dll_Display::~Dll_Display() {
    if (!QCoreApplication::instance()) (void)ventana_.release();
}

Lbf_CtrlDisplay& Dll_Display::Ventana() {
    if (!ventana_) ventana_ = std::make_unique<Lbf_CtrlDisplay>();
    return *ventana_;
}

void Dll_Display::CartelInicio(const QString& Titulo, bool PermiteCancelar) {
    Lbf_CtrlDisplay& v = Ventana();
    v.Timer1->start();
    v.setWindowTitle(Titulo);
    v.CmdDisplayCancelar->setVisible(PermiteCancelar);
    v.show();
}

void Dll_Display::CartelMostrar(bool& Cancelado, const std::optional<Variant>& L1, const std::optional<Variant>& l2,
                                const std::optional<Variant>& l3) {
    Lbf_CtrlDisplay& v = Ventana();
    const std::optional<Variant>* lineas[] = {&L1, &l2, &l3};
    for (int i = 0; i < 3; ++i)
        if (*lineas[i]) v.LblCtrol[static_cast<std::size_t>(i)]->setText(TextoSinNulo(**lineas[i]));
    v.repaint();
    // Read before DoEvents, so a click handled during this call is reported by the next one.
    Cancelado = v.CmdDisplayCancelar->text() == kAbortado;
    DoEvents();
}

// When no window exists, one is created only to be destroyed. The reset takes the timer, labels
// and button with it.
void Dll_Display::CartelCerrar() {
    Lbf_CtrlDisplay& v = Ventana();
    v.Timer1->stop();
    v.hide();
    ventana_.reset();
}

void Dll_Display::setSiempre_Visible(bool valor) {
    Lbf_CtrlDisplay& v = Ventana();
    const bool visible = v.isVisible();
    const QRect lugar = v.geometry();
    // Changing a window flag hides a shown Qt widget, so the geometry is restored and a window
    // that was visible is shown again.
    v.setWindowFlag(Qt::WindowStaysOnTopHint, valor);
    v.setGeometry(lugar);
    if (visible) v.show();
}

void Dll_Display::CentraSobre(const QWidget* sobre) {
    Lbf_CtrlDisplay& v = Ventana();
    if (!sobre) return;
    QRect lugar(QPoint(), v.size());
    lugar.moveCenter(sobre->frameGeometry().center());
    if (const QScreen* pantalla = sobre->screen()) {
        const QRect libre = pantalla->availableGeometry();
        // The max keeps the clamp's upper bound at or above its lower one when the window is wider
        // than the free area, which puts it at the left edge. For example, a free width of 1920
        // starting at 0 and a 600-wide window allow left edges from 0 to 1320.
        lugar.moveLeft(std::clamp(lugar.left(), libre.left(), std::max(libre.left(), libre.right() - lugar.width() + 1)));
        lugar.moveTop(std::clamp(lugar.top(), libre.top(), std::max(libre.top(), libre.bottom() - lugar.height() + 1)));
    }
    v.move(lugar.topLeft());
}

// A function-local static, built on the first call and destroyed at process exit, which the
// destructor handles.
Dll_Display& gDisplay() {
    static Dll_Display instancia;
    return instancia;
}

}  // namespace qz
