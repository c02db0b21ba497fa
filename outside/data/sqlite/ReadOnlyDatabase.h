#pragma once

#include "outside/data/ado/AdoError.h"

#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace qz::ado {

// What of a database file this process may not write. SQLite opens the file,
// its write-ahead log ("-wal") and the log's index ("-shm") for writing, and
// creates the two beside the file; it opens a file it may not write
// read-only, without a word until something is written. Judged by the
// effective user, as SQLite opens them. Both roads to a SQLite file (the
// embedded engine and SQLite's ODBC driver) say the same.

// The file and, when they are there, its log and index that this process
// may not write.
QStringList ReadOnlyFiles(const QString& path);

// The refusal of an opening that could not write what it must: the files
// above, or, once SQLite failed for want of permission (`engineRefused`),
// the file or the folder it creates the log in. None when it may write them.
// The error carries the number of a database the login cannot open, so that
// no road takes it for a lost connection, and a state of its own
// (IsReadOnlyRefusal), so that the program can say what to do about it.
std::optional<Error> ReadOnlyRefusal(const QString& path, const QString& source, bool engineRefused = false);
bool IsReadOnlyRefusal(const Error& error);

// The same refusal thrown as the engines throw (EngineFailure).
void RequireWritableDatabaseFiles(const QString& path, const QString& source);

// A statement that could not write the open database: SQLite's own words
// ("attempt to write a readonly database") name neither the file nor why.
// A connection left only for queries (`connection` asked, when there is
// one); else the files or the folder this process may not write; else a
// connection opened only for reading; else SQLite's code. The file or the
// folder is blamed only when it is so.
QString ReadOnlyWriteText(const QString& path, sqlite3* connection, int sqliteCode);

}  // namespace qz::ado
