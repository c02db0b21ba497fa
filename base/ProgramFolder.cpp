/*
 * Finds the program's folder and resolves file names within it part by part, matching each part to
 * an existing entry regardless of case. ProgramFolder and ExecutableFolder first consult test
 * overrides, which share one mutex: the SetForTest functions write them under it and the readers
 * copy them under it. ProgramFile, FindFileIgnoringCase and ProgramOrShippedFile split a name on
 * '/' or '\' and pass the parts to resolveParts, which walks them from a starting folder.
 */
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace qz {
namespace {

QMutex gFolderMutex;
QString gFolderForTest;
QString gExecutableFolderForTest;

QString executableFolder() {
    {
        QMutexLocker lock(&gFolderMutex);
        if (!gExecutableFolderForTest.isEmpty())
            return gExecutableFolderForTest;
    }
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (static set-up, tools).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString withoutTrailingSeparator(QString folder) {
    // The size check keeps the root "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The entry of `folder` spelt like `part` ignoring case; an exact spelling
// wins, then the first in name order so that the choice never varies.
QString matchInFolder(const QString& folder, const QString& part) {
    // An empty folder stands for the current one, as when a relative path has no starting folder.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (QFileInfo::exists(dir.filePath(part)))
        return part;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(part, Qt::CaseInsensitive) == 0)
            return entry;
    }
    // With no match the given spelling stays, so a name about to be created keeps the caller's
    // spelling. Later parts are then searched in a folder that does not exist, so they keep their
    // spelling too.
    return part;
}

QString resolveParts(QString base, const QStringList& parts) {
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        // ".." is kept as written and not matched. Every other part is searched in the path built
        // so far, so in "reportes/X.RPT" the file is looked for inside the folder found for
        // "reportes".
        const QString found = (part == QLatin1String("..")) ? part : matchInFolder(base, part);
        // The trailing '/' check keeps the root "/" from producing "//etc".
        if (base.isEmpty())
            base = found;
        else if (base.endsWith(QLatin1Char('/')))
            base += found;
        else
            base += QLatin1Char('/') + found;
    }
    return base;
}

QString withForwardSlashes(QString name) {
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

QStringList splitName(const QString& slashed) {
    // Skipping empty parts folds "a//b" into "a/b" and drops a leading '/'; callers restore the
    // root themselves.
    return slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

QString ProgramFolder() {
    {
        QMutexLocker lock(&gFolderMutex);
        if (!gFolderForTest.isEmpty())
            return gFolderForTest;
    }
    const QString home = qEnvironmentVariable("QZREMES_HOME").trimmed();
    if (!home.isEmpty())
        return withoutTrailingSeparator(QDir::cleanPath(home));
    return withoutTrailingSeparator(executableFolder());
}

QString ProgramFile(const QString& name) {
    const QString slashed = withForwardSlashes(name);
    if (QDir::isAbsolutePath(slashed))
        return FindFileIgnoringCase(slashed);
    return resolveParts(ProgramFolder(), splitName(slashed));
}

QString FindFileIgnoringCase(const QString& path) {
    const QString slashed = withForwardSlashes(path);
    // An absolute path starts from "/"; a relative one starts from an empty base, which
    // matchInFolder reads as the current folder.
    const QString start = slashed.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    return resolveParts(start, splitName(slashed));
}

void SetProgramFolderForTest(const QString& folder) {
    QMutexLocker lock(&gFolderMutex);
    gFolderForTest = withoutTrailingSeparator(folder);
}

QString ExecutableFolder() { return withoutTrailingSeparator(executableFolder()); }

QString ProgramOrShippedFile(const QString& name) {
    const QString own = ProgramFile(name);
    if (QFileInfo::exists(own))
        return own;
    const QString shipped = FindFileIgnoringCase(ExecutableFolder() + QLatin1Char('/') + withForwardSlashes(name));
    // When neither file exists, the program folder's name is returned, so anything written there
    // goes to the program folder.
    return QFileInfo::exists(shipped) ? shipped : own;
}

void SetExecutableFolderForTest(const QString& folder) {
    QMutexLocker lock(&gFolderMutex);
    gExecutableFolderForTest = withoutTrailingSeparator(folder);
}

} // namespace qz
