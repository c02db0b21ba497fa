#pragma once

#include "base/Variant.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/DataEngine.h"
#include "outside/data/ado/Field.h"
#include "outside/data/ado/RecordsetEditing.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace qz::ado {

class Connection;

// ADO's Recordset with a client-side cursor: every row is read when it
// opens. Edits (AddNew/Update/Delete) go back to the one table of a simple
// SELECT, finding the row by its key. Failures throw VbError with ADO's numbers
// (3704 closed, 3705 open, 3709 no connection, 3021 no current row, 3251
// read-only, 3265 no such field, 3219 edit pending on Close).
class Recordset {
public:
    Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void Open(const QString& source, const std::shared_ptr<Connection>& activeConnection,
              int cursorType = adOpenForwardOnly, int lockType = adLockReadOnly, int options = -1);
    void Close();
    int State() const { return open_ ? adStateOpen : adStateClosed; }

    bool BOF() const;
    bool EOF_() const;  // EOF is a C macro; the legacy name with a trailing underscore
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    long RecordCount() const;

    ado::Fields& Fields();
    Field& Fields(int index) { return Fields().Item(index); }
    Field& Fields(const QString& name) { return Fields().Item(name); }
    Field& operator()(const QString& name) { return Fields(name); }

    void AddNew();
    void Update();
    void Delete();
    void CancelUpdate();
    int EditMode() const { return editMode_; }

    int CursorType() const { return cursorType_; }
    int LockType() const { return lockType_; }
    const QString& Source() const { return source_; }
    std::shared_ptr<Connection> ActiveConnection() const { return connection_; }

    // Opens the recordset on rows already fetched (Connection::Execute, Command).
    void attach(RowSet rows, std::shared_ptr<Connection> connection, const QString& source, int cursorType,
                int lockType);

private:
    friend class Field;
    friend class Fields;
    const ColumnInfo& column(int index) const;
    Variant value(int index);
    Variant originalValue(int index);
    void setValue(int index, const Variant& value);

    bool isDeleted(long index) const { return index < static_cast<long>(deleted_.size()) && deleted_[static_cast<size_t>(index)]; }
    // A row the engine stored is read from its stored values, made anew at
    // each read, until an edit writes it out whole.
    Variant cell(size_t row, size_t column) const {
        const std::vector<Variant>& values = rows_[row];
        if (row < storedRows_ && values.empty()) return stored_->value(row, column);
        return values.at(column);
    }
    std::vector<Variant>& wholeRow(size_t row);
    std::vector<Variant>& currentRow() { return wholeRow(static_cast<size_t>(position_)); }
    // Asked at every read of a field: the check itself is inline.
    void requireOpen() const {
        if (!open_) raiseClosed();
    }
    [[noreturn]] static void raiseClosed();
    // On an open recordset with no row being added: BOF and EOF read the position alone.
    void requireCurrent() const {
        if (position_ < 0 || position_ >= static_cast<long>(rows_.size()) || !hasVisibleRows() || isDeleted(position_))
            raiseNoCurrentRow();
    }
    [[noreturn]] void raiseNoCurrentRow() const;
    void requireUpdatable() const;
    long firstVisibleFrom(long index, int step) const;
    bool hasVisibleRows() const { return static_cast<long>(rows_.size()) > deletedCount_; }
    void finishPendingEdit();
    void endEdit();
    struct ChangedColumns {
        QStringList names;            // base-table column names
        std::vector<Variant> values;  // their edited values, in the same order
    };
    ChangedColumns changedColumns() const;
    void saveNewRow();
    void saveChangedRow();
    QString editTable();
    QStringList baseColumns() const;
    RowCriteria rowCriteria(const std::vector<Variant>& originals);

    bool open_ = false;
    std::shared_ptr<Connection> connection_;
    QString source_;
    int cursorType_ = adOpenForwardOnly;
    int lockType_ = adLockReadOnly;
    ColumnList columns_;
    // The rows as the engine fetched them; when it handed them as it read
    // them (stored_), each of those rows is empty here until an edit writes
    // it out, and its values are made from stored_ as they are read.
    std::vector<std::vector<Variant>> rows_;
    std::unique_ptr<StoredRows> stored_;
    size_t storedRows_ = 0;
    std::vector<bool> deleted_;               // empty until a row is deleted
    long deletedCount_ = 0;
    long position_ = -1;
    int editMode_ = adEditNone;
    std::vector<Variant> editValues_;
    std::vector<bool> changed_;
    std::optional<QString> editTable_;
    ado::Fields fields_;
};

}  // namespace qz::ado
