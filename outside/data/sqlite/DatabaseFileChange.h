#pragma once

#include "outside/data/sqlite/WriteAheadLog.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace qz::ado {

// The first bytes of every SQLite database file, and the length of the
// header they begin.
inline constexpr char kSqliteHeader[] = "SQLite format 3";
inline constexpr int kSqliteHeaderBytes = 100;

// What the first bytes of a database file record of it.
struct DatabaseHeader {
    quint32 pageSize = 0;
    // The database's size in pages as of the last write to the file: known
    // only while the version that wrote it is the file's current one.
    std::optional<quint32> pages;
};
// None when the bytes do not begin a database: shorter than its header, no
// SQLite header, or a page size SQLite never writes.
std::optional<DatabaseHeader> ReadDatabaseHeader(const QByteArray& head);

// The page that holds SQLite's lock bytes (at 1 GiB): SQLite never writes
// it, and a file past it may lack it.
quint32 LockBytePage(quint32 pageSize);

// What became of a database file since a connection opened it, as the
// program finds it before it commits anything into it.
struct FileChange {
    enum class Kind { Deleted, Replaced, Unreadable, Overwritten, Cut };
    Kind kind;
    qint64 fileBytes = 0;      // Cut: the file's size
    qint64 databaseBytes = 0;  // Cut: what the database occupied
    // The connection's file is no longer the one at its path: what it wrote
    // must not stay there to be read as part of the file now put there.
    bool fileGone() const { return kind == Kind::Deleted || kind == Kind::Replaced; }
    // The file at the path is still the connection's, damaged.
    bool damagedInPlace() const { return !fileGone(); }
};

// The file at the path is no longer the connection's: deleted, or another one is there.
FileChange DeletedOrReplaced(const QString& path);

// A database as one connection reads it: its file and its write-ahead log.
class DatabaseImage {
public:
    virtual ~DatabaseImage() = default;
    virtual std::optional<qint64> fileSize() = 0;
    virtual bool readFile(qint64 offset, char* into, qint64 bytes) = 0;
    virtual std::optional<qint64> logSize() = 0;  // none when it keeps none
    virtual bool readLog(qint64 offset, char* into, qint64 bytes) = 0;

    std::optional<WriteAheadLogHeader> logHeader();
    std::optional<WriteAheadLog> log();  // its committed frames, as SQLite counts them
    bool logHoldsATransaction();         // reads the log's first transaction alone
    ReadAt logReader();                  // readLog, as the log's readers take it
};

// What a database file and its write-ahead log say of it: nothing while
// together they hold the whole database; unreadable when its size or its
// first bytes cannot be read; emptied or overwritten when the file no longer
// starts as a database; cut when a page the database uses
// (of as many as the log's last transaction left, or else as the header
// records) is neither in the file nor in the log. In WAL mode a file
// shorter than its header says is no fault while the pages it lacks are in
// the log: a checkpoint writes the first page, which records the size,
// before the pages that make the file that long, and one held up by a
// reader leaves them in the log. The log is read only when the file is
// shorter than its header says.
std::optional<FileChange> ChangeInContent(DatabaseImage& image);

// A file's device and inode: which file a path names, while the program
// runs. Not what the file is: a copy or a new mount gives it others.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
    bool operator<(const FileIdentity& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};
std::optional<FileIdentity> IdentityAt(const QString& path);  // none when nothing is there

// What became of a connection's write-ahead log when it let go of a file
// deleted or replaced under it.
enum class LogLeft {
    None,     // no log (the file does not use one)
    Emptied,  // its changes went into the file it had opened, and it was truncated to nothing
    Kept,     // another program still reads or writes through it: it could not be emptied
};

// How long letting go of such a file waits for the programs still reading
// through its log: the command time-out, and never more than a few seconds.
qint64 LetGoWaitMs(int commandTimeoutSeconds);

}  // namespace qz::ado
