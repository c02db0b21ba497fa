#include "outside/data/sqlite/FileGuard.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/LockWait.h"
#include "outside/data/sqlite/FileLocks.h"
#include "outside/data/sqlite/GuardMessages.h"
#include "outside/data/sqlite/LogMark.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <utility>

namespace qz::ado {

namespace {

// SQLite's own automatic checkpoint, which a connection's log hook replaces.
constexpr int kAutoCheckpointFrames = 1000;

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

std::optional<qint64> sizeOf(sqlite3_file* file) {
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK) return std::nullopt;
    return size;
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
    std::optional<qint64> fileSize() override { return sizeOf(file_); }
    bool readFile(qint64 offset, char* into, qint64 bytes) override { return readFrom(file_, offset, into, bytes); }
    std::optional<qint64> logSize() override { return log_ ? sizeOf(log_) : std::nullopt; }
    bool readLog(qint64 offset, char* into, qint64 bytes) override { return readFrom(log_, offset, into, bytes); }

private:
    sqlite3_file* file_;
    sqlite3_file* log_;
};

// The root page of every table and index: a small table whole, the top of a
// big one. Read as the connection opens, also in WAL mode its first read,
// which opens the log and its index.
std::vector<quint32> rootPagesOf(sqlite3* db) {
    std::vector<quint32> pages;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE rootpage > 1 ORDER BY rootpage", -1, &st,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) pages.push_back(static_cast<quint32>(sqlite3_column_int64(st, 0)));
    sqlite3_finalize(st);
    return pages;
}

// SQLite's own check of every page of the database.
bool readsWhole(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool whole = false;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        whole = answer && std::strcmp(answer, "ok") == 0;
    }
    sqlite3_finalize(st);
    return whole;
}

}  // namespace

FileGuard::FileGuard(sqlite3* db, QString path) : db_(db), path_(std::move(path)), rootPages_(rootPagesOf(db_)) {
    if (!hasMoved(db_)) file_ = IdentityAt(path_);
    index_ = IdentityAt(IndexPathOf(path_));
    sqlite3_commit_hook(db_, &FileGuard::beforeCommit, this);
    sqlite3_wal_hook(db_, &FileGuard::afterCommit, this);
    // A file that may be cut short is not marked: the opening may be refused.
    ConnectionImage image(db_);
    if (const std::optional<FileChange> change = image.readable() ? ChangeInContent(image) : std::nullopt;
        change && change->kind == FileChange::Kind::Cut)
        shortAtOpening_ = change;
    else
        markTheLog();
}

FileGuard::~FileGuard() { unhook(); }

void FileGuard::unhook() {
    if (state_ == State::Closed || state_ == State::LetGo) return;
    sqlite3_commit_hook(db_, nullptr, nullptr);
    sqlite3_wal_hook(db_, nullptr, nullptr);
}

std::optional<FileChange> FileGuard::changeOfTheFile() {
    if (state_ == State::DamagedInPlace) return changed_;
    if (hasMoved(db_)) return DeletedOrReplaced(path_);
    ConnectionImage image(db_);
    if (!image.readable()) return std::nullopt;
    return ChangeInContent(image);
}

bool MayMeanTheFileChanged(int sqliteCode) {
    switch (sqliteCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY: return true;
    default: return false;
    }
}

bool FileGuard::findsTheFileChanged() {
    if (state_ == State::Closed || state_ == State::LetGo) return false;
    refusal_ = changeOfTheFile();
    // A file that cannot be read says nothing of what became of it: the link
    // to it may have failed, and reconnecting may cure that.
    if (refusal_ && refusal_->kind == FileChange::Kind::Unreadable) refusal_.reset();
    return refusal_.has_value();
}

int FileGuard::beforeCommit(void* self) {
    auto* guard = static_cast<FileGuard*>(self);
    guard->refusal_ = guard->changeOfTheFile();
    return guard->refusal_ ? 1 : 0;
}

int FileGuard::afterCommit(void* self, sqlite3* db, const char* database, int logFrames) {
    auto* guard = static_cast<FileGuard*>(self);
    if (guard->state_ != State::Watching) return SQLITE_OK;
    if (logFrames >= kAutoCheckpointFrames) sqlite3_wal_checkpoint(db, database);
    guard->markTheLog();
    return SQLITE_OK;
}

