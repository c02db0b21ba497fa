#include "outside/data/sqlite/DataVersion.h"

#include <sqlite3.h>

namespace qz::ado {

std::optional<quint32> DataVersionOf(sqlite3* db) {
    if (!db) return std::nullopt;
    // SQLite takes in other connections' commits as a read starts: a read of
    // the header brings the count up to now. Without that read the count may
    // be older than the file, and equal to an earlier mark across a change.
    if (sqlite3_exec(db, "PRAGMA main.schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) return std::nullopt;
    unsigned int version = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return std::nullopt;
    return version;
}

}  // namespace qz::ado
