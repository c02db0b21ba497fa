/*
 * Turns a write SQLite refused into words for the user. WriteFailureAsTold sends a read-only
 * failure to ReadOnlyWriteText. It sends I/O and disk-full failures to FileSizeLimitText. That
 * function first compares the database's files with this process's RLIMIT_FSIZE, then falls back
 * to the system error SQLite noted, EFBIG. When a size-limit text applies, the code becomes
 * SQLITE_FULL; any other failure passes through with its own code and words.
 */
#include "outside/data/sqlite/WriteRefusals.h"

#include "outside/data/sqlite/ReadOnlyDatabase.h"
#include "outside/data/sqlite/WriteAheadLog.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <sys/resource.h>

namespace qz::ado {

namespace {

// The largest file this process may write; none when unlimited.
std::optional<qint64> processFileSizeLimit() {
    rlimit limit{};
    // A getrlimit failure is taken as no limit, the same as an unlimited one.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return static_cast<qint64>(limit.rlim_cur);
}

// The database's file, its write-ahead log or its rollback journal, the
// first that is as large as the limit.
std::optional<QString> fileAtTheLimit(const QString& path, qint64 limit) {
    // The files are checked in this order: the database, its write-ahead log, its rollback
    // journal.
    for (const QString& file : {path, LogPathOf(path), path + QStringLiteral("-journal")}) {
        const QFileInfo info(file);
        // A file exactly at the limit counts, since it can grow no further.
        if (info.exists() && info.size() >= limit) return file;
    }
    return std::nullopt;
}

// In the unit `ulimit` is read in, or the largest that holds it whole.
QString sizeInWords(qint64 bytes) {
    constexpr qint64 kKb = 1024;
    // 1048576 gives "1 MB", 2048 gives "2 KB", and 1500 gives "1500 bytes".
    if (bytes % (kKb * kKb) == 0) return QStringLiteral("%1 MB").arg(bytes / (kKb * kKb));
    if (bytes % kKb == 0) return QStringLiteral("%1 KB").arg(bytes / kKb);
    return QStringLiteral("%1 bytes").arg(bytes);
}

}  // namespace

std::optional<QString> FileSizeLimitText(const QString& path, int sqliteCode, int systemErrno) {
    // Extended result codes keep the primary code in their low byte; SQLITE_IOERR_WRITE & 0xff,
    // for instance, is SQLITE_IOERR.
    const int primary = sqliteCode & 0xff;
    if (primary != SQLITE_IOERR && primary != SQLITE_FULL) return std::nullopt;
    const QString refused = QStringLiteral("No se puede grabar en la base de datos \"%1\": ").arg(path);
    // The limit is compared with the files for SQLITE_FULL too, which carries no system error.
    if (const std::optional<qint64> limit = processFileSizeLimit()) {
        if (const std::optional<QString> file = fileAtTheLimit(path, *limit)) {
            return refused + QStringLiteral("el archivo \"%1\" llegó al tamaño máximo que el sistema permite a los "
                                            "archivos de este programa (%2), y no se grabó nada. Pida al administrador "
                                            "del equipo que amplíe ese límite (ulimit -f) e intente nuevamente.")
                                 .arg(*file, sizeInWords(*limit));
        }
    }
    // SQLite's connection notes the system's error only with an I/O error.
    if (primary != SQLITE_IOERR || systemErrno != EFBIG) return std::nullopt;
    return refused + QStringLiteral("un archivo de la base de datos llegó al tamaño máximo que el sistema permite, y "
                                    "no se grabó nada. Pida al administrador del equipo que amplíe ese límite "
                                    "(ulimit -f) o que lleve la base de datos a un disco que admita archivos más "
                                    "grandes, e intente nuevamente.");
}

SqliteFailure WriteFailureAsTold(sqlite3* connection, const QString& path, int code, const QString& message) {
    // A read-only refusal keeps its own code; only its words change.
    if ((code & 0xff) == SQLITE_READONLY) return {code, ReadOnlyWriteText(path, connection, code)};
    // Without a connection, the system error is 0, so only the comparison of file sizes can match.
    if (const std::optional<QString> limit =
            FileSizeLimitText(path, code, connection ? sqlite3_system_errno(connection) : 0))
        return {SQLITE_FULL, *limit};
    return {code, message};
}

}  // namespace qz::ado
