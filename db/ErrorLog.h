#pragma once

#include "base/VbError.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qz {

// The texts of an error box and of its QZERR.LOG line, shared by the
// database object's error treatment and the core's error dialog.

// "Ha ocurrido el Siguiente Error (" number ") " description.
QString ErrorBoxMessage(const VbError& error);

// One line of QZERR.LOG, without its line end.
QString ErrorLogLine(const QDateTime& when, const std::optional<QString>& rutina, const QString& message,
                     int answer);

// Appends the line (Windows-1252, CR LF). False when the file could not be
// written; the callers go on regardless. The fall-back log below is always
// written as the user's own file: created 0600, never through a symbolic link.
bool AppendErrorLogLine(const QString& path, const QString& line);

// The user's own error log, where lines go when no other log can be written:
// QZERR.LOG in the user's state folder ($XDG_STATE_HOME/qzremes, by default
// ~/.local/state/qzremes), a folder no other user can write or read.
QString CarpetaLogRespaldo();
QString RutaLogRespaldo();

// Appends the line to `path`, or to the fall-back log when `path` cannot be
// written (a read-only program folder). False when neither could.
bool AnotaErrorLog(const QString& path, const QString& line);

// Creates the log at `path` empty when it is missing (the fall-back log as
// the user's own file). False when it cannot.
bool CreaLogSiFalta(const QString& path);

}  // namespace qz
