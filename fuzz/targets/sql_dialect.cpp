// The SQL Server to SQLite translation: a batch is translated, then run on an
// in-memory copy of the demo schema with the program's collation and
// functions registered; whatever the statements did, the database must pass
// PRAGMA integrity_check (an inconsistent collation corrupts its indexes).

#include "fuzz/FuzzSqlite.h"
#include "fuzz/FuzzSupport.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <sqlite3.h>

using namespace qz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    fuzz::DeshaceDemo(fuzz::AbreDemo());  // builds the schema once, before the first input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString lote = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    sqlite3* db = fuzz::AbreDemo();
    const sql::TranslatedBatch traducido =
        sql::TranslateBatch(lote, fuzz::ContenidoColumnaDemo);
    sql::TranslateToSqlite(lote);
    for (const QString& sentencia : traducido.statements) fuzz::EjecutaSqlite(db, sentencia);
    fuzz::CompruebaIntegridad(db, lote);
    fuzz::DeshaceDemo(db);
    return 0;
}
