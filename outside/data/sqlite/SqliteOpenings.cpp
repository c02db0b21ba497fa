#include "outside/data/sqlite/SqliteOpenings.h"

#include <sqlite3.h>

namespace qz::ado {

namespace {

thread_local SqliteOpenings* tWatching = nullptr;

}  // namespace

// SQLite runs its automatic extensions on every connection it opens, in the
// thread that opens it, once the database file is open.
int SqliteOpenings::noteOpening(sqlite3* db, char**, const void*) {
    if (tWatching) tWatching->opened_.push_back(db);
    return SQLITE_OK;
}

SqliteOpenings::SqliteOpenings() : outer_(tWatching) {
    static const bool registered = [] {
        return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&SqliteOpenings::noteOpening)) == SQLITE_OK;
    }();
    (void)registered;
    tWatching = this;
}

SqliteOpenings::~SqliteOpenings() { tWatching = outer_; }

}  // namespace qz::ado
