// The SQL Server to SQLite translation: a batch is translated, then run on an
// in-memory copy of the demo schema with the program's collation and
// functions registered; whatever the statements did, the database must pass
// PRAGMA integrity_check (an inconsistent collation corrupts its indexes).

#include "fuzz/FuzzSupport.h"
#include "outside/data/ado/ColumnTypes.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoSchema.h"

#include <sqlite3.h>

using namespace qz;

namespace {

// The statement budget: about a million virtual-machine steps.
constexpr int kPasosPorAviso = 1000;
constexpr int kAvisos = 1000;

sqlite3* abreMemoria() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fuzz::Falla("cannot open an in-memory database");
    // As the embedded engine opens its databases.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    sql::RegisterSqliteExtensions(db);
    return db;
}

// The demo schema with a few rows whose texts the collation must order:
// accents, case, trailing blanks.
sqlite3* plantilla() {
    static sqlite3* db = [] {
        sqlite3* t = abreMemoria();
        for (const QString& sentencia : demo::DemoSchemaStatements())
            for (const QString& s : sql::TranslateBatch(sentencia).statements)
                if (sqlite3_exec(t, s.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    fuzz::Falla("the demo schema does not build", QString::fromUtf8(sqlite3_errmsg(t)));
        return t;
    }();
    return db;
}

sql::ColumnHolds contenidoColumna(const QString& tabla, const QString& columna) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(plantilla(), "SELECT type FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", -1,
                       &st, nullptr);
    const QByteArray t = tabla.toUtf8(), c = columna.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, c.constData(), -1, SQLITE_STATIC);
    sql::ColumnHolds holds = sql::ColumnHolds::Unknown;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto tipo = ado::ColumnTypeFromDeclared(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        if (tipo) holds = tipo->kind == ado::ValueKind::Date ? sql::ColumnHolds::Dates : sql::ColumnHolds::Other;
    }
    sqlite3_finalize(st);
    return holds;
}

// Statements may do anything SQLite allows to this database, but not reach
// files (ATTACH, VACUUM INTO) nor change the engine's own checks (PRAGMA).
int autoriza(void*, int accion, const char*, const char*, const char*, const char*) {
    switch (accion) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA: return SQLITE_DENY;
    default: return SQLITE_OK;
    }
}

int limitePasos(void* cuenta) { return ++*static_cast<int*>(cuenta) > kAvisos; }

sqlite3* copiaDePlantilla() {
    sqlite3* db = abreMemoria();
    sqlite3_backup* copia = sqlite3_backup_init(db, "main", plantilla(), "main");
    if (!copia || sqlite3_backup_step(copia, -1) != SQLITE_DONE) fuzz::Falla("cannot copy the template");
    sqlite3_backup_finish(copia);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_set_authorizer(db, autoriza, nullptr);
    return db;
}

void ejecuta(sqlite3* db, const QString& sentencia) {
    const QByteArray texto = sentencia.toUtf8();
    const char* resto = texto.constData();
    while (resto && *resto) {
        sqlite3_stmt* st = nullptr;
        const char* siguiente = nullptr;
        if (sqlite3_prepare_v2(db, resto, -1, &st, &siguiente) != SQLITE_OK) return;
        int cuenta = 0;
        sqlite3_progress_handler(db, kPasosPorAviso, limitePasos, &cuenta);
        if (st)
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
        sqlite3_finalize(st);
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        resto = siguiente;
    }
}

void compruebaIntegridad(sqlite3* db, const QString& lote) {
    sqlite3_set_authorizer(db, nullptr, nullptr);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);  // a transaction the batch left open
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
        fuzz::Falla("integrity_check does not run", QString::fromUtf8(sqlite3_errmsg(db)));
    QString informe;
    while (sqlite3_step(st) == SQLITE_ROW)
        informe += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + u'\n';
    sqlite3_finalize(st);
    if (informe != QStringLiteral("ok\n")) fuzz::Falla("integrity_check failed", informe + lote);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    plantilla();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString lote = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const sql::TranslatedBatch traducido = sql::TranslateBatch(lote, contenidoColumna);
    sql::TranslateToSqlite(lote);
    sqlite3* db = copiaDePlantilla();
    for (const QString& sentencia : traducido.statements) ejecuta(db, sentencia);
    compruebaIntegridad(db, lote);
    sqlite3_close_v2(db);
    return 0;
}
