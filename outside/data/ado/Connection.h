#pragma once

#include "base/Variant.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/AdoError.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qz::ado {

class DataEngine;
class Recordset;
struct ConnectionTarget;
struct ExecOutcome;

// Told of every text a connection runs without parameters, before it runs
// (the tests gather the statements they send with it); none by default.
using StatementObserver = void (*)(const QString& text);
void SetStatementObserver(StatementObserver observer);

// Why the database a connection string names may not be opened on this
// machine: a SQLite file, on either road, in a network folder (the words the
// opening refuses it with). None for a server's database, for a string that
// cannot be read, and for a file of this machine.
std::optional<QString> NetworkFolderRefusalFor(const QString& connectionString);

// ADO's Connection over the embedded engine or ODBC (see ParseConnectionString
// for how the legacy connection string chooses). Create it with
// std::make_shared: recordsets keep their connection alive.
// Failures throw VbError with ADO's number; provider errors also fill Errors().
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // An empty connectionString opens with ConnectionString(); userId and
    // password, when given, replace the string's.
    void Open(const QString& connectionString = {}, const QString& userId = {}, const QString& password = {},
              int options = -1);
    // Rolls back a transaction left open.
    void Close();
    int State() const { return engine_ ? adStateOpen : adStateClosed; }
    // The database file the open session was refused a commit into because it
    // changed under it (see DataEngine::changedFile); none otherwise.
    std::optional<QString> ChangedFile() const;
    // A mark of the database's content as this session last saw it: equal
    // marks mean nothing was written since, by anyone. Marks of two sessions
    // (a connection opened again) never match. None when the engine cannot
    // tell (a server's).
    std::optional<quint64> ChangeMark() const;
    // What happened to that file, in the user's words; empty when none changed.
    QString ChangedFileAccount() const;

    const QString& ConnectionString() const { return connectionString_; }
    void setConnectionString(const QString& text);
    int ConnectionTimeout() const { return connectionTimeout_; }
    void setConnectionTimeout(int seconds) { connectionTimeout_ = seconds; }
    int CommandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(int seconds);
    int CursorLocation() const { return cursorLocation_; }
    void setCursorLocation(int location) { cursorLocation_ = location; }
    int IsolationLevel() const { return isolationLevel_; }
    void setIsolationLevel(int level);
    QString DefaultDatabase() const;
    void setDefaultDatabase(const QString& name);

    // Runs a statement or a batch. The recordset is open when the text
    // returned rows, closed otherwise.
    std::shared_ptr<Recordset> Execute(const QString& commandText, long* recordsAffected = nullptr, int options = -1);

    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // A transaction that only reads, whose reads see one state of the
    // database, holding no other workstation's saves (SQLite's deferred
    // transaction, on either road): the session it was opened in, none when
    // the engine has none (a server's). EndReadTransaction ends it when the
    // connection is still in that session, and never throws.
    std::optional<quint32> BeginReadTransaction();
    void EndReadTransaction(quint32 session) noexcept;

    // adSchemaTables (restrictions: catalog, schema, table, type) and
    // adSchemaColumns (catalog, schema, table, column); Empty or Null = any.
    std::shared_ptr<Recordset> OpenSchema(int schema, const std::vector<Variant>& restrictions = {});

    ado::Errors& Errors() { return errors_; }

    // Internal road of Recordset and Command: runs text with '?' parameters,
    // filling Errors and throwing on failure.
    ExecOutcome run(const QString& text, const std::vector<Variant>& parameters);
    DataEngine& engine();  // 3709 when closed
    // The program ends: the session ends, whatever its state (see AtProgramEnd).
    void LetGoAtEnd();

private:
    template <class Work>
    auto guarded(Work&& work);
    void openEngine(const QString& connectionString, const QString& userId, const QString& password);
    template <class Work>
    auto listed(Work&& work);

    std::unique_ptr<DataEngine> engine_;
    quint32 session_ = 0;  // this connection's count of sessions opened in the program
    ado::Errors errors_;
    QString connectionString_;
    QString pendingDatabase_;
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
    int cursorLocation_ = adUseServer;
    int isolationLevel_ = adXactReadCommitted;
};

}  // namespace qz::ado