// Once per generation of the log, by whichever connection commits first in
// it: what the file holds as the log starts over, to tell this file later
// from another put beside the log.
void FileGuard::markTheLog() {
    if (state_ != State::Watching || !file_) return;
    ConnectionImage image(db_);
    const std::optional<WriteAheadLogHeader> header = image.logHeader();
    // Once per generation for this connection: a log the program may not
    // mark (another user's) is not read for it again at every commit.
    if (!header || (markedSalts_ && *markedSalts_ == std::make_pair(header->salt1, header->salt2))) return;
    const QString log = LogPathOf(path_);
    markedSalts_ = std::make_pair(header->salt1, header->salt2);
    if (const std::optional<LogMark> mark = ReadMarkOf(log); mark && mark->marks(*header)) return;
    if (hasMoved(db_)) return;
    if (const std::optional<LogMark> mark = MarkOfLog(image, rootPages_)) WriteMarkOf(log, *mark);
    else markedSalts_.reset();  // the log started over as it was read: the next commit marks it
}

// While no write lock is held, another program's checkpoint may leave the
// file shorter than its header says for a moment, with the pages in a log
// that starts over as it ends: what the pages show is borne out by SQLite,
// reading every page of the database in its own snapshot. That costs a read
// of the whole file, only for a file found short.
std::optional<FileChange> FileGuard::cutShort() {
    const std::optional<FileChange> cut = std::exchange(shortAtOpening_, std::nullopt);
    if (!cut) return std::nullopt;
    if (readsWhole(db_)) {
        markTheLog();
        return std::nullopt;
    }
    changed_ = cut;
    keepTheLog();
    return cut;
}

bool FileGuard::hasTheFileChecked(const FileIdentity& checked) {
    if (file_ && *file_ == checked && !hasMoved(db_)) return true;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    unchecked_ = true;
    return false;
}

// The file at the path is damaged: closing the last connection, SQLite
// would copy the log into it and delete the log, with what it holds.
void FileGuard::keepTheLog() {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    state_ = State::DamagedInPlace;
}

Error FileGuard::refusedCommitError(int commandTimeoutSeconds, const QString& source) {
    changed_ = refusal_;
    if (changed_->damagedInPlace()) {
        keepTheLog();
    } else if (state_ == State::Watching || state_ == State::DamagedInPlace) {
        logLeft_ = letGo(commandTimeoutSeconds);
        unhook();
        state_ = State::LetGo;
    }
    return changedFileError(source);
}

std::optional<Error> FileGuard::letGoError(const QString& source) const {
    if (state_ != State::LetGo) return std::nullopt;
    return changedFileError(source);
}

// A program has the file now at the path open: none when it was deleted.
bool FileGuard::fileAtThePathInUse() const {
    const std::optional<FileIdentity> atThePath = IdentityAt(path_);
    return atThePath && (ThisProcessHasOpen(*atThePath) || AnotherProcessLocks(path_, *atThePath, 0, 0).value_or(true));
}

// What the refused commit found, reported as a lost connection.
Error FileGuard::changedFileError(const QString& source) const {
    return Error(kErrUnspecified, changedFileAccount(), source, QStringLiteral("08S01"), kNativeLostConnection);
}

std::optional<QString> FileGuard::changedFile() const { return changed_ ? std::optional(path_) : std::nullopt; }

QString FileGuard::changedFileAccount() const {
    return changed_ ? ChangedFileText(path_, *changed_, logLeft_) : QString();
}

void FileGuard::closing(int commandTimeoutSeconds) {
    if (state_ == State::Closed || state_ == State::LetGo) return;
    if (hasMoved(db_)) letGo(commandTimeoutSeconds);
    else if (changeOfTheFile()) keepTheLog();
    unhook();
    state_ = State::Closed;
}

// Lets go of a file deleted or replaced under the connection: SQLite, closing
// it, would leave its write-ahead log at the path, to be read as the log of
// whatever file is put there. When no other program uses the log, what it
// holds goes into the file the connection has open (through its own
// descriptor, never into the file at the path) and the log is truncated to
// nothing; a statement of this process or another still reading through it
// is waited for a moment. Other workstations that had the same file open let
// go of it too (whichever empties the log first, the others find it empty).
// A log a program uses with the file now at the path is written into no file:
// what it holds may be that program's saves of that file. The connection is
// its owner's to close, without a checkpoint.
LogLeft FileGuard::letGo(int commandTimeoutSeconds) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (unchecked_ || (index_ && AnotherProcessUsesIndex(IndexPathOf(path_), *index_).value_or(true) &&
                       fileAtThePathInUse()))
        return LogLeft::Kept;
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
