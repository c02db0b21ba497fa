#include "outside/data/sqlite/ConnectionFile.h"

#include "outside/data/ado/LockWait.h"
#include "outside/data/sqlite/FileLocks.h"
#include "outside/data/sqlite/LogBesideFile.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <utility>

namespace qz::ado {

namespace {

// A file of the connection as SQLite's file layer has it open; none when
// the connection has no such file (no log in rollback-journal mode).
sqlite3_file* openFile(sqlite3* db, int control) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", control, &file) != SQLITE_OK || !file || !file->pMethods) return nullptr;
    return file;
}

// The file at the connection's path is no longer the one it has open.
bool hasMoved(sqlite3* db) {
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}

bool readFrom(sqlite3_file* file, qint64 offset, char* into, qint64 bytes) {
    return file && file->pMethods->xRead(file, into, static_cast<int>(bytes), offset) == SQLITE_OK;
}

// The database as the connection reads it, through its own descriptors:
// opening and closing another one on the database would drop the locks
// this process holds on it. While the connection holds the write lock (a
// commit holds it), no other connection adds to its log or starts it anew.
class ConnectionImage final : public DatabaseImage {
public:
    explicit ConnectionImage(sqlite3* db)
        : file_(openFile(db, SQLITE_FCNTL_FILE_POINTER)), log_(openFile(db, SQLITE_FCNTL_JOURNAL_POINTER)) {}
    bool readable() const { return file_ != nullptr; }
    std::optional<qint64> fileSize() override {
        sqlite3_int64 size = 0;
        if (file_->pMethods->xFileSize(file_, &size) != SQLITE_OK) return std::nullopt;
        return size;
    }
    bool readFile(qint64 offset, char* into, qint64 bytes) override { return readFrom(file_, offset, into, bytes); }
    std::optional<WriteAheadLog> log() override { return log_ ? ReadWriteAheadLog(log_) : std::nullopt; }

private:
    sqlite3_file* file_;
    sqlite3_file* log_;
};

}  // namespace

std::optional<FileChange> ChangeOfOpenFile(sqlite3* db, const QString& path) {
    if (hasMoved(db)) return DeletedOrReplaced(path);
    ConnectionImage image(db);
    if (!image.readable()) return std::nullopt;
    return ChangeInContent(image);
}

ConnectionFile::ConnectionFile(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {
    // A connection in WAL mode opens the log and its index as it first reads.
    sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    index_ = IdentityAt(path_ + QStringLiteral("-shm"));
    sqlite3_commit_hook(db_, &ConnectionFile::beforeCommit, this);
}

int ConnectionFile::beforeCommit(void* self) {
    auto* file = static_cast<ConnectionFile*>(self);
    file->refusal_ = ChangeOfOpenFile(file->db_, file->path_);
    return file->refusal_ ? 1 : 0;
}

bool ConnectionFile::moved() const { return hasMoved(db_); }

bool ConnectionFile::hasTheFileChecked(const FileIdentity& checked) {
    if (!moved() && IdentityAt(path_) == checked) {
        MarkLogAsTheFilesOwn(path_, checked);
        return true;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    unchecked_ = true;
    return false;
}

LogLeft ConnectionFile::letGo(int commandTimeoutSeconds) {
    // Closing a connection to a moved file never copies its log anywhere.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (unchecked_ || (index_ && !OtherProcessesLocking(*index_).empty())) return LogLeft::Kept;
    const qint64 waitMs = LetGoWaitMs(commandTimeoutSeconds);
    sqlite3_busy_timeout(db_, static_cast<int>(waitMs));
    int logFrames = -1;
    int rc = SQLITE_OK;
    QElapsedTimer waited;
    waited.start();
    for (int tries = 0;; ++tries) {
        rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, &logFrames, nullptr);
        if (rc != SQLITE_BUSY || waited.elapsed() >= waitMs) break;
        sqlite3_sleep(LockWaitPauseMs(tries));
    }
    if (rc != SQLITE_OK) return LogLeft::Kept;
    return logFrames < 0 ? LogLeft::None : LogLeft::Emptied;
}

}  // namespace qz::ado
