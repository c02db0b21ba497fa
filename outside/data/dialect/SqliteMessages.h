#pragma once

#include <QString>

#include <optional>

namespace qz::sql {

// SQLite's own words, without the decoration the SQLite ODBC driver adds:
// "[SQLite]no such table: T (1)" -> "no such table: T". A message without
// the driver's prefix comes back as it is.
QString SqliteWords(const QString& reported);

// A statement's fault as SQLite words it ("no such table: T", "near "x":
// syntax error", "integer overflow", ...), told in a Spanish sentence, in SQL
// Server's Spanish wording where the server has one for the same fault.
// Nothing for words it does not know.
std::optional<QString> SqliteTextInSpanish(const QString& words);

// What an (extended) SQLite result code says, as a short Spanish clause to
// put after a sentence that names the file: "no se pudo leer el disco", "un
// índice está dañado"... The primary code's meaning when the extended one
// has no words of its own.
QString SqliteCodeInSpanish(int extendedCode);

// The same, naming the object when SQLite's words name a damaged schema
// ("malformed database schema (IX_CAJAS) - ...").
QString SqliteReasonInSpanish(int extendedCode, const QString& words);

}  // namespace qz::sql
