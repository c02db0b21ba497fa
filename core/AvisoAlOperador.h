#pragma once

#include "base/StepRunner.h"
#include "base/VbError.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qz {

// The core's run-time error dialog: the error with Abort, Retry and Ignore
// (unless other buttons are given), a line in QZERR.LOG of the user's
// temporary folder, and the answer for the caller (4 retry the failing step,
// 5 go on, anything else leave). 0, with no box, for an error numbered 0.
// Never raises.
int16_t AvisoAlOperador(const VbError& CodErr, std::optional<int> Botones = std::nullopt,
                        std::optional<QString> Rutina = std::nullopt);

// The same dialog as the question of the step runner.
ErrorAnswer PreguntaAviso(const QString& rutina);

// Makes this dialog the program's last guard (Aplicacion): an error that
// escapes an event handler is shown with only an OK button and logged under
// the name of the object whose event raised it, and the program goes on.
void InstalaUltimaGuardia();

// The folder of the log: TEMP when not empty, else TMP, trimmed; when that is
// blank, the user's own state folder (CarpetaLogRespaldo). Ends with a separator.
QString CarpetaLogAviso();
QString RutaLogAviso();

// Source, " - " and the routine (when given), and " Aviso al operador!!! - 2 ".
QString TituloAviso(const VbError& error, const std::optional<QString>& rutina);

}  // namespace qz
