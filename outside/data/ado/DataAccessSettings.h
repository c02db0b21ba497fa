#pragma once

#include <QString>

namespace qz::ado {

// What the installation decides about the roads to the database: the keys
// "DriverSqlServer" and "DriverOracle" of [Instalacion] in kx000tm.ini name
// the ODBC drivers (default "FreeTDS" and "Oracle"; SQLite's driver as the
// SQL Server driver reaches a SQLite file, see ParseConnectionString); "SentenciasPreparadas"
// set to "NO" makes the embedded engine translate and prepare every
// statement anew instead of keeping each shape prepared (for telling a fault
// of that road from one of the statement). Tests and the demo database
// builder may set them instead.
struct DataAccessSettings {
    QString sqlServerDriver = QStringLiteral("FreeTDS");
    QString oracleDriver = QStringLiteral("Oracle");
    QString databaseFolder;  // where embedded databases named without a path live; empty = program folder
    bool preparedStatements = true;
};

// The settings set last, else those of the installation file, read when asked.
DataAccessSettings CurrentDataAccessSettings();
void SetDataAccessSettings(const DataAccessSettings& settings);
void ResetDataAccessSettings();  // back to the installation file

// The folder of embedded databases named without a path.
QString EmbeddedDatabaseFolder();

// The program's collation extension, which the SQLite ODBC driver loads:
// "qzsqlite.so" in the program folder, else beside the executable (where the
// build puts it); empty when neither holds it.
QString SqliteExtensionFile();

}  // namespace qz::ado
