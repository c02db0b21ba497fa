#include "outside/demo/DemoDestination.h"

#include "outside/demo/DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qz::demo {

namespace {

const QString kDemoFileName = QStringLiteral("DEMO.db");

QString quoted(const QString& path) { return u'"' + path + u'"'; }

// The folder itself or the nearest one above it that exists: where a missing
// folder would be created.
QString nearestExisting(const QString& folder) {
    QString existing = QDir::cleanPath(folder);
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
        existing = QFileInfo(existing).absolutePath();
    return existing;
}

std::optional<QString> whyFolderCannotBeWritten(const QString& folder) {
    const QString existing = nearestExisting(folder);
    if (!QFileInfo(existing).isDir()) return QStringLiteral("%1 no es una carpeta").arg(quoted(existing));
    // By the effective user, as the files are created.
    if (::faccessat(AT_FDCWD, QFile::encodeName(existing).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return std::nullopt;
    return QStringLiteral("no se puede escribir en la carpeta %1: %2").arg(quoted(existing), SystemErrorCause(errno));
}

}  // namespace

QString DemoPathFor(const QString& argument) {
    if (argument.isEmpty()) return DefaultDemoPath();
    if (argument.endsWith(u'/') || QFileInfo(argument).isDir()) return QDir(argument).filePath(kDemoFileName);
    return argument;
}

std::optional<QString> WhyCannotBuildAt(const QString& databasePath) {
    const QFileInfo database(databasePath);
    for (const QString& file : {database.absoluteFilePath(), StatisticsPathFor(databasePath)})
        if (QFileInfo(file).isDir()) return QStringLiteral("%1 es una carpeta, no un archivo").arg(quoted(file));
    return whyFolderCannotBeWritten(database.absolutePath());
}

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

}  // namespace qz::demo
