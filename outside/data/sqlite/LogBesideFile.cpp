#include "outside/data/sqlite/LogBesideFile.h"

#include "outside/data/ado/LockWait.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/data/sqlite/DatabaseFileChange.h"
#include "outside/data/sqlite/EngineFile.h"
#include "outside/data/sqlite/FileLocks.h"
#include "outside/data/sqlite/LogMark.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qz::ado {

namespace {

// The first row of a check SQLite runs: "ok" and nothing after it.
bool checkSaysOk(sqlite3* db, const char* check) {
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, check, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = verdict && std::strcmp(verdict, "ok") == 0 && sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    return ok;
}

QByteArray uriOf(const QString& path, const char* options) {
    return "file:" + QUrl::toPercentEncoding(path, "/") + '?' + options;
}

// How a trial reads the database: the file through the log beside it (with
// an index of the log kept in the reader's own memory, which no other
// program sees), or the file alone, as if it had no log.
enum class Reading { ThroughItsLog, Alone };

// The database reads whole, read in place by a connection that takes no
// lock and writes nothing: read-only, and it never copies the log into the
// file.
bool readsWhole(const QString& path, Reading reading) {
    const bool throughItsLog = reading == Reading::ThroughItsLog;
    // No locks either way; through the log, in exclusive mode, the index of
    // the log is kept in the connection's own memory.
    const char* options = throughItsLog ? "vfs=unix-none&mode=ro" : "immutable=1";
    sqlite3* db = nullptr;
    bool whole = false;
    if (sqlite3_open_v2(uriOf(path, options).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sql::RegisterSqliteExtensions(db);  // the indexes' collation
        const bool ready =
            !throughItsLog || sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        whole = ready && checkSaysOk(db, throughItsLog ? "PRAGMA integrity_check" : "PRAGMA quick_check");
    }
    sqlite3_close_v2(db);
    return whole;
}

// The database at the path, read by the program before any connection of it
// opens the file: through the engine's own file layer, and the log by path
// (SQLite never locks a log, so a descriptor of ours on it drops no lock).
class FileAtPath final : public DatabaseImage {
public:
    explicit FileAtPath(const QString& path) : file_(path), log_(LogPathOf(path)) { log_.open(QIODevice::ReadOnly); }
    std::optional<qint64> fileSize() override { return file_.size(); }
    bool readFile(qint64 offset, char* into, qint64 bytes) override { return file_.read(offset, into, bytes); }
    std::optional<qint64> logSize() override {
        if (!log_.isOpen()) return std::nullopt;
        return log_.size();
    }
    bool readLog(qint64 offset, char* into, qint64 bytes) override {
        return log_.isOpen() && log_.seek(offset) && log_.read(into, bytes) == bytes;
    }

private:
    EngineFile file_;
    QFile log_;
};

// Whether a program uses the file's log, and whether one has the file at the
// path open. A connection takes its lock on the file before it maps the log's
// index, and lets go of the index first: so the file is asked about before
// and after the index, and a program that was starting or closing meanwhile
// shows holding the file, or not the index.
enum class LogUse { Nobody, WithTheFile, WithAnotherFile };

LogUse whoUsesTheLog(const QString& path, const FileIdentity& file) {
    const auto fileHeld = [&] {
        return ThisProcessHasOpen(file) || AnotherProcessLocks(path, file, 0, 0).value_or(true);
    };
    const bool heldBefore = fileHeld();
    const std::optional<FileIdentity> index = IdentityAt(IndexPathOf(path));
    if (!index) return LogUse::Nobody;
    if (!ThisProcessHasOpen(*index) && !AnotherProcessUsesIndex(IndexPathOf(path), *index).value_or(false))
        return LogUse::Nobody;
    return heldBefore || fileHeld() ? LogUse::WithTheFile : LogUse::WithAnotherFile;
}

// What the log beside the file, which nobody uses, says of the file.
std::optional<LogRefusal> examineLeftLog(const QString& path) {
    {
        FileAtPath pair(path);
        const std::optional<WriteAheadLogHeader> log = pair.logHeader();
        if (!log || !pair.logHoldsATransaction()) return std::nullopt;  // SQLite takes it for empty
        QByteArray head(kSqliteHeaderBytes, '\0');
        const std::optional<DatabaseHeader> header =
            pair.readFile(0, head.data(), head.size()) ? ReadDatabaseHeader(head) : std::nullopt;
        if (!header) return std::nullopt;  // no database: the opening says so
        if (header->pageSize != log->pageSize) return LogRefusal{LogRefusal::Why::OtherPageSize};
        if (const std::optional<LogMark> mark = ReadMarkOf(LogPathOf(path)); mark && mark->marks(*log)) {
            if (CheckMark(*mark, pair) == MarkFit::Foreign) return LogRefusal{LogRefusal::Why::WrittenForAnotherFile};
            return std::nullopt;
        }
    }
    // No mark of this generation (another program wrote it, or the program
    // was killed before it marked it): tried for real.
    return LogToBlame(path);
}

// The opening's turn at the log: a lock on a byte of the log file, owned by
// the descriptor (not the process), so that closing it drops nothing else.
// An opening that may not write the log takes a shared turn: it cannot
// write through the log either, and it only reads, as other such openings
// do beside it. None, and no refusal, when there is no log file (it went
// with the last program that used it, or never was).
struct Turn {
    int lock = -1;
    std::optional<LogRefusal> refusal;
};

int openTheLog(const QString& log, short& lockType) {
    const QByteArray name = QFile::encodeName(log);
    lockType = F_WRLCK;
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) return fd;
    lockType = F_RDLCK;
    return ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

Turn takeTurnAtTheLog(const QString& log, int waitSeconds) {
    struct flock lock {};
    const int fd = openTheLog(log, lock.l_type);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return {-1, LogRefusal{LogRefusal::Why::NoTurn, errno}};
    }
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    const qint64 limitMs = LockWaitLimitMs(waitSeconds);
    QElapsedTimer waited;
    waited.start();
    LockWaitWatcher* told = nullptr;
    const auto waitOver = [&] {
        if (told) told->WaitOver();
    };
    for (int tries = 0; ::fcntl(fd, F_OFD_SETLK, &lock) != 0; ++tries) {
        const int error = errno;
        const bool heldByAnother = error == EAGAIN || error == EACCES;
        if (!heldByAnother || (limitMs >= 0 && waited.elapsed() >= limitMs)) {
            ::close(fd);
            waitOver();
            return {-1, LogRefusal{LogRefusal::Why::NoTurn, heldByAnother ? 0 : error, waitSeconds}};
        }
        qint64 pause = LockWaitPauseMs(tries);
        if (limitMs >= 0) pause = std::min(pause, std::max<qint64>(limitMs - waited.elapsed(), 1));
        QThread::msleep(static_cast<unsigned long>(pause));
        if ((told = CurrentLockWaitWatcher())) told->Waiting(waited.elapsed());
    }
    waitOver();
    return {fd, std::nullopt};
}

}  // namespace

