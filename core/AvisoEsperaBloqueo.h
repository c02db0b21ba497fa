#pragma once

#include "core/Display.h"
#include "outside/data/ado/LockWait.h"

#include <QElapsedTimer>
#include <QObject>

namespace qz {

// What the user sees while a statement waits for another workstation's lock
// on the database: after a short moment, the wait cursor and the progress
// notice "Esperando que otro puesto termine de grabar…" over the window the
// user works in, painted while the wait lasts, and the program's windows
// painted with it. Nothing else of the program runs meanwhile: the windows
// are drawn directly, without the event loop (no posted events, no queued
// calls, no timers, no sockets), and what is typed or clicked during the
// wait is dropped when the event loop reaches it, so nothing typed lands
// anywhere.
class AvisoEsperaBloqueo final : public QObject, public ado::LockWaitWatcher {
public:
    static constexpr qint64 kDemoraMs = 300;  // shorter waits pass unseen
    static const QString kLinea;

    void Waiting(qint64 elapsedMs) override;
    void WaitOver() override;

    // The notice's window while it shows; nullptr otherwise.
    Lbf_CtrlDisplay* ventana() const { return mostrado_ ? aviso_.ventana() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void muestra();
    void pinta();
    void marcaVuelta();

    Dll_Display aviso_;  // its own: the start-up's notice may be open too
    bool mostrado_ = false;
    bool descartando_ = false;  // the input filter is on: during the wait and until its input is dropped
    bool marcaEnCamino_ = false;
    int vueltas_ = 0;  // passes of the event loop since the last wait ended
    QElapsedTimer cuadro_;
};

// The program's notice for lock waits, watching every embedded connection
// from now on. Once is enough; later calls change nothing.
void InstalaAvisoEsperaBloqueo();

}  // namespace qz
