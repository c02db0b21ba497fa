#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"

#include <QString>

#include <optional>

struct sqlite3;

namespace qz::ado {

// The database file one SQLite connection has open, looked at through that
// connection's own descriptors: the embedded engine's connection, or the one
// SQLite's ODBC driver opened in this process (it runs on the same library).
// Nothing is committed into a file that is no longer the one at its path,
// or no longer reads as the whole database with its write-ahead log: it
// installs itself as the connection's commit hook, and a commit it refuses
// becomes SQLite's own rollback (the statement fails with
// SQLITE_CONSTRAINT_COMMITHOOK), with what it found kept for its owner.
class ConnectionFile {
public:
    ConnectionFile(sqlite3* db, QString path);
    ConnectionFile(const ConnectionFile&) = delete;
    ConnectionFile& operator=(const ConnectionFile&) = delete;

    // What the last refused commit found; cleared by the next commit, or
    // by its owner before a statement whose failure it reads.
    const std::optional<FileChange>& refusal() const { return refusal_; }
    void forgetRefusal() { refusal_.reset(); }

    // The file at the path is no longer the one the connection has open
    // (deleted, or another put there).
    bool moved() const;

    // Whether the connection has the file `checked` (its identity when its
    // log was looked at, before the connection opened it): then its log is
    // marked as that file's. A connection that has another (the file was
    // replaced as it opened) will not copy its log anywhere when closed.
    bool hasTheFileChecked(const FileIdentity& checked);

    // Lets go of a file deleted or replaced under the connection: SQLite,
    // closing it, would leave its write-ahead log at the path, to be read as
    // the log of whatever file is put there. When no other program uses the
    // log, what it holds goes into the file the connection has open (through
    // its own descriptor, never into the file at the path) and the log is
    // truncated to nothing; a statement of this process still reading
    // through it is waited for a moment. A log another program still uses
    // (another workstation on the same file, or one already on the file now
    // at the path) is written into no file: what it holds may be that
    // program's. The connection is its owner's to close, without a checkpoint.
    LogLeft letGo(int commandTimeoutSeconds);

private:
    static int beforeCommit(void* self);

    sqlite3* db_;
    QString path_;
    std::optional<FileIdentity> index_;  // the log's shared-memory index the connection uses; none without a log
    std::optional<FileChange> refusal_;
    bool unchecked_ = false;  // the connection has a file whose log was never looked at
};

// What became of the file a connection has open, read through the
// connection's own descriptors (its database and its log): nothing while it
// is still the file at its path and, with its log, the whole database.
std::optional<FileChange> ChangeOfOpenFile(sqlite3* db, const QString& path);

}  // namespace qz::ado
