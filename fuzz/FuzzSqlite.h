#pragma once

#include "outside/data/dialect/SqliteDialect.h"

#include <QString>

#include <optional>

struct sqlite3;

// The embedded engine as the fuzz targets use it: an in-memory copy of the
// demo schema that every input finds as the one before found it, statements
// run under a budget, and the checks a target makes of what a statement did
// or could do.
namespace qz::fuzz {

// The in-memory copy of the demo schema (with the program's collation and
// functions), opened as the embedded engine opens its databases, with a
// savepoint begun for this input. Its statements may not reach files
// (ATTACH), change the engine's checks (PRAGMA) or end the savepoint
// (transaction statements); each runs for about a million steps at most.
sqlite3* AbreDemo();

// Undoes whatever the input did to the copy AbreDemo gave.
void DeshaceDemo(sqlite3* db);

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
// SQLite: when it prepares, it must be one statement that only reads and,
// when `parametros` is given, takes exactly that many bound values. Returns
// whether it prepared.
bool CompruebaLecturaUnica(sqlite3* db, const QString& sqlite, std::optional<int> parametros, const QString& contexto);

}  // namespace qz::fuzz
