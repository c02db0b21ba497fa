#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"

#include <QString>

#include <optional>

namespace qz::ado {

// Who uses a SQLite database file and its write-ahead log, asked of the
// system for those files alone: a lock query (F_GETLK) names a holder of the
// bytes it asks about whatever user or PID namespace the holder runs in, and
// costs the same however many locks other files carry. Only the processes of
// this machine hold these locks: a write-ahead log is never shared across
// machines.
//
// A SQLite connection in WAL mode takes a shared lock on its database file
// at its first read, then maps the log's shared-memory index ("-shm") and
// holds a shared lock on its "dead man's switch" byte; it keeps both until it
// closes, and lets go of the index before the file.

// Whether this process has the file open, as its own descriptor table lists
// it. A process holds no lock on a file it has no descriptor of.
bool ThisProcessHasOpen(const FileIdentity& file);

// Whether another process holds a lock on the bytes of `file` from `start`
// on (`length` bytes, 0 for all of it): none when the question cannot be
// asked (the file at `path` is gone, is another one, or cannot be read).
// Asked through a descriptor this process already has on the file when it
// has one: closing a descriptor of its own would drop every lock this
// process holds on the file (POSIX locks belong to the process), and the
// engine's connections keep theirs there.
std::optional<bool> AnotherProcessLocks(const QString& path, const FileIdentity& file, qint64 start, qint64 length);

// Whether some other process uses the log index `index` (found at `path`):
// it holds the index's switch byte.
std::optional<bool> AnotherProcessUsesIndex(const QString& path, const FileIdentity& index);

}  // namespace qz::ado
