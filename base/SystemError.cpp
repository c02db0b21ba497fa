#include "base/SystemError.h"

#include <cerrno>

namespace qz {

QString SystemErrorCause(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("no tiene permiso");
    case EROFS: return QStringLiteral("el disco es de sólo lectura");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("no queda espacio en el disco");
    case EISDIR: return QStringLiteral("es una carpeta");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case ENOENT: return QStringLiteral("no existe");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    default: return QStringLiteral("error %1 del sistema").arg(error);
    }
}

}  // namespace qz
