#pragma once

#include <QString>

#include <optional>

namespace qz {

// A stored password (scrambled under this installation's key) in the clear,
// or, when it cannot be unscrambled (another installation's key, a lost key
// file, an altered text), why: one text, naming whose password it was and the
// key file, never a secret, that the login shows and QZERR.LOG keeps, so that
// an administrator can tell a wrong key from a wrong password.
struct ClaveLeida {
    QString clave;                    // empty when it cannot be unscrambled
    std::optional<QString> ilegible;  // why it cannot
};

// `deQuien` names the password as the text says it: `del usuario "CAJERO"`,
// `ClaveBaseDeDatos de [Instalacion] en kx000tm.ini`. A blank stored text is
// the empty password.
ClaveLeida LeeClaveGuardada(const QString& guardada, const QString& deQuien);

// The password alone: empty when it cannot be unscrambled (QZERR.LOG says why).
QString DescifraClaveGuardada(const QString& guardada, const QString& deQuien);

}  // namespace qz
