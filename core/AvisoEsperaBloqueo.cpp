#include "core/AvisoEsperaBloqueo.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QThread>

namespace qz {

namespace {

constexpr qint64 kCuadroMs = 100;  // the notice's animation, as its own timer would move it

bool EnLaVentanaDelPrograma() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// What the user does, rather than what the windows need to be drawn.
bool EsEntradaDelUsuario(const QEvent& evento) {
    switch (evento.type()) {
    case QEvent::Close:  // closing the window would end the program in the middle of a statement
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

void AvisoEsperaBloqueo::Waiting(qint64 elapsedMs) {
    if (elapsedMs < kDemoraMs || !EnLaVentanaDelPrograma()) return;
    if (!mostrado_) muestra();
    if (cuadro_.elapsed() >= kCuadroMs) {
        aviso_.ventana()->Timer1_Timer();
        cuadro_.restart();
    }
    pinta();
}

void AvisoEsperaBloqueo::WaitOver() {
    if (!mostrado_) return;
    // What was typed or clicked during the wait waits in the queue: it is
    // taken now, while the filter still drops it.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    aviso_.CartelCerrar();
    mostrado_ = false;
}

void AvisoEsperaBloqueo::muestra() {
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    aviso_.CartelInicio(QStringLiteral("Base de datos ocupada"), false);
    Lbf_CtrlDisplay* v = aviso_.ventana();
    v->LblCtrol[0]->setText(kLinea);
    v->LblCtrol[1]->clear();
    v->LblCtrol[2]->setText(QStringLiteral("Espere por favor"));
    cuadro_.start();
    mostrado_ = true;
}

// Window-system events (showing, exposing, resizing) and the pending
// repaints only: input stays queued, timers and sockets wait.
void AvisoEsperaBloqueo::pinta() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

bool AvisoEsperaBloqueo::eventFilter(QObject* watched, QEvent* event) {
    return mostrado_ && EsEntradaDelUsuario(*event) ? true : QObject::eventFilter(watched, event);
}

void InstalaAvisoEsperaBloqueo() {
    static AvisoEsperaBloqueo* aviso = nullptr;
    if (aviso) return;
    aviso = new AvisoEsperaBloqueo;  // lives as long as the process: connections may wait until the end
    ado::SetLockWaitWatcher(aviso);
}

}  // namespace qz
