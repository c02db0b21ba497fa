#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"

#include <QString>

#include <optional>

namespace qz::ado {

// Whether the write-ahead log beside a database file ("-wal", and its
// shared-memory index "-shm") may be read as the file's own, looked at
// before any connection of the program opens the file: SQLite reads
// whatever log it finds beside a file as that file's. It may not while
// another program uses it for the file that had the name before; nor, when
// it holds transactions, if the program marked it as written for another
// file, or it does not continue the file (its page size, the first page it
// carries, the page count it records). The reason, in the user's words,
// naming the files to move, when it may not. Nothing is written or moved.
std::optional<QString> ForeignLogBeside(const QString& path);

// A file replaced while a connection opened it: its log was not looked at.
QString ChangedAsItOpenedText(const QString& path);

// Marks the log beside the file as written for `file` (its identity), so
// that a later start finds a log left beside another file put at that path.
// Kept as an attribute of the log, where the file system keeps them.
void MarkLogAsTheFilesOwn(const QString& path, const FileIdentity& file);

}  // namespace qz::ado
