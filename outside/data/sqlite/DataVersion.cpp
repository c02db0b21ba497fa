#include "outside/data/sqlite/DataVersion.h"

#include <sqlite3.h>

namespace qz::ado {

std::optional<quint32> DataVersionOf(sqlite3* db) {
    unsigned int version = 0;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return std::nullopt;
    return version;
}

}  // namespace qz::ado
