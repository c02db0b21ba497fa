#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"

#include <set>

namespace qz::ado {

// The processes other than this one that hold a lock on a file, as the
// system lists every lock (/proc/locks). SQLite's connections to a database
// in WAL mode each hold a shared lock on the database file and on its
// shared-memory index ("-shm") for as long as they are open, so the
// holders of the index are the programs using the log, and the holders of
// the database file those reading that file. Only the processes of this
// machine are listed: a write-ahead log is never shared across machines.
std::set<qint64> OtherProcessesLocking(const FileIdentity& file);

}  // namespace qz::ado
