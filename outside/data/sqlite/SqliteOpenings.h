#pragma once

#include <QString>

#include <functional>
#include <optional>

struct sqlite3;

namespace qz::ado {

// The SQLite connections a driver that runs on the program's SQLite library
// (SQLite's ODBC driver, loaded into this process) opens while one of these
// lives, in a call of ours on this thread. Each is given a function that
// names it, kQueryConnectionName: asked through the driver, it tells which
// connection the driver handed over, whether it opened it now or took it
// from unixODBC's pool, where a disconnected connection waits, still open,
// for the next opening with the same text. The program looks at its file
// through that connection, as it does the embedded engine's. Each closes
// without a checkpoint until its owner, having seen it read the database,
// turns that off.
//
// Each is first shown to `vet`, as soon as its file is open, before the
// driver runs any statement on it: one it refuses (the reason returned)
// fails the driver's opening, the driver closes it, and refusal() tells why.
class SqliteOpenings {
public:
    using Vet = std::function<std::optional<QString>(sqlite3* db)>;
    explicit SqliteOpenings(Vet vet = {});
    ~SqliteOpenings();
    SqliteOpenings(const SqliteOpenings&) = delete;
    SqliteOpenings& operator=(const SqliteOpenings&) = delete;

    const std::optional<QString>& refusal() const { return refusal_; }

private:
    static int noteOpening(sqlite3* db, char** error, const void* api);
    SqliteOpenings* outer_;
    Vet vet_;
    std::optional<QString> refusal_;
};

// The statement that asks a connection its name.
inline const QString kQueryConnectionName = QStringLiteral("SELECT qz_conexion_del_programa()");

// The connection of that name while it is open; none once it closed, or
// for a name no connection was given.
sqlite3* OpenConnectionNamed(qint64 name);

}  // namespace qz::ado
