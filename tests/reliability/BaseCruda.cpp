/*
 * Opens a SQLite file directly, with the layer's extensions registered, and runs queries that
 * return every cell as text. Failures throw std::runtime_error carrying the engine's message and
 * the SQL, or the path when opening fails. dejaSuRegistro only takes effect at the close in the
 * destructor, leaving the log beside the file.
 */
#include "tests/reliability/BaseCruda.h"

#include "outside/data/dialect/SqliteDialect.h"
#include "tests/support/Plazos.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace qz::test {

namespace {

[[noreturn]] void Falla(sqlite3* db, const QString& sql) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql.toStdString());
}

}  // namespace

BaseCruda::BaseCruda(const QString& ruta) {
    // Without SQLITE_OPEN_CREATE, a missing file fails here instead of being created empty.
    if (sqlite3_open_v2(qPrintable(ruta), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) Falla(db_, ruta);
    // Registered before any query, so indexes built on the layer's collation and functions can be
    // read and checked.
    sql::RegisterSqliteExtensions(db_);
    sqlite3_busy_timeout(db_, kPlazoMs);
}

BaseCruda::~BaseCruda() { sqlite3_close(db_); }

std::vector<QStringList> BaseCruda::filas(const QString& sql) const {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) Falla(db_, sql);
    std::vector<QStringList> resultado;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList fila;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        resultado.push_back(fila);
    }
    // Finalized before the result code is checked, so the statement is freed on both the normal
    // path and the throwing path.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Falla(db_, sql);
    return resultado;
}

QString BaseCruda::valor(const QString& sql) const {
    const auto f = filas(sql);
    // An empty result, or a row with no columns, gives a null QString; "SELECT COUNT(*)" on an
    // empty table gives "0".
    return f.empty() || f.front().isEmpty() ? QString() : f.front().front();
}

void BaseCruda::ejecuta(const QString& sql) const {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string texto = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(texto + " in: " + sql.toStdString());
    }
}

void BaseCruda::dejaSuRegistro() const { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

}  // namespace qz::test
