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
// written; the callers go on regardless.
bool AppendErrorLogLine(const QString& path, const QString& line);

}  // namespace qz
