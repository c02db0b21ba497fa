/*
 * Runs an external program with its output on this process's own channels. It polls every 20 ms,
 * with DoEvents keeping window events flowing, until the program exits.
 */
#include "db/EjecutarCmdRegDB.h"

#include "base/Program.h"

#include <QProcess>

namespace qz {

bool EjecutarCmdRegDB(const QString& Archivo, const QStringList& Argumentos, QString* ErrDevuelto) {
    QProcess proceso;
    proceso.setProgram(Archivo);
    proceso.setArguments(Argumentos);
    proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    proceso.start();
    // Only a failed start returns false; once started, the answer is true whatever the exit
    // status.
    if (!proceso.waitForStarted()) {
        if (ErrDevuelto) *ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    // The window stays responsive (repaints, timers) while the tool runs.
    constexpr int kPausaMs = 20;
    while (proceso.state() != QProcess::NotRunning) {
        DoEvents();
        proceso.waitForFinished(kPausaMs);
    }
    return true;
}

}  // namespace qz
