#pragma once

#include "outside/data/ado/DataEngine.h"

#include <QString>

#include <memory>
#include <optional>

namespace qz::ado {

// Opens an embedded database file (or ":memory:"). The file must exist and
// be a SQLite database whose schema reads: a mistyped name must not create
// an empty database, and a file that is not a database (an empty one
// included) is never written to. Opening writes nothing. The file is looked
// at, and named, by the name SQLite opens it by (PathSqliteOpens), and the
// file SQLite opened is looked at again before its first statement. Throws
// EngineFailure with a description that names the file and the cause.
std::unique_ptr<DataEngine> OpenSqliteEngine(const QString& path, const QString& catalogName, int commandTimeoutSeconds);

// The same check of the file alone (it exists, is a file, is not empty and
// starts as a SQLite database), for another road to the file, named as
// SQLite names it (PathSqliteOpens): throws EngineFailure naming the file and
// the cause.
void RequireDatabaseFile(const QString& path);

// A database is opened (or created) only on a file system of this machine:
// throws EngineFailure naming the file and its file system when other
// computers reach it too (a network folder). Reads nothing of the file.
void RequireFileOfThisMachine(const QString& path);
// The same decision as the words of the refusal; none for a file of this
// machine, and when the system cannot say.
std::optional<QString> NetworkFolderRefusal(const QString& path);

// Creates an empty embedded database at a path where there is no file (the
// demo database's builder starts from it), in write-ahead-log mode. Throws
// VbError when it cannot, when a file is already there, or in a folder of a
// network file system.
void CreateEmbeddedDatabaseFile(const QString& path);

}  // namespace qz::ado
