#include "outside/data/sqlite/LogBesideFile.h"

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

// The file read through the log beside it reads as a whole database. Read in
// place by a connection that takes no lock and keeps its index of the log in
// its own memory: no other program sees it, and it writes nothing (it is
// read-only and never copies the log into the file). Only called while no
// connection of any program, this one included, uses the log, so the
// descriptors it closes carry no lock of this process.
bool readsWholeWithItsLog(const QString& path) {
    sqlite3* db = nullptr;
    bool whole = false;
    if (sqlite3_open_v2(uriOf(path, "vfs=unix-none&mode=ro").constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sql::RegisterSqliteExtensions(db);  // the indexes' collation
        whole = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                checkSaysOk(db, "PRAGMA integrity_check");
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
std::optional<LogRefusal> examineLeftLog(const QString& path, const FileIdentity& file) {
    // The trial below may not close a descriptor of a file this process has open.
    const bool openHere = ThisProcessHasOpen(file);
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
    if (openHere || readsWholeWithItsLog(path) || !ReadsWholeAlone(path)) return std::nullopt;
    return LogRefusal{LogRefusal::Why::DoesNotReadWithTheFile};
}

// The lock that takes openings meeting a log one at a time: on a byte of the
// log file, owned by the descriptor (not the process), so that closing it
// drops nothing else. Waited for at most `waitSeconds` (a few seconds when
// none): past that the opening goes on without it.
int lockTheLog(const QString& log, int waitSeconds) {
    const int fd = ::open(QFile::encodeName(log).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    const qint64 waitMs = qint64{waitSeconds > 0 ? std::min(waitSeconds, 60) : 5} * 1000;
    QElapsedTimer waited;
    waited.start();
    while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if ((errno != EAGAIN && errno != EACCES) || waited.elapsed() >= waitMs) {
            ::close(fd);
            return -1;
        }
        QThread::msleep(2);
    }
    return fd;
}

}  // namespace

LogBesideFile::LogBesideFile(const QString& path, int waitSeconds) {
    // A log emptied by a program that let go of the file that had the name
    // before is still that program's while it keeps the log's index.
    const bool logToRead = QFileInfo(LogPathOf(path)).size() >= WriteAheadLogHeader::kBytes;
    if (!logToRead && !QFileInfo::exists(IndexPathOf(path))) return;
    lock_ = lockTheLog(LogPathOf(path), waitSeconds);
    const std::optional<FileIdentity> file = IdentityAt(path);
    if (!file) return;  // the opening says so
    switch (whoUsesTheLog(path, *file)) {
    case LogUse::WithTheFile: return;
    case LogUse::WithAnotherFile: refusal_ = LogRefusal{LogRefusal::Why::UsedForAnotherFile}; return;
    case LogUse::Nobody:
        if (logToRead) refusal_ = examineLeftLog(path, *file);
        return;
    }
}

LogBesideFile::~LogBesideFile() {
    if (lock_ >= 0) ::close(lock_);
}

bool ReadsWholeAlone(const QString& path) {
    sqlite3* db = nullptr;
    bool whole = false;
    // Read-only, without locks and without its log.
    if (sqlite3_open_v2(uriOf(path, "immutable=1").constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sql::RegisterSqliteExtensions(db);  // the indexes' collation
        whole = checkSaysOk(db, "PRAGMA quick_check");
    }
    sqlite3_close_v2(db);
    return whole;
}

std::optional<LogRefusal> LogToBlame(const QString& path) {
    if (QFileInfo(LogPathOf(path)).size() == 0 || !ReadsWholeAlone(path)) return std::nullopt;
    return LogRefusal{LogRefusal::Why::DoesNotReadWithTheFile};
}

std::optional<LogRefusal> LogToBlameAtOpening(const QString& path) {
    if (QFileInfo(LogPathOf(path)).size() == 0) return std::nullopt;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    if ((rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB) return std::nullopt;
    return LogToBlame(path);
}

}  // namespace qz::ado
