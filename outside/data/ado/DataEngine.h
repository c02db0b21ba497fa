#pragma once

#include "base/Variant.h"
#include "outside/data/ado/AdoError.h"
#include "outside/data/ado/ColumnTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace qz::ado {

struct ColumnInfo {
    QString name;
    ColumnType type;
    QString baseTable;   // the table the column comes from, when the engine knows it
    QString baseColumn;
};

// A result's columns. An engine may hand the same list to every result of
// a statement it keeps: a list is shared, not copied, until one changes it.
using ColumnList = QList<ColumnInfo>;

// Values as an engine read them, each made a Variant only when it is asked
// for: a row is far more often read in part than whole.
class StoredRows {
public:
    virtual ~StoredRows() = default;
    virtual size_t rowCount() const = 0;
    virtual Variant value(size_t row, size_t column) const = 0;
};

// Rows fetched from an engine: the layer's cursors are client-side. The
// values are in `rows`, or, when an engine hands them as it read them, in
// `stored`; rowCount and value read either.
struct RowSet {
    ColumnList columns;
    std::vector<std::vector<Variant>> rows;
    std::unique_ptr<StoredRows> stored;

    size_t rowCount() const { return stored ? stored->rowCount() : rows.size(); }
    Variant value(size_t row, size_t column) const { return stored ? stored->value(row, column) : rows[row][column]; }
};

struct ExecOutcome {
    std::optional<RowSet> rows;  // the first result that has columns
    long recordsAffected = 0;    // rows changed by the text's statements
};

// Thrown by an engine with the provider's error list.
struct EngineFailure {
    std::vector<Error> errors;
};

// A live session with one database: what Connection needs of an engine.
class DataEngine {
public:
    virtual ~DataEngine() = default;
    // Runs a SQL Server text (one statement or a batch); '?' marks parameters.
    virtual ExecOutcome execute(const QString& sqlServerText, const std::vector<Variant>& parameters) = 0;
    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollbackTrans() = 0;
    virtual bool inTransaction() const = 0;
    // A transaction whose reads see one state of the database and that holds
    // no other session's writes (SQLite's deferred one); false, and nothing
    // opened, on an engine that has none. Ended by endReadTransaction.
    virtual bool beginReadTransaction() { return false; }
    virtual void endReadTransaction() {}
    // Catalogue rows: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
    virtual RowSet tables() = 0;
    // TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION,
    // IS_NULLABLE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH.
    virtual RowSet columns(const QString& table) = 0;
    // The primary key's columns, else those of a unique index; empty when none.
    virtual QStringList keyColumns(const QString& table) = 0;
    virtual QString catalogName() const = 0;
    virtual void setCatalog(const QString& name) = 0;
    virtual void setCommandTimeout(int seconds) = 0;
    virtual void setIsolationLevel(int adoLevel) = 0;
    // Whether statements of this engine are written in SQLite's dialect.
    virtual bool speaksSqlite() const = 0;
    // Ends the session; an open transaction is rolled back.
    virtual void close() = 0;
    // The database file a commit of this session was refused into because
    // it had changed under it (deleted, replaced, emptied, cut short); none
    // otherwise. Reopening the session by the same path may reach another
    // file.
    virtual std::optional<QString> changedFile() const { return std::nullopt; }
    // A count that moves whenever the database's content changes, by this
    // session's commits or another's (see DataVersionOf); none when the
    // engine cannot tell, as a server's cannot.
    virtual std::optional<quint32> dataVersion() const { return std::nullopt; }
    // What happened to that file and what was done with it, in the user's
    // words; empty when none changed.
    virtual QString changedFileAccount() const { return {}; }
};

}  // namespace qz::ado
