#pragma once

#include <QtGlobal>

#include <optional>

struct sqlite3;

namespace qz::ado {

// SQLite's count of the changes to the main database that a connection has
// seen, brought up to now: its own commits, and the commits of other
// connections (other programs included). Nothing moves it but a change of
// content; a transaction's own writes move it only when it commits. None
// when the connection cannot tell, or cannot bring it up to now.
std::optional<quint32> DataVersionOf(sqlite3* db);

}  // namespace qz::ado
