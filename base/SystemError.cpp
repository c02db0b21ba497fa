/*
 * Turns an errno value from a failed file or folder operation into a short Spanish phrase that
 * names the cause for the user. Codes that mean the same thing to the user share one phrase. Any
 * code not in the list falls back to a generic text that carries its number.
 */
#include "base/SystemError.h"

#include <cerrno>

namespace qz {

QString SystemErrorCause(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("no tiene permiso");
    case EROFS: return QStringLiteral("el disco es de sólo lectura");
    // A full disk and an exhausted quota look the same to the user, so both get one phrase; busy
    // and text-busy files are grouped the same way below.
    case ENOSPC:
    case EDQUOT: return QStringLiteral("no queda espacio en el disco");
    case EISDIR: return QStringLiteral("es una carpeta");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case ENOENT: return QStringLiteral("no existe");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case EEXIST: return QStringLiteral("ya hay un archivo, una carpeta o un enlace con ese nombre");
    case ELOOP: return QStringLiteral("la ruta tiene un enlace que lleva a sí mismo o demasiados enlaces seguidos");
    case ENOTEMPTY: return QStringLiteral("la carpeta no está vacía");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("otro programa lo está usando");
    case EXDEV: return QStringLiteral("las dos rutas están en discos distintos");
    case EMLINK: return QStringLiteral("la carpeta tiene demasiadas carpetas o enlaces");
    case EFBIG: return QStringLiteral("el archivo es más grande de lo que el disco admite");
    case EMFILE:
    case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
    case ENOMEM: return QStringLiteral("no queda memoria");
    case EIO: return QStringLiteral("falló la lectura o la escritura en el disco");
    case ENXIO:
    case ENODEV: return QStringLiteral("el disco no está disponible");
    case ESTALE:
    case ENOTCONN: return QStringLiteral("se perdió la conexión con la carpeta de red");
    case ETIMEDOUT: return QStringLiteral("el disco o la carpeta de red no respondió a tiempo");
    case EINVAL: return QStringLiteral("la ruta no es válida para esta operación");
    // An unlisted code keeps its number in the text, e.g. 71 yields "error 71 del sistema".
    default: return QStringLiteral("error %1 del sistema").arg(error);
    }
}

}  // namespace qz
