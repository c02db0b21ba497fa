#include "outside/data/sqlite/SqliteOpenings.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <utility>

namespace qz::ado {

namespace {

thread_local SqliteOpenings* tWatching = nullptr;

// The named connections still open: a connection's functions go when it
// closes, and the registry forgets it then.
class NamedConnections {
public:
    // Never destroyed: a connection may close as the program ends, after
    // the statics are gone.
    static NamedConnections& instance() {
        static auto* connections = new NamedConnections;
        return *connections;
    }
    qint64 add(sqlite3* db) {
        const std::lock_guard<std::mutex> hold(mutex_);
        connections_.emplace(++last_, db);
        return last_;
    }
    void forget(qint64 name) {
        const std::lock_guard<std::mutex> hold(mutex_);
        connections_.erase(name);
    }
    sqlite3* find(qint64 name) {
        const std::lock_guard<std::mutex> hold(mutex_);
        const auto found = connections_.find(name);
        return found == connections_.end() ? nullptr : found->second;
    }

private:
    std::mutex mutex_;
    std::map<qint64, sqlite3*> connections_;
    qint64 last_ = 0;
};

qint64 nameOf(void* data) { return static_cast<qint64>(reinterpret_cast<quintptr>(data)); }

void tellName(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_int64(context, nameOf(sqlite3_user_data(context)));
}

void forgetName(void* data) { NamedConnections::instance().forget(nameOf(data)); }

}  // namespace

// SQLite runs its automatic extensions on every connection it opens, in the
// thread that opens it, once the database file is open.
int SqliteOpenings::noteOpening(sqlite3* db, char** error, const void*) {
    if (!tWatching) return SQLITE_OK;
    // Until the program has seen it read the database: closing it then must
    // not copy a log beside the file that made the database read damaged.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (tWatching->vet_) {
        if (std::optional<QString> refusal = tWatching->vet_(db)) {
            *error = sqlite3_mprintf("%s", refusal->toUtf8().constData());
            tWatching->refusal_ = std::move(refusal);
            return SQLITE_ERROR;
        }
    }
    const qint64 name = NamedConnections::instance().add(db);
    void* data = reinterpret_cast<void*>(static_cast<quintptr>(name));
    if (sqlite3_create_function_v2(db, "qz_conexion_del_programa", 0, SQLITE_UTF8, data, &tellName, nullptr, nullptr,
                                   &forgetName) != SQLITE_OK)
        NamedConnections::instance().forget(name);
    return SQLITE_OK;
}

SqliteOpenings::SqliteOpenings(Vet vet) : outer_(tWatching), vet_(std::move(vet)) {
    static const bool registered = [] {
        return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&SqliteOpenings::noteOpening)) == SQLITE_OK;
    }();
    (void)registered;
    tWatching = this;
}

SqliteOpenings::~SqliteOpenings() { tWatching = outer_; }

sqlite3* OpenConnectionNamed(qint64 name) { return NamedConnections::instance().find(name); }

}  // namespace qz::ado
