#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"
#include "outside/data/sqlite/LogBesideFile.h"

#include <QString>

#include <optional>

namespace qz::ado {

// What the user reads when the guard of a SQLite database file refuses
// something: which file, what happened to it, what the program did and what
// is left to do. The guard keeps its findings as values; the words are here.

// A commit refused because the file changed while the program had it open:
// nothing was saved; for a file deleted or replaced, what became of the log
// (`log`); for a file damaged in place, that the program leaves it and its
// log as they are.
QString ChangedFileText(const QString& path, const FileChange& change, std::optional<LogLeft> log);

// An opening refused because of the log beside the file.
QString LogRefusalText(const QString& path, const LogRefusal& refusal);

// An opening that read the database damaged because the file was cut short
// (`cut`): pages it needs are neither in it nor in its log.
QString CutAtOpeningText(const QString& path, const FileChange& cut);

// A file replaced while a connection opened it: its log was not looked at.
QString ChangedAsItOpenedText(const QString& path);

// An opening or a creation refused because the file lies on a file system other computers
// reach too (`fileSystem`, as the system names it).
QString NetworkFolderText(const QString& path, const QString& fileSystem);

}  // namespace qz::ado
