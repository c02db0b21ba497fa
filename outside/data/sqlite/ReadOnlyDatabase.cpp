/*
 * Checks whether this process may write a SQLite database file, its log (LogPathOf) and the log's
 * index (IndexPathOf), and turns the answer into error text the user can act on. ReadOnlyFiles
 * tests those paths without opening them. ReadOnlyRefusal builds an Error carrying a SQL state and
 * native number of its own, which IsReadOnlyRefusal recognises and RequireWritableDatabaseFiles
 * throws as an EngineFailure. ReadOnlyWriteText explains a write that failed on a connection
 * already open. It tries one cause after another and falls back to SQLite's own code.
 */
#include "outside/data/sqlite/ReadOnlyDatabase.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/DataEngine.h"
#include "outside/data/dialect/SqliteMessages.h"
#include "outside/data/sqlite/WriteAheadLog.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace qz::ado {

namespace {

// A read-only transaction's state in SQL: the native number stays that of
// every refused opening.
const QString kReadOnlyState = QStringLiteral("25006");
// Every refusal built here carries this number with kReadOnlyState, and IsReadOnlyRefusal needs
// both to match.
constexpr int32_t kNativeCannotOpenDatabase = 4060;

// Asked without opening the file: a descriptor of ours, once closed, would
// drop the locks this process's connections hold on it.
bool writable(const QString& path) {
    // AT_EACCESS makes the check use the effective user and group ids. Any failure, including a
    // path that does not exist, reads as not writable.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

QString quotedList(const QStringList& files) {
    QStringList quoted;
    // Each name is wrapped in double quotes, so {a.db, a.db-wal} gives "a.db", "a.db-wal".
    for (const QString& file : files) quoted << u'"' + file + u'"';
    return quoted.join(QStringLiteral(", "));
}

QString readOnlyCause(const QStringList& files) {
    // The wording is singular for exactly one file and plural for two or three.
    return files.size() == 1 ? QStringLiteral("el archivo %1 es de sólo lectura").arg(quotedList(files))
                             : QStringLiteral("los archivos %1 son de sólo lectura").arg(quotedList(files));
}

// Set by a statement of the connection's own (PRAGMA query_only = 1); it
// lasts as long as the connection.
bool queryOnly(sqlite3* connection) {
    sqlite3_stmt* pragma = nullptr;
    if (sqlite3_prepare_v2(connection, "PRAGMA query_only", -1, &pragma, nullptr) != SQLITE_OK) return false;
    // Only a returned row whose first column is nonzero counts. The statement is finalized either
    // way.
    const bool on = sqlite3_step(pragma) == SQLITE_ROW && sqlite3_column_int(pragma, 0) != 0;
    sqlite3_finalize(pragma);
    return on;
}

}  // namespace

QStringList ReadOnlyFiles(const QString& path) {
    QStringList files;
    // A log or index that is absent is skipped: SQLite creates those, so only the folder can stop
    // it. Names are listed in the order file, log, index.
    for (const QString& file : {path, LogPathOf(path), IndexPathOf(path)})
        if (QFileInfo::exists(file) && !writable(file)) files << file;
    return files;
}

std::optional<Error> ReadOnlyRefusal(const QString& path, const QString& source, bool engineRefused) {
    QString description;
    // Existing files that cannot be written are blamed first, whatever engineRefused says.
    if (const QStringList files = ReadOnlyFiles(path); !files.isEmpty()) {
        description = QStringLiteral("No se puede abrir la base de datos \"%1\": %2, y qzremes necesita escribir en %3.")
                          .arg(path, readOnlyCause(files), files.size() == 1 ? QStringLiteral("él") : QStringLiteral("ellos"));
    } else if (const QString folder = QFileInfo(path).absolutePath(); engineRefused && !writable(folder)) {
        description = QStringLiteral("No se puede abrir la base de datos \"%1\": la carpeta \"%2\" es de sólo lectura, "
                                     "y qzremes necesita crear en ella los archivos de trabajo de la base de datos (\"%3\" y "
                                     "\"%4\").")
                          .arg(path, folder, LogPathOf(path), IndexPathOf(path));
    } else {
        return std::nullopt;
    }
    return Error(kErrUnspecified, description, source, kReadOnlyState, kNativeCannotOpenDatabase);
}

bool IsReadOnlyRefusal(const Error& error) {
    return error.SQLState() == kReadOnlyState && error.NativeError() == kNativeCannotOpenDatabase;
}

void RequireWritableDatabaseFiles(const QString& path, const QString& source) {
    // engineRefused stays false here, so only existing files this process cannot write make this
    // throw.
    if (const std::optional<Error> refusal = ReadOnlyRefusal(path, source)) throw EngineFailure{{*refusal}};
}

QString ReadOnlyWriteText(const QString& path, sqlite3* connection, int sqliteCode) {
    const QString cantWrite = QStringLiteral("No se puede escribir en la base de datos \"%1\": ").arg(path);
    // The connection's own setting refuses every write whatever the files allow.
    if (connection && queryOnly(connection))
        return cantWrite + QStringLiteral("esta conexión quedó sólo para consultas (PRAGMA query_only): no se grabó "
                                          "nada. Desactívelo (PRAGMA query_only = 0) o vuelva a conectarse, e intente "
                                          "nuevamente.");
    if (const QStringList files = ReadOnlyFiles(path); !files.isEmpty()) return cantWrite + readOnlyCause(files) + u'.';
    if (const QString folder = QFileInfo(path).absolutePath(); !writable(folder))
        return cantWrite + QStringLiteral("la carpeta \"%1\" es de sólo lectura.").arg(folder);
    // sqlite3_db_readonly returns 1 only for a read-only "main". It is asked last, so it is blamed
    // only once the files and folder are ruled out.
    if (connection && sqlite3_db_readonly(connection, "main") == 1)
        return cantWrite + QStringLiteral("esta conexión la abrió sólo para lectura, aunque el archivo y su carpeta "
                                          "admiten escritura: no se grabó nada. Vuelva a conectarse e intente "
                                          "nuevamente.");
    // No other cause applies, so the text falls back to SQLite's result code.
    return cantWrite + sql::SqliteCodeInSpanish(sqliteCode) + QStringLiteral(": no se grabó nada.");
}

}  // namespace qz::ado
