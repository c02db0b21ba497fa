#pragma once

#include <QString>
#include <QStringList>

namespace qz {

// The login dialog's way of running a registration tool and waiting for it:
// starts `Archivo` with `Argumentos` (each one argument, never through a
// shell, so no text can add commands of its own), lets window events run
// while it works, and returns true once it has ended. False, with "Error al
// ejecutar el comando" in *ErrDevuelto, when it could not be started.
bool EjecutarCmdRegDB(const QString& Archivo, const QStringList& Argumentos = {}, QString* ErrDevuelto = nullptr);

}  // namespace qz
