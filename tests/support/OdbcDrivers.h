#pragma once

#include <QString>

namespace qz::test {

// unixODBC finds its drivers in an odbcinst.ini that each test program writes
// for itself (ODBCSYSINI), so the tests never depend on what the machine's
// /etc/odbcinst.ini holds: "SQLite3" (libsqliteodbc) and "FreeTDS" (tdsodbc),
// by the files the build found. Processes the tests start inherit it.
// Called once by the tests' main, before any ODBC call.
void RegisterOdbcDriversForTests();

// The SQLite ODBC driver's registered name, and whether its file is there.
inline const QString kSqliteOdbcDriver = QStringLiteral("SQLite3");
bool SqliteOdbcDriverInstalled();

// The program's collation extension as the build made it.
QString ExtensionSqliteCompilada();

// A program folder whose server road reaches a SQLite file through the
// SQLite ODBC driver, as an installation sets it up: kx000tm.ini names the
// driver in [Instalacion] and the collation extension sits in the folder.
// Returns what went wrong, empty when the folder is ready.
QString PreparaCaminoSqliteOdbc(const QString& carpeta);

}  // namespace qz::test
