#pragma once

#include "outside/data/ado/AdoError.h"
#include "outside/data/sqlite/DatabaseFileChange.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace qz::ado {

// Whether a statement that failed with this SQLite code (extended, or only
// the primary one as SQLite's ODBC driver reports it) may have met a file
// changed under the connection: read damaged, short, moved or unreadable.
bool MayMeanTheFileChanged(int sqliteCode);

// The guard of the database file one SQLite connection has open, looked at
// through that connection's own descriptors: the embedded engine's
// connection, or the one SQLite's ODBC driver opened in this process (it runs
// on the same library). Both engines own one and leave it every decision
// about the file.
//
// Nothing is committed into a file that is no longer the one at its path, or
// no longer reads as the whole database with its write-ahead log: the guard
// is the connection's commit hook, and a commit it refuses becomes SQLite's
// own rollback (the statement fails with SQLITE_CONSTRAINT_COMMITHOOK). A
// file found damaged in place is never written again through the connection,
// and no connection copies its log into a file it finds damaged as it
// closes: the log stays beside it. A file deleted or replaced is let go of. After each commit the guard also runs SQLite's automatic checkpoint
// and marks the log's generation with what the file holds (see LogMark).
class FileGuard {
public:
    // Once the connection has read the database: it then has the file and its log open.
    FileGuard(sqlite3* db, QString path);
    ~FileGuard();
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;

    // Once, as the connection opens: the file cut short, pages the database
    // uses neither in it nor in its log, and SQLite itself reading it
    // damaged. The owner refuses the opening; closing, the connection keeps
    // the log.
    std::optional<FileChange> cutShort();

    // Whether the connection has the file `checked` (the file at the path
    // when its log was looked at, before the connection opened it). A
    // connection that has another (the file was replaced as it opened) will
    // not copy its log anywhere when closed.
    bool hasTheFileChecked(const FileIdentity& checked);

    // Before a statement whose failure the owner reads.
    void forgetRefusal() { refusal_.reset(); }
    // SQLite failed the last commit because the guard refused it.
    bool refusedTheCommit() const { return refusal_.has_value(); }
    // A statement failed as a file changed under the connection makes it
    // fail (MayMeanTheFileChanged): whether the file did change. A read
    // meets a file cut short or overwritten before any commit does; what
    // it found is then told and acted upon as a refused commit's.
    bool findsTheFileChanged();
    // What the refused commit (or the failed statement) found, acted upon:
    // a file damaged in place is left as it is, with its log; one deleted or
    // replaced is let go of, and the owner is then to close its connection
    // (letGoOfItsFile()). The error to raise, reported as a lost connection.
    Error refusedCommitError(int commandTimeoutSeconds, const QString& source);
    bool letGoOfItsFile() const { return state_ == State::LetGo; }
    // The error every use raises once the connection let go of its file.
    std::optional<Error> letGoError(const QString& source) const;
    // The file's path once a commit was refused because the file changed.
    std::optional<QString> changedFile() const;
    // What happened to it and what the guard did, as the error told it.
    QString changedFileAccount() const;

    // Just before the owner closes the connection: a file deleted or replaced
    // meanwhile is let go of (SQLite, closing, would leave its log at the
    // path for the file now there to read), a file refused as damaged keeps
    // its log, and the guard lets go of the connection.
    void closing(int commandTimeoutSeconds);

private:
    enum class State {
        Watching,        // the connection's file, as far as the guard knows, is whole and at its path
        DamagedInPlace,  // a commit was refused: the file at the path is damaged; nothing goes into it
        LetGo,           // a commit was refused: the file was deleted or replaced, and the connection let go of it
        Closed,          // the owner closed the connection
    };
    static int beforeCommit(void* self);
    static int afterCommit(void* self, sqlite3* db, const char* database, int logFrames);
    std::optional<FileChange> changeOfTheFile();
    void keepTheLog();
    LogLeft letGo(int commandTimeoutSeconds);
    bool fileAtThePathInUse() const;
    Error changedFileError(const QString& source) const;
    void markTheLog();
    void unhook();

    sqlite3* db_;
    QString path_;
    std::vector<quint32> rootPages_;  // of the tables and indexes, as the connection opened
    State state_ = State::Watching;
    std::optional<FileIdentity> file_;   // the connection's file, when it was the one at the path
    std::optional<FileIdentity> index_;  // the log's shared-memory index the connection uses; none without a log
    // What the last refused commit or failed statement found; cleared before each statement.
    std::optional<FileChange> refusal_;
    std::optional<FileChange> changed_;  // what the refused commit the owner was told of found
    std::optional<FileChange> shortAtOpening_;  // the file looked cut short as the connection opened
    std::optional<LogLeft> logLeft_;     // what letting go of the file did with its log
    bool unchecked_ = false;  // the connection has a file whose log was never looked at
    std::optional<std::pair<quint32, quint32>> markedSalts_;  // the generation of the log it last marked
};

}  // namespace qz::ado
