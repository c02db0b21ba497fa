#pragma once

#include <QString>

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
class SqliteOpenings {
public:
    SqliteOpenings();
    ~SqliteOpenings();
    SqliteOpenings(const SqliteOpenings&) = delete;
    SqliteOpenings& operator=(const SqliteOpenings&) = delete;

private:
    static int noteOpening(sqlite3* db, char** error, const void* api);
    SqliteOpenings* outer_;
};

// The statement that asks a connection its name.
inline const QString kQueryConnectionName = QStringLiteral("SELECT qz_conexion_del_programa()");

// The connection of that name while it is open; none once it closed, or
// for a name no connection was given.
sqlite3* OpenConnectionNamed(qint64 name);

}  // namespace qz::ado
