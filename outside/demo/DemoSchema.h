#pragma once

#include <QStringList>

namespace qz::demo {

// The embedded database's schema, written in SQL Server's dialect (the layer
// translates it like any other statement), one statement per element.
QStringList DemoSchemaStatements();

// Schema of the statistics database (QZ_ESTADISTICAS), a second file.
QStringList StatisticsSchemaStatements();

}  // namespace qz::demo
