#pragma once

#include "outside/data/ado/DataEngine.h"

#include <memory>

namespace qz::ado {

// Opens an embedded database file (or ":memory:"). The file must exist: a
// mistyped name must not create an empty database. Throws EngineFailure.
std::unique_ptr<DataEngine> OpenSqliteEngine(const QString& path, const QString& catalogName, int commandTimeoutSeconds);

// Creates an empty embedded database file when there is none (the demo
// database's builder starts from it). Throws VbError when it cannot.
void CreateEmbeddedDatabaseFile(const QString& path);

}  // namespace qz::ado
