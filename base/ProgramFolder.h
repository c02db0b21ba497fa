#pragma once

#include <QString>

namespace qz {

// The folder that holds the program's files (INI, registries, logs, styles,
// reports, embedded databases): QZREMES_HOME when set, else the executable's
// folder. Returned without a trailing separator.
QString ProgramFolder();

// The file `name` of the program folder. The suite spells some names two ways
// ("kx000tm.ini", "KX000tm.INI"), so each part of the name is matched against
// what exists without regard to case; parts that do not exist keep the given
// spelling. '\' in a name counts as a folder separator. An absolute name is
// resolved the same way, from the root.
QString ProgramFile(const QString& name);

// Resolves `path` (absolute or relative to the current folder) the same way.
QString FindFileIgnoringCase(const QString& path);

// The executable's folder, where the build leaves the folders the program
// ships (Styles/, Reportes/).
QString ExecutableFolder();

// The file or folder `name` of the program folder; when the program folder
// has none, the one the build left beside the executable, when that exists
// (a second workstation's program folder need not hold copies of them).
QString ProgramOrShippedFile(const QString& name);

// Tests point the program folder at a temporary folder; an empty text
// restores the normal rule.
void SetProgramFolderForTest(const QString& folder);
// The same for the executable's folder.
void SetExecutableFolderForTest(const QString& folder);

} // namespace qz
