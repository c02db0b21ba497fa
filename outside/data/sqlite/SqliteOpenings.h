#pragma once

#include <vector>

struct sqlite3;

namespace qz::ado {

// The SQLite connections this thread opens while one of these lives. A
// driver that runs on the program's SQLite library (SQLite's ODBC driver,
// loaded into this process) opens its connection inside a call of ours:
// this is how the program finds that connection, to look at its file
// through it as the embedded engine does.
class SqliteOpenings {
public:
    SqliteOpenings();
    ~SqliteOpenings();
    SqliteOpenings(const SqliteOpenings&) = delete;
    SqliteOpenings& operator=(const SqliteOpenings&) = delete;

    const std::vector<sqlite3*>& connections() const { return opened_; }

private:
    static int noteOpening(sqlite3* db, char** error, const void* api);

    std::vector<sqlite3*> opened_;
    SqliteOpenings* outer_;
};

}  // namespace qz::ado
