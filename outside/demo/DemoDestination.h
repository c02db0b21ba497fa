#pragma once

#include <QString>

#include <optional>

namespace qz::demo {

// Where the demo database is built for what was asked: DEMO.db in the
// program folder for nothing, DEMO.db inside a folder (one that exists, or a
// path ending in "/"), else the file named.
QString DemoPathFor(const QString& argument);

// Why the demo database (and its statistics database beside it) cannot be
// built at `databasePath`, in Spanish: one of them is a folder or has a
// write-ahead log beside it that may hold changes, or the folder that holds
// them is a network folder, no folder, or cannot be written; nullopt when
// nothing stands in the way. A folder still missing is fine: it is created.
std::optional<QString> WhyCannotBuildAt(const QString& databasePath);

}  // namespace qz::demo
