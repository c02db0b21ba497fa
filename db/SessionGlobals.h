#pragma once

#include <QString>

namespace qz {

// Globals of the start-up module that the database object reads. They live
// here, below the start-up code, because the database layer may not look up.
extern QString gUsuarioLogeado;   // the application user
extern QString gClaveUsuario;     // the application password
extern bool gConfidencialidad;    // SS_CONFIDENCIALIDAD: texts naming MV_ASIENTOS are redirected too

// The application user whose password the user validation accepted (empty
// until then). The administrator flag is only granted to this user, so that
// nobody counts as an administrator on a name that was merely typed.
extern QString gUsuarioValidado;
bool UsuarioLogeadoValidado();

// The running program's file name without folder and extension ("qzremes").
QString ExecutableName();
void SetExecutableNameForTest(const QString& name);  // empty restores the real one

}  // namespace qz
