#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"

#include <QString>

#include <optional>

struct sqlite3;

namespace qz::ado {

// SQLite opens a database file by a name of its own: the path made absolute
// and followed through every link, component by component, by the link's
// text. The kernel follows some links otherwise: a process's working folder
// or root under /proc leads to that folder itself, even where a mount now
// covers it or it lies in another mount namespace, while its text names
// whatever is at that path here. So the program looks at a database file by
// SQLite's name for it, and once SQLite has opened it, before any statement,
// asks the system about the file SQLite holds open.

// The name SQLite's file layer opens `path` by; `path` itself when the
// layer cannot make one (SQLite then cannot open it either), and for an
// empty path or ":memory:".
QString PathSqliteOpens(const QString& path);

// Why the program may not go on with the database file the connection `db`
// has just opened for `path`, asked of the file SQLite holds open: it lies in
// a network folder, or it is not `checked` (the file that was at the path
// when the program looked at it and its log). None when it may, and when the
// open file cannot be told (a connection in memory). Reads nothing of the
// file: asked before the connection's first statement, while SQLite has
// created nothing beside it.
std::optional<QString> OpenedFileRefusal(sqlite3* db, const QString& path, const std::optional<FileIdentity>& checked);

}  // namespace qz::ado
