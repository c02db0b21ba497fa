#pragma once

#include <QString>

#include <optional>

namespace qz::ado {

// Why the write-ahead log beside a database file ("-wal", with its
// shared-memory index "-shm") may not be read as the file's own: SQLite
// reads whatever log it finds beside a file as that file's.
struct LogRefusal {
    enum class Why {
        UsedForAnotherFile,      // another program uses it with the file that had the name before
        OtherPageSize,           // its pages are of another size than the file's
        WrittenForAnotherFile,   // the file holds what no file it continues can hold (the log's mark)
        DoesNotReadWithTheFile,  // the file read through it is damaged, and whole alone
        NoTurn,                  // the opening did not get its turn to look at it
    };
    Why why;
    // NoTurn: the system's error that kept the opening from taking its turn
    // (errno); 0 when another opening held the turn past the wait.
    int systemError = 0;
    // NoTurn past the wait: how long it waited, in seconds.
    int waitSeconds = 0;
};

// The look at the log beside a database file that every opening of the
// program takes before SQLite reads the log. Openings that meet a log take
// turns at it (a lock on the log file, which SQLite never locks, held until
// this object goes): one examining the log while another starts writing
// through it could find it changing under it; an opening that may not
// write the log (another user's) takes a turn shared with others like it,
// since it cannot write through the log either. The turn is waited for as a
// statement waits for another program's lock (the command time-out; none
// for 0), with the process's lock-wait notice; an opening that does not get
// it is refused with the reason, and never looks at the log without it. So
// the owner keeps this object until its connection has read the database
// once (and holds its locks).
//
// A log another program uses is never read: it is refused only when that
// program does not have the file at the path open (it uses the log with the
// file that had the name before). A log nobody uses (left by a program that
// was killed, or by a power failure) is read as far as a decision needs: its
// header (the size of its pages), and what the program's mark of its
// generation says of the file; without a mark of this generation, it is
// refused only when it is to blame (LogToBlame). Nothing is written or moved.
class LogBesideFile {
public:
    LogBesideFile(const QString& path, int waitSeconds);
    ~LogBesideFile();
    LogBesideFile(const LogBesideFile&) = delete;
    LogBesideFile& operator=(const LogBesideFile&) = delete;

    const std::optional<LogRefusal>& refusal() const { return refusal_; }

private:
    int lock_ = -1;  // the log file, locked for this opening
    std::optional<LogRefusal> refusal_;
};

// Whether the log beside a database file is to blame for the database
// reading damaged: the file read through the log is damaged, and alone it
// reads whole. Both are read in place by connections that take no lock and
// write nothing, while no connection of this process has the file open
// (their locks would go with the readers' descriptors): otherwise, and
// without a log, none.
std::optional<LogRefusal> LogToBlame(const QString& path);

}  // namespace qz::ado
