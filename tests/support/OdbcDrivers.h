#pragma once

#include <QByteArray>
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
bool FreeTdsOdbcDriverInstalled();

// An installer's repair: one more driver name registered in the test
// program's odbcinst.ini, with the SQLite ODBC driver's file, for as long as
// the object lives. unixODBC keeps what it looked up for a while, so each
// test gives a name of its own.
class ControladorRegistrado {
public:
    explicit ControladorRegistrado(const QString& nombre);
    ~ControladorRegistrado();
    ControladorRegistrado(const ControladorRegistrado&) = delete;
    ControladorRegistrado& operator=(const ControladorRegistrado&) = delete;

private:
    QByteArray antes_;
};

// The program's collation extension as the build made it.
QString ExtensionSqliteCompilada();

// A program folder whose server road reaches a SQLite file through the
// SQLite ODBC driver, as an installation sets it up: kx000tm.ini names the
// driver in [Instalacion] and the collation extension sits in the folder.
// Returns what went wrong, empty when the folder is ready.
QString PreparaCaminoSqliteOdbc(const QString& carpeta);

}  // namespace qz::test
