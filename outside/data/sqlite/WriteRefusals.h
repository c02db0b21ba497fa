#pragma once

#include <QString>

#include <optional>

struct sqlite3;

namespace qz::ado {

// A failure of SQLite as an engine hands it on: its code and its words.
struct SqliteFailure {
    int code = 0;
    QString message;
};

// A write SQLite refused, told as what it is, the same on both roads to a
// SQLite file (the embedded engine and SQLite's ODBC driver, whose
// connection runs in this process): a read-only database by its cause
// (ReadOnlyWriteText), a file that reached the largest size the system
// lets it have as such, with a full disk's number, which no road takes for
// a lost file. Any other failure keeps SQLite's code and words.
// `connection` is the one that failed, asked right after the failure.
SqliteFailure WriteFailureAsTold(sqlite3* connection, const QString& path, int code, const QString& message);

// The words for a file of the database at `path` that reached the size
// limit: the system refused the write (EFBIG, as SQLite's connection last
// noted it), or a file of the database is as large as this process may
// make a file (RLIMIT_FSIZE, `ulimit -f`); nothing otherwise.
std::optional<QString> FileSizeLimitText(const QString& path, int sqliteCode, int systemErrno);

}  // namespace qz::ado
