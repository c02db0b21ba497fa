#include "core/AvisoEsperaBloqueo.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QThread>

namespace qz {

namespace {

constexpr qint64 kCuadroMs = 100;  // the notice's animation, as its own timer would move it

// The event the notice posts to itself to count the event loop's passes.
const QEvent::Type kVuelta = static_cast<QEvent::Type>(QEvent::registerEventType());

// What the window system queued during the wait reaches the program at the
// first pass of the event loop after it: posted events first, then the
// window system's. A mark posted when the wait ends is delivered in the
// first pass, posted again, and delivered in the second: by then the first
// pass has handed over everything queued during the wait.
constexpr int kVueltasHastaVaciar = 2;

bool EnLaVentanaDelPrograma() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// What the user does, rather than what the windows need to be drawn.
bool EsEntradaDelUsuario(const QEvent& evento) {
    switch (evento.type()) {
    case QEvent::Close:
        // The window system's close (the title bar's button) would end the
        // program in the middle of a statement; the program's own close stands.
        return evento.spontaneous();
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default: return evento.isInputEvent();
    }
}

}  // namespace

const QString AvisoEsperaBloqueo::kLinea = QStringLiteral("Esperando que otro puesto termine de grabar…");

// Called between two of the wait's short sleeps, inside the engine's busy
// handler: no event of the program may be delivered here.
void AvisoEsperaBloqueo::Waiting(qint64 elapsedMs) {
    if (elapsedMs < kDemoraMs || !EnLaVentanaDelPrograma()) return;
    if (!mostrado_) {
        muestra();
        pinta();
        return;
    }
    if (cuadro_.elapsed() < kCuadroMs) return;
    aviso_.ventana()->Timer1_Timer();
    cuadro_.restart();
    pinta();
}

// May run while an exception unwinds the statement's call: it closes the
// notice and posts one event to itself, and runs nothing of the program.
void AvisoEsperaBloqueo::WaitOver() {
    if (!mostrado_) return;
    QApplication::restoreOverrideCursor();
    aviso_.CartelCerrar();
    mostrado_ = false;
    // What was typed or clicked during the wait is still queued: the filter
    // drops it when the event loop gets to it.
    vueltas_ = 0;
    if (!marcaEnCamino_) marcaVuelta();
}

void AvisoEsperaBloqueo::muestra() {
    if (!descartando_) qApp->installEventFilter(this);
    descartando_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Over the window the user was working in, where the eyes are.
    aviso_.CentraSobre(QApplication::activeWindow());
    aviso_.CartelInicio(QStringLiteral("Base de datos ocupada"), false);
    Lbf_CtrlDisplay* v = aviso_.ventana();
    v->LblCtrol[0]->setText(kLinea);
    v->LblCtrol[1]->clear();
    v->LblCtrol[2]->setText(QStringLiteral("Espere por favor"));
    cuadro_.start();
    mostrado_ = true;
}

// The window system tells Qt that a new window is on the screen only through
// the event loop, which would deliver the program's posted events too. The
// notice is taken as shown and drawn at once: it appears as soon as the
// window manager maps it, and every frame draws it whole again. So does
// every other window of the program: what another window uncovered during
// the wait shows again within a frame, though the window system's news of
// it waits for the event loop. Painting takes no input and runs no command.
void AvisoEsperaBloqueo::pinta() {
    Lbf_CtrlDisplay* v = aviso_.ventana();
    v->setAttribute(Qt::WA_Mapped);
    v->repaint();
    for (QWidget* ventana : QApplication::topLevelWidgets())
        if (ventana != v && ventana->isVisible() && !ventana->isMinimized()) ventana->repaint();
}

void AvisoEsperaBloqueo::marcaVuelta() {
    marcaEnCamino_ = true;
    QCoreApplication::postEvent(this, new QEvent(kVuelta));
}

void AvisoEsperaBloqueo::customEvent(QEvent* event) {
    if (event->type() != kVuelta) return QObject::customEvent(event);
    marcaEnCamino_ = false;
    if (mostrado_) return;  // another wait began: its end counts again
    if (++vueltas_ < kVueltasHastaVaciar) {
        marcaVuelta();
        return;
    }
    qApp->removeEventFilter(this);
    descartando_ = false;
}

bool AvisoEsperaBloqueo::eventFilter(QObject* watched, QEvent* event) {
    return descartando_ && EsEntradaDelUsuario(*event) ? true : QObject::eventFilter(watched, event);
}

void InstalaAvisoEsperaBloqueo() {
    static AvisoEsperaBloqueo* aviso = nullptr;
    if (aviso) return;
    aviso = new AvisoEsperaBloqueo;  // lives as long as the process: connections may wait until the end
    ado::SetLockWaitWatcher(aviso);
}

}  // namespace qz
