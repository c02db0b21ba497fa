#pragma once

#include "outside/demo/DemoData.h"

#include <QDate>
#include <QString>

namespace qz::demo {

// The connection string the program uses for an embedded database file.
QString EmbeddedConnectionString(const QString& path);

// "<program folder>/DEMO.db".
QString DefaultDemoPath();

// The statistics database that goes with a database file: "QZ_ESTADISTICAS.db"
// in the same folder.
QString StatisticsPathFor(const QString& databasePath);

// Builds the demo database at `path` through the data layer, replacing any
// file there, together with its statistics database. The database is built
// in a temporary file and moved into place only when complete, so a failure
// (raised as VbError, saying why) leaves whatever was there untouched.
// Passwords are scrambled with this installation's key.
void CreateDemoDatabase(const QString& path);
void CreateDemoDatabase(const QString& path, const QDate& today, const PasswordScrambler& scramble);

// Creates the demo database (and the statistics one) when there is no file
// at `path` yet; true when it created it.
bool EnsureDemoDatabase(const QString& path);

// Builds a statistics database at `path` through the data layer.
void CreateStatisticsDatabase(const QString& path);

}  // namespace qz::demo
