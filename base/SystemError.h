#pragma once

#include <QString>

namespace qz {

// What a system error number (errno) means for a file or a folder, in the
// user's words: "no tiene permiso", "el disco es de sólo lectura"...
QString SystemErrorCause(int error);

}  // namespace qz
