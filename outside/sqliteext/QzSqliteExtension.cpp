// The program's collation and functions as a loadable SQLite extension, so
// that the standard sqlite3 shell, a SQLite browser or the SQLite ODBC driver
// can open the embedded database ("no such collation sequence: QZTEXT"
// otherwise):  sqlite3 DEMO.db  then  .load /path/to/qzsqlite
//
// The registration the program runs on its own connections is compiled here
// once more, after the extension header: its calls then go through the
// host's table of SQLite routines instead of the library the program links.
// One source serves both, so the extension can never drift from the program.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "outside/data/dialect/SqliteExtensions.cpp"
#include "outside/data/dialect/SqliteMoneySum.cpp"
#include "outside/data/dialect/StoredMoney.cpp"

// SQLite derives the entry point's name from the file name "qzsqlite".
extern "C" __attribute__((visibility("default"))) int sqlite3_qzsqlite_init(sqlite3* db, char** errorMessage,
                                                                            const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    (void)errorMessage;
    qz::sql::RegisterSqliteExtensions(db);
    return SQLITE_OK;
}
