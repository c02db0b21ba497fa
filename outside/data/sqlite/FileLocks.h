#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"

#include <optional>
#include <set>
#include <vector>

namespace qz::ado {

// The processes other than this one that hold a lock on a file, as the
// system lists every lock (/proc/locks). SQLite's connections to a database
// in WAL mode each hold a shared lock on its shared-memory index ("-shm")
// for as long as they use the log, so the holders of the index are the
// programs using the log; their lock on the database file itself is not
// held at every moment. Only the processes of this machine are listed: a
// write-ahead log is never shared across machines.
std::set<qint64> OtherProcessesLocking(const FileIdentity& file);

// Whether a process has the file open, as the system lists its descriptors
// (/proc/<pid>/fd); none when it does not let this process look (another
// user's program). A SQLite connection keeps its database file open for as
// long as it has the file's log index open, its lock on the file comes and
// goes.
std::optional<bool> ProcessHasOpen(qint64 pid, const FileIdentity& file);

// The locks as the system lists them at one moment, for questions about
// several files at once: two readings of the list could see a program that
// closes in between holding one file and not the other.
class LocksNow {
public:
    LocksNow();
    std::set<qint64> otherProcessesLocking(const FileIdentity& file) const;

private:
    struct Lock {
        qint64 pid;
        FileIdentity file;
    };
    std::vector<Lock> locks_;  // of other processes
};

}  // namespace qz::ado
