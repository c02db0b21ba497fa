#pragma once

#include <QString>

namespace qz {

// A stored password (scrambled under this installation's key) in the clear.
// When it cannot be unscrambled (another installation's key, a lost key
// file, an altered text) a line in QZERR.LOG says so and whose password it
// was, never the password itself, so that an administrator can tell a wrong
// key from a wrong password; the result is then empty, *ok false and
// *motivo why (never a secret). A blank stored text is the empty password.
QString DescifraClaveGuardada(const QString& guardada, const QString& deQuien, bool* ok = nullptr,
                              QString* motivo = nullptr);

}  // namespace qz
