#include "fuzz/FuzzSqlite.h"

#include "fuzz/FuzzSupport.h"
#include "outside/data/ado/ColumnTypes.h"
#include "outside/demo/DemoSchema.h"

#include <sqlite3.h>

namespace qz::fuzz {
namespace {

// The statement budget: about a million virtual-machine steps.
constexpr int kPasosPorAviso = 1000;
// The handler is called every kPasosPorAviso steps, and limitePasos interrupts on its 1001st call,
// so a statement is stopped after about 1000 × 1000 steps.
constexpr int kAvisos = 1000;

// Opens a fresh, private in-memory database; a failure to open ends the run.
sqlite3* abreMemoria() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        Falla("cannot open an in-memory database");
    // As the embedded engine opens its databases.
    sqlite3_extended_result_codes(db, 1);
    // With double-quoted strings off in DML and DDL, "x" is only an identifier, so an unknown name
    // fails to prepare instead of becoming a string literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    sql::RegisterSqliteExtensions(db);
    return db;
}

// Built on the first call and kept for the life of the process. Each demo statement goes through
// TranslateBatch, and any statement that fails ends the run with SQLite's message.
sqlite3* plantilla() {
    static sqlite3* db = [] {
        sqlite3* t = abreMemoria();
        for (const QString& sentencia : demo::DemoSchemaStatements())
            for (const QString& s : sql::TranslateBatch(sentencia).statements)
                if (sqlite3_exec(t, s.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    Falla("the demo schema does not build", QString::fromUtf8(sqlite3_errmsg(t)));
        return t;
    }();
    return db;
}

// Statements may do anything to the database but reach files (ATTACH),
// change the engine's checks (PRAGMA) or end the input's savepoint.
int autoriza(void*, int accion, const char*, const char*, const char*, const char*) {
    // SQLITE_DENY makes the prepare fail, so EjecutaSqlite stops the text at the refused
    // statement.
    switch (accion) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return SQLITE_DENY;
    default: return SQLITE_OK;
    }
}

// The authorizer is lifted first because autoriza would deny this SAVEPOINT itself; it is restored
// afterwards for the input's statements.
void abreSavepoint(sqlite3* db) {
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (sqlite3_exec(db, "SAVEPOINT entrada", nullptr, nullptr, nullptr) != SQLITE_OK)
        Falla("cannot open the input's savepoint", QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_set_authorizer(db, autoriza, nullptr);
}

// The connection every input works on: a copy of the template, opened once
// (a new connection would read the whole schema again for each input).
sqlite3* enUso() {
    // A step of -1 copies every page at once, and anything but SQLITE_DONE counts as failure. The
    // length limit of 1 << 20 caps any string or blob at 1,048,576 bytes.
    static sqlite3* db = [] {
        sqlite3* d = abreMemoria();
        sqlite3_backup* copia = sqlite3_backup_init(d, "main", plantilla(), "main");
        if (!copia || sqlite3_backup_step(copia, -1) != SQLITE_DONE) Falla("cannot copy the template");
        sqlite3_backup_finish(copia);
        sqlite3_limit(d, SQLITE_LIMIT_LENGTH, 1 << 20);
        return d;
    }();
    return db;
}

// Counts calls in the int that EjecutaSqlite passes in. From the 1001st call on it returns
// nonzero, which makes SQLite interrupt the statement.
int limitePasos(void* cuenta) { return ++*static_cast<int*>(cuenta) > kAvisos; }

}  // namespace

// Asks the template, not the working copy, so an input's own DDL cannot change the answer. No
// matching row, or a declared type ColumnTypeFromDeclared does not recognise, leaves Unknown.
sql::ColumnHolds ContenidoColumnaDemo(const QString& tabla, const QString& columna) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(plantilla(), "SELECT type FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", -1,
                       &st, nullptr);
    const QByteArray t = tabla.toUtf8(), c = columna.toUtf8();
    // SQLITE_STATIC is enough here because t and c live until after the finalize.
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

sqlite3* AbreDemo() {
    sqlite3* db = enUso();
    abreSavepoint(db);
    return db;
}

// Acts only while a transaction is open. ROLLBACK TO undoes the input's changes and RELEASE ends
// the savepoint, leaving autocommit on so the next AbreDemo can begin a new one.
void DeshaceDemo(sqlite3* db) {
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db) &&
        sqlite3_exec(db, "ROLLBACK TO entrada; RELEASE entrada", nullptr, nullptr, nullptr) != SQLITE_OK)
        Falla("cannot undo the input", QString::fromUtf8(sqlite3_errmsg(db)));
}

// Walks the text by the tail pointer that each prepare returns. A blank or comment-only tail
// prepares to a null statement, which is skipped.
void EjecutaSqlite(sqlite3* db, const QString& sqlite) {
    const QByteArray texto = sqlite.toUtf8();
    const char* resto = texto.constData();
    while (resto && *resto) {
        sqlite3_stmt* st = nullptr;
        const char* siguiente = nullptr;
        if (sqlite3_prepare_v2(db, resto, -1, &st, &siguiente) != SQLITE_OK) return;
        int cuenta = 0;
        // cuenta is fresh for each statement, so the budget applies per statement, not per text.
        sqlite3_progress_handler(db, kPasosPorAviso, limitePasos, &cuenta);
        if (st)
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
        sqlite3_finalize(st);
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        // An interrupted or failed write may roll the whole transaction back:
        // the database is then as the input found it, and a new savepoint
        // holds what follows.
        if (sqlite3_get_autocommit(db)) abreSavepoint(db);
        resto = siguiente;
    }
}

void CompruebaIntegridad(sqlite3* db, const QString& contexto) {
    sqlite3_set_authorizer(db, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
        Falla("integrity_check does not run", QString::fromUtf8(sqlite3_errmsg(db)));
    QString informe;
    while (sqlite3_step(st) == SQLITE_ROW)
        informe += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + u'\n';
    sqlite3_finalize(st);
    sqlite3_set_authorizer(db, autoriza, nullptr);
    if (informe != QStringLiteral("ok\n")) Falla("integrity_check failed", informe + contexto);
}

// Only the first statement is prepared here. A text that fails to prepare, or holds no statement,
// returns false without a finding. The marker count is the highest parameter index, so "?3" alone
// counts as 3.
bool CompruebaLecturaUnica(sqlite3* db, const QString& sqlite, std::optional<int> parametros, const QString& contexto) {
    const QByteArray texto = sqlite.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, &resto) != SQLITE_OK || !st)
        return false;
    const bool soloLee = sqlite3_stmt_readonly(st) != 0;
    const int marcas = sqlite3_bind_parameter_count(st);
    sqlite3_finalize(st);
    if (!soloLee) Falla("a reading statement writes", contexto + QStringLiteral("\n-> ") + sqlite);
    if (parametros && marcas != *parametros)
        Falla("the statement's parameters are not the values bound",
              QStringLiteral("%1 markers, %2 values: ").arg(marcas).arg(*parametros) + sqlite);
    // Whatever follows the statement must be nothing but blanks, comments and semicolons.
    sqlite3_stmt* otra = nullptr;
    // A tail that fails to prepare, or prepares to nothing, is not reported; only a real second
    // statement is.
    if (resto && *resto && sqlite3_prepare_v2(db, resto, -1, &otra, nullptr) == SQLITE_OK && otra) {
        sqlite3_finalize(otra);
        Falla("a second statement follows the reading one", contexto + QStringLiteral("\n-> ") + sqlite);
    }
    return true;
}

}  // namespace qz::fuzz