LogBesideFile::LogBesideFile(const QString& path, int waitSeconds) {
    // A log emptied by a program that let go of the file that had the name
    // before is still that program's while it keeps the log's index.
    const bool logToRead = QFileInfo(LogPathOf(path)).size() >= WriteAheadLogHeader::kBytes;
    if (!logToRead && !QFileInfo::exists(IndexPathOf(path))) return;
    Turn turn = takeTurnAtTheLog(LogPathOf(path), waitSeconds);
    if (turn.refusal) {
        refusal_ = turn.refusal;
        return;
    }
    lock_ = turn.lock;
    const std::optional<FileIdentity> file = IdentityAt(path);
    if (!file) return;  // the opening says so
    switch (whoUsesTheLog(path, *file)) {
    case LogUse::WithTheFile: return;
    case LogUse::WithAnotherFile: refusal_ = LogRefusal{LogRefusal::Why::UsedForAnotherFile}; return;
    case LogUse::Nobody:
        // Without a log file there was no turn to take, and nothing to read.
        if (logToRead && lock_ >= 0) refusal_ = examineLeftLog(path);
        return;
    }
}

LogBesideFile::~LogBesideFile() {
    if (lock_ >= 0) ::close(lock_);
}

std::optional<LogRefusal> LogToBlame(const QString& path) {
    const std::optional<FileIdentity> file = IdentityAt(path);
    if (!file || QFileInfo(LogPathOf(path)).size() == 0 || ThisProcessHasOpen(*file)) return std::nullopt;
    if (readsWhole(path, Reading::ThroughItsLog) || !readsWhole(path, Reading::Alone)) return std::nullopt;
    return LogRefusal{LogRefusal::Why::DoesNotReadWithTheFile};
}

}  // namespace qz::ado
