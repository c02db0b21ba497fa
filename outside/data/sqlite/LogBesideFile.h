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
    };
    Why why;
};

// The look at the log beside a database file that every opening of the
// program takes before SQLite reads the log. Openings that meet a log are
// taken one at a time (a lock on the log file, which SQLite never locks,
// held until this object goes): one examining the log while another starts
// writing through it could find it changing under it. So the owner keeps it
// until its connection has read the database once (and holds its locks).
//
// A log another program uses is never read: it is refused only when that
// program does not have the file at the path open (it uses the log with the
// file that had the name before). A log nobody uses (left by a program that
// was killed, or by a power failure) is read as far as a decision needs: its
// header (the size of its pages), and what the program's mark of its
// generation says of the file; without a mark of this generation, the file
// is read through the log, in place, by a connection that takes no lock and
// writes nothing, and refused only when it is damaged that way and whole
// alone. Nothing is written or moved.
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

// The file alone, without the log beside it, reads as a whole database.
bool ReadsWholeAlone(const QString& path);

// A database that SQLite found damaged as it opened it, with a log beside it:
// the log is to blame when the file alone reads whole.
std::optional<LogRefusal> LogToBlame(const QString& path);

// The same, found by opening the file as the engine opens it and reading its
// schema, for a road whose driver would otherwise be the first to open it
// (and, closing, would copy the log into the file). The file is opened and
// closed without writing anything into it.
std::optional<LogRefusal> LogToBlameAtOpening(const QString& path);

}  // namespace qz::ado
