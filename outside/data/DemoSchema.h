#pragma once

#include <QString>
#include <QStringList>

namespace qz::demo {

// The embedded database's schema, written in SQL Server's dialect (the layer
// translates it like any other statement): the whole script with its batches
// separated by "GO" lines, as SQL Server tools expect.
QString DemoSchemaScript();

// The same script cut at its "GO" lines, one statement per element.
QStringList DemoSchemaStatements();

// Schema of the statistics database (QZ_ESTADISTICAS), a second file.
QStringList StatisticsSchemaStatements();

// Cuts a script at lines holding only "GO" (any case), dropping empty batches.
QStringList SplitAtGo(const QString& script);

}  // namespace qz::demo
