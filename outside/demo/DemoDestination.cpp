#include "outside/demo/DemoDestination.h"

#include "base/SystemError.h"
#include "outside/data/sqlite/FileSystemOfFile.h"
#include "outside/data/sqlite/WriteAheadLog.h"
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

// A folder to make under a link that leads nowhere cannot be made: the
// link's name is taken, and it is no folder.
std::optional<QString> whyALinkLeadsNowhere(const QString& folder) {
    for (QString part = QDir::cleanPath(folder); part != QDir::rootPath(); part = QFileInfo(part).absolutePath()) {
        const QFileInfo info(part);
        if (info.exists()) return std::nullopt;  // what the path leads to from here up is there
        if (info.isSymLink())
            return QStringLiteral("%1 es un enlace a %2, que no existe: cree esa carpeta o indique otra ruta")
                .arg(quoted(part), quoted(info.symLinkTarget()));
    }
    return std::nullopt;
}

std::optional<QString> whyFolderCannotBeWritten(const QString& folder) {
    const QString existing = nearestExisting(folder);
    if (!QFileInfo(existing).isDir()) return QStringLiteral("%1 no es una carpeta").arg(quoted(existing));
    // By the effective user, as the files are created.
    if (::faccessat(AT_FDCWD, QFile::encodeName(existing).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return std::nullopt;
    return QStringLiteral("no se puede escribir en la carpeta %1: %2").arg(quoted(existing), SystemErrorCause(errno));
}

// A database replaced under a write-ahead log that holds changes (a program
// uses it, or one was killed) would be read with the old file's log.
std::optional<QString> whyItsLogStandsInTheWay(const QString& file) {
    const QString log = ado::LogPathOf(file);
    if (QFileInfo(log).size() == 0) return std::nullopt;
    return QStringLiteral("junto a %1 está su registro de cambios %2, que puede guardar cambios que no están en el "
                          "archivo: cierre los programas que la usan (si uno se cerró sin terminar, inícielo una vez "
                          "con esa base de datos y ciérrelo) y vuelva a intentarlo")
        .arg(quoted(file), quoted(log));
}

std::optional<QString> whyNotOfThisMachine(const QString& folder) {
    const std::optional<ado::FileSystemOfFile> fileSystem = ado::FileSystemOf(nearestExisting(folder));
    if (!fileSystem || fileSystem->ofThisMachine) return std::nullopt;
    return QStringLiteral("la carpeta %1 está en una carpeta de red o compartida por varias computadoras (sistema de "
                          "archivos \"%2\"), y el programa sólo usa bases de datos en un disco de esta computadora")
        .arg(quoted(folder), fileSystem->type);
}

}  // namespace

QString DemoPathFor(const QString& argument) {
    if (argument.isEmpty()) return DefaultDemoPath();
    if (argument.endsWith(u'/') || QFileInfo(argument).isDir()) return QDir(argument).filePath(kDemoFileName);
    return argument;
}

std::optional<QString> WhyCannotBuildAt(const QString& databasePath) {
    const QFileInfo database(databasePath);
    for (const QString& file : {database.absoluteFilePath(), StatisticsPathFor(databasePath)}) {
        if (QFileInfo(file).isDir()) return QStringLiteral("%1 es una carpeta, no un archivo").arg(quoted(file));
        if (const auto why = whyItsLogStandsInTheWay(file)) return why;
    }
    if (const auto why = whyALinkLeadsNowhere(database.absolutePath())) return why;
    if (const auto why = whyNotOfThisMachine(database.absolutePath())) return why;
    return whyFolderCannotBeWritten(database.absolutePath());
}

}  // namespace qz::demo
