// The shared error treatment: a box with the error, a line in QZERR.LOG.
#include "db/DB_Dll.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "db/ErrorLog.h"

#include <QDateTime>

namespace qz {

int16_t DB_Dll::TratamientoErrores(const VbError& CodErr, std::optional<int> Botones, std::optional<QString> Rutina) {
    if (CodErr.number == 0) return 0;
    const QString routinePart = Rutina ? QStringLiteral(" - ") + *Rutina : QString();
    const QString message = ErrorBoxMessage(CodErr);
    const QString title = CodErr.source + routinePart + QStringLiteral(" Aviso al operador!!! - 5 ");
    int answer = 0;
    QString logPath;
    // Each step goes on past its own failure: the answer always reaches the caller.
    RunStepsGoingOn({
        [&] {
            logPath = RutaLogErrores();
        },
        [&] { answer = MsgBox(message, Botones.value_or(vbAbortRetryIgnore | vbCritical), title); },
        [&] { AnotaErrorLog(logPath, ErrorLogLine(QDateTime::currentDateTime(), Rutina, message, answer)); },
    });
    return static_cast<int16_t>(answer);
}

QString DB_Dll::RutaLogErrores() const {
    return VbTrim(gLogErr).isEmpty() ? ProgramFile(QStringLiteral("QZERR.LOG")) : gLogErr;
}

}  // namespace qz
