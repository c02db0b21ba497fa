#pragma once

#include <QString>

namespace qz::ado {

// What the installation decides about the roads to the database. The start-up
// fills it from the installation settings ([Instalacion] of kx000tm.ini);
// until then the defaults apply.
struct DataAccessSettings {
    QString sqlServerDriver = QStringLiteral("FreeTDS");  // ODBC driver for SQL Server
    QString oracleDriver = QStringLiteral("Oracle");      // ODBC driver for Oracle
    QString databaseFolder;  // where embedded databases named without a path live; empty = program folder
};

const DataAccessSettings& CurrentDataAccessSettings();
void SetDataAccessSettings(const DataAccessSettings& settings);

// The folder of embedded databases named without a path.
QString EmbeddedDatabaseFolder();

}  // namespace qz::ado
