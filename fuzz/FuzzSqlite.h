#pragma once

#include "outside/data/dialect/SqliteDialect.h"

#include <QString>

struct sqlite3;

// The embedded engine as the fuzz targets use it: an in-memory copy of the
// demo schema per input, statements run under a budget, and the checks a
// target makes of what a statement did or could do.
namespace qz::fuzz {

// A private in-memory copy of the demo schema (with the program's collation
// and functions), opened as the embedded engine opens its databases. Its
// statements may not reach files (ATTACH) nor change the engine's checks
// (PRAGMA); each runs for about a million steps at most. Close it with
// sqlite3_close_v2.
sqlite3* CopiaDemo();

// What a column of the demo schema holds, as the engine answers the
// translation (dates or anything else; Unknown for a name it does not know).
sql::ColumnHolds ContenidoColumnaDemo(const QString& tabla, const QString& columna);

// Runs every statement of an SQLite text, each one to its end; a statement
// that fails to prepare ends the text, one that fails to run goes on.
void EjecutaSqlite(sqlite3* db, const QString& sqlite);

// Stops the run when the database does not pass PRAGMA integrity_check;
// `contexto` is shown with the finding.
void CompruebaIntegridad(sqlite3* db, const QString& contexto);

// A statement the engine would run for a lookup or a report, translated to
// SQLite: when it prepares, it must be one statement that only reads and
// takes exactly `parametros` bound values. Returns whether it prepared.
bool CompruebaLecturaUnica(sqlite3* db, const QString& sqlite, int parametros, const QString& contexto);

}  // namespace qz::fuzz
