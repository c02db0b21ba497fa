#pragma once

#include <QString>

#include <optional>

namespace qz {

// True when the user has a row of this suite in TA_USUARIOS and the
// password matches it (letter case ignored). When the row exists,
// gUsuarioLogeado becomes Usuario as given; the administrator flag is that
// of the row once the password matched, else false. Errors reach the caller.
bool ValidaUsuario(const QString& Usuario, const QString& Clave);

// Why the last ValidaUsuario refused a user whose row it found: the stored
// password could not be unscrambled (the installation's key file is missing,
// or is another installation's), in the user's words and naming no secret;
// empty when the refusal was the password typed, or there was no such user.
QString MotivoClaveIlegible();

// Whether a typed password matches the scrambled one of a user's row (case
// ignored; a blank stored text is the empty password). A stored text that
// cannot be unscrambled matches nothing, and *ilegible says why for Usuario
// in the words of the line QZERR.LOG keeps.
bool ClaveCoincide(const QString& Clave, const QString& ClaveGuardada, const QString& Usuario = {},
                   QString* ilegible = nullptr);

// The suite's access log: one Control_Acceso row for this start (workstation,
// user, program or Proceso, menu task). Each failing step is skipped and
// nothing is shown: the result is why the row was not written (the server's
// error list), nullopt when it was.
std::optional<QString> RegistraAcceso(const QString& Proceso);

// The task lookup RegistraAcceso sends.
QString SentenciaTareaAcceso(const QString& Usuario, const QString& Formulario);

}  // namespace qz
