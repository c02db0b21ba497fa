/*
 * Implements a client-side Recordset over rows a Connection has already fetched. Open runs the
 * text and attach takes over the RowSet; rows an engine hands as stored are copied into Variants
 * one whole row at a time, on first use. An edit or an added row lives in editValues_ and changed_
 * until Update writes an INSERT or UPDATE against the single table the recordset reads, found by
 * editTable. Delete writes at once but only marks the row, so positions never shift. Every move
 * first saves a pending edit, and Field objects reach their values by position through the
 * recordset.
 */
#include "outside/data/ado/Recordset.h"

#include "base/Text.h"
#include "base/VbError.h"
#include "outside/data/ado/Connection.h"

namespace qz::ado {

namespace {

// Also tells this file's own errors from a conversion's in coerced's catch.
constexpr int32_t kErrMultipleStep = -2147217887;  // a value does not fit its field
const QString kSource = QStringLiteral("ADODB.Recordset");

// An empty description takes ADO's standard text for the number; the source is always
// "ADODB.Recordset".
[[noreturn]] void raise(int32_t number, const QString& description = {}) {
    throw VbError(number, description.isEmpty() ? AdoErrorDescription(number) : description, kSource);
}

// A value set into a field takes the field's kind, as ADO converts it.
Variant coerced(const Variant& v, const ColumnInfo& column) {
    // Null and Empty both become Null, whatever the field's kind.
    if (v.isNull() || v.isEmpty()) return Variant::Null();
    try {
        switch (column.type.kind) {
        case ValueKind::Integer: return Variant(CInt(v));
        case ValueKind::Long: return Variant(CLng(v));
        case ValueKind::Double: return Variant(CDbl(v));
        case ValueKind::Currency: return Variant(CCur(v));
        case ValueKind::Boolean: return Variant(CBool(v));
        case ValueKind::Date: return Variant(CDate(v));
        case ValueKind::String: {
            const QString text = CStr(v);
            // Counts the text's UTF-16 units: with a defined size of 10, an 11-unit text raises.
            if (text.size() > column.type.definedSize)
                raise(kErrMultipleStep, QStringLiteral("La operación de varios pasos generó errores. El valor es "
                                                       "más largo que el campo %1 (%2 caracteres).")
                                            .arg(column.name)
                                            .arg(column.type.definedSize));
            return Variant(text);
        }
        // Other kinds keep the value as given, unconverted.
        default: return v;
        }
    } catch (const VbError& e) {
        // The length error already has its message and passes unchanged; any other failure, such
        // as "abc" into a Long, becomes a multiple-step error carrying the conversion's
        // description.
        if (e.number == kErrMultipleStep) throw;
        raise(kErrMultipleStep, QStringLiteral("La operación de varios pasos generó errores. El valor no "
                                               "corresponde al campo %1: %2")
                                    .arg(column.name, e.description));
    }
}

}  // namespace

// Each accessor asks the owner by position, so a Field kept across reopenings reads whatever
// column now sits at its index.
const QString& Field::Name() const { return owner_->column(index_).name; }
Variant Field::Value() const { return owner_->value(index_); }
void Field::setValue(const Variant& value) { owner_->setValue(index_, value); }
Variant Field::OriginalValue() const { return owner_->originalValue(index_); }
int Field::Type() const { return owner_->column(index_).type.adoType; }
int Field::DefinedSize() const { return owner_->column(index_).type.definedSize; }

Field& Fields::Item(int index) {
    if (owner_) owner_->requireOpen();
    if (index < 0 || index >= Count()) raise(adErrItemNotFound);
    return items_[static_cast<size_t>(index)];
}

Field& Fields::Item(const QString& name) {
    if (owner_) owner_->requireOpen();
    // Blanks around the name are dropped and case is ignored; with duplicate names the first wins.
    // The error shows the name as given.
    const QString wanted = name.trimmed();
    for (int i = 0; i < count_; ++i) {
        Field& f = items_[static_cast<size_t>(i)];
        if (EqualsText(f.Name(), wanted)) return f;
    }
    raise(adErrItemNotFound, AdoErrorDescription(adErrItemNotFound) + QStringLiteral(" (%1)").arg(name));
}

void Fields::setCount(int count) {
    // Fields only grow: Close's setCount(0) keeps them, so references handed out stay valid, and
    // count_ alone limits what Item reaches.
    if (static_cast<int>(items_.size()) < count) items_.reserve(static_cast<size_t>(count));
    while (static_cast<int>(items_.size()) < count) items_.emplace_back(owner_, static_cast<int>(items_.size()));
    count_ = count;
}

Recordset::Recordset() { fields_.owner_ = this; }

ado::Fields& Recordset::Fields() {
    requireOpen();
    return fields_;
}

void Recordset::raiseClosed() { raise(adErrObjectClosed); }

void Recordset::Open(const QString& source, const std::shared_ptr<Connection>& activeConnection, int cursorType,
                     int lockType, int options) {
    if (open_) raise(adErrObjectOpen);
    if (!activeConnection || activeConnection->State() != adStateOpen) raise(adErrInvalidConnection);
    // With adCmdTable, "Clientes" becomes "SELECT * FROM [Clientes]"; any other option runs the
    // source as written.
    const QString text = options == adCmdTable ? QStringLiteral("SELECT * FROM [%1]").arg(source) : source;
    ExecOutcome outcome = activeConnection->run(text, {});
    // A text that returns no rows leaves the recordset closed, as ADO does.
    if (outcome.rows) attach(std::move(*outcome.rows), activeConnection, text, cursorType, lockType);
}

void Recordset::attach(RowSet rows, std::shared_ptr<Connection> connection, const QString& source, int cursorType,
                       int lockType) {
    columns_ = std::move(rows.columns);
    rows_ = std::move(rows.rows);
    stored_ = std::move(rows.stored);
    // Stored rows get one empty vector each in rows_, filled by wholeRow when first needed; rows
    // added later sit past storedRows_.
    storedRows_ = stored_ ? stored_->rowCount() : 0;
    if (stored_) rows_.assign(storedRows_, {});
    deleted_.clear();
    deletedCount_ = 0;
    connection_ = std::move(connection);
    source_ = source;
    cursorType_ = cursorType;
    // Without a lock type the recordset is read-only, and setValue, AddNew and Delete raise.
    lockType_ = lockType == adLockUnspecified ? adLockReadOnly : lockType;
    // Position 0 even with no rows: BOF and EOF then both hold through hasVisibleRows.
    position_ = 0;
    editMode_ = adEditNone;
    // The edit table is worked out again for the new source.
    editTable_.reset();
    fields_.setCount(static_cast<int>(columns_.size()));
    open_ = true;
}

void Recordset::Close() {
    requireOpen();
    // A pending edit must be updated or cancelled before closing.
    if (editMode_ != adEditNone) raise(adErrIllegalOperation);
    open_ = false;
    rows_.clear();
    stored_.reset();
    storedRows_ = 0;
    deleted_.clear();
    deletedCount_ = 0;
    columns_ = ColumnList();  // clear() would allocate a list of its own: the columns are shared
    fields_.setCount(0);
    connection_.reset();
}

bool Recordset::BOF() const {
    requireOpen();
    // While a row is being added it counts as current, so neither end holds.
    if (editMode_ == adEditAdd) return false;
    return position_ < 0 || !hasVisibleRows();
}

bool Recordset::EOF_() const {
    requireOpen();
    if (editMode_ == adEditAdd) return false;
    return position_ >= static_cast<long>(rows_.size()) || !hasVisibleRows();
}

long Recordset::firstVisibleFrom(long index, int step) const {
    while (index >= 0 && index < static_cast<long>(rows_.size()) && isDeleted(index)) index += step;
    return index;
}

void Recordset::MoveFirst() {
    requireOpen();
    // A pending edit is saved through Update first, so a move can raise whatever Update raises.
    finishPendingEdit();
    position_ = firstVisibleFrom(0, 1);
}

void Recordset::MoveLast() {
    requireOpen();
    finishPendingEdit();
    position_ = firstVisibleFrom(static_cast<long>(rows_.size()) - 1, -1);
    // With no visible row, MoveLast leaves the recordset at EOF rather than before the first row.
    if (position_ < 0) position_ = static_cast<long>(rows_.size());
}

void Recordset::MoveNext() {
    requireOpen();
    finishPendingEdit();
    if (EOF_()) raise(adErrNoCurrentRecord);
    position_ = firstVisibleFrom(position_ + 1, 1);
}

void Recordset::MovePrevious() {
    requireOpen();
    finishPendingEdit();
    if (BOF()) raise(adErrNoCurrentRecord);
    position_ = firstVisibleFrom(position_ - 1, -1);
}

long Recordset::RecordCount() const {
    requireOpen();
    // Deleted rows stay in rows_, so they are subtracted here.
    return static_cast<long>(rows_.size()) - deletedCount_;
}

const ColumnInfo& Recordset::column(int index) const {
    requireOpen();
    return columns_.at(index);
}

void Recordset::raiseNoCurrentRow() const {
    // In range with rows still visible means the current row is a deleted one.
    if (position_ >= 0 && position_ < static_cast<long>(rows_.size()) && hasVisibleRows()) raise(kErrDeletedRow);
    raise(adErrNoCurrentRecord);
}

std::vector<Variant>& Recordset::wholeRow(size_t row) {
    std::vector<Variant>& values = rows_[row];
    // A stored row is read whole at its first touch and kept; added rows and rows already read are
    // returned as they are.
    if (row < storedRows_ && values.empty()) {
        const size_t n = static_cast<size_t>(columns_.size());
        values.reserve(n);
        for (size_t c = 0; c < n; ++c) values.push_back(stored_->value(row, c));
    }
    return values;
}

Variant Recordset::value(int index) {
    requireOpen();
    // During an edit or an add the buffer answers, so unsaved values are seen.
    if (editMode_ != adEditNone) return editValues_.at(static_cast<size_t>(index));
    requireCurrent();
    return cell(static_cast<size_t>(position_), static_cast<size_t>(index));
}

Variant Recordset::originalValue(int index) {
    requireOpen();
    // During an edit the row as read is returned, since changes go only to editValues_.
    if (editMode_ == adEditAdd) return Variant::Null();
    requireCurrent();
    return cell(static_cast<size_t>(position_), static_cast<size_t>(index));
}

void Recordset::requireUpdatable() const {
    requireOpen();
    // Rows read without a connection cannot be written back either.
    if (lockType_ == adLockReadOnly || !connection_) raise(adErrFeatureNotAvailable);
}

void Recordset::setValue(int index, const Variant& value) {
    requireUpdatable();
    const ColumnInfo& col = column(index);
    // The first change copies the current row into the buffer with nothing marked; later ones
    // change a single slot.
    if (editMode_ == adEditNone) {
        requireCurrent();
        editValues_ = currentRow();
        changed_.assign(static_cast<size_t>(columns_.size()), false);
        editMode_ = adEditInProgress;
    }
    // If coercion throws, the edit has still begun but this field stays as it was.
    editValues_[static_cast<size_t>(index)] = coerced(value, col);
    changed_[static_cast<size_t>(index)] = true;
}

void Recordset::AddNew() {
    requireUpdatable();
    finishPendingEdit();
    // Every field starts Null and unmarked, so the INSERT names only the fields that were set.
    editValues_.assign(static_cast<size_t>(columns_.size()), Variant::Null());
    changed_.assign(static_cast<size_t>(columns_.size()), false);
    editMode_ = adEditAdd;
}

void Recordset::CancelUpdate() {
    requireOpen();
    endEdit();
}

void Recordset::endEdit() {
    // Drops the buffers; rows_ is untouched.
    editMode_ = adEditNone;
    editValues_.clear();
    changed_.clear();
}

void Recordset::finishPendingEdit() {
    if (editMode_ != adEditNone) Update();
}

void Recordset::Update() {
    requireUpdatable();
    // With no edit pending this still checks the recordset can be updated, then writes nothing.
    if (editMode_ == adEditAdd) saveNewRow();
    else if (editMode_ == adEditInProgress) saveChangedRow();
    endEdit();
}

QString Recordset::editTable() {
    // Worked out once per opening and kept even when empty, so a failing source raises again
    // without a new search. Failing SingleTableOf, every column must name one same base table
    // ignoring case: columns from two tables, or one without a base table, give none.
    if (!editTable_) {
        QString table = SingleTableOf(source_);
        if (table.isEmpty()) {
            for (const ColumnInfo& c : std::as_const(columns_)) {
                if (c.baseTable.isEmpty() || (!table.isEmpty() && c.baseTable.compare(table, Qt::CaseInsensitive) != 0)) {
                    table.clear();
                    break;
                }
                table = c.baseTable;
            }
        }
        editTable_ = table;
    }
    if (editTable_->isEmpty())
        raise(adErrFeatureNotAvailable, QStringLiteral("El Recordset no lee una sola tabla, y sus filas no se "
                                                       "pueden modificar: %1")
                                            .arg(source_));
    return *editTable_;
}

QStringList Recordset::baseColumns() const {
    QStringList names;
    for (const ColumnInfo& c : std::as_const(columns_)) {
        // A column's base name is used only when it comes from the edit table; otherwise the name
        // it has in the result.
        const bool sameTable = editTable_ && c.baseTable.compare(*editTable_, Qt::CaseInsensitive) == 0;
        names << (sameTable && !c.baseColumn.isEmpty() ? c.baseColumn : c.name);
    }
    return names;
}

RowCriteria Recordset::rowCriteria(const std::vector<Variant>& originals) {
    const QString table = editTable();
    const QStringList names = baseColumns();
    RowCriteria criteria;
    const QStringList keys = connection_->engine().keyColumns(table);
    for (const QString& key : keys) {
        const qsizetype at = [&] {
            for (qsizetype i = 0; i < names.size(); ++i)
                if (names[i].compare(key, Qt::CaseInsensitive) == 0) return i;
            return qsizetype(-1);
        }();
        // One missing key is enough to drop the key criteria entirely.
        if (at < 0) {  // the key is not among the fields read: fall back on every field
            criteria = {};
            break;
        }
        criteria.columns << names[at];
        criteria.originals.push_back(originals[static_cast<size_t>(at)]);
    }
    if (!criteria.columns.isEmpty()) return criteria;
    criteria.columns = names;
    criteria.originals = originals;
    // Without a key, every field must still single out the row.
    const EditStatement count = CountStatement(table, criteria);
    const ExecOutcome outcome = connection_->run(count.text, count.parameters);
    // No count row reads as 0 matches.
    const long matching = outcome.rows && outcome.rows->rowCount() > 0 ? CLng(outcome.rows->value(0, 0)) : 0;
    if (matching != 1)
        raise(kErrRowNotFound, QStringLiteral("No se encuentra la fila que se quiere actualizar: %1 filas de %2 tienen "
                                              "esos valores.")
                                   .arg(matching)
                                   .arg(table));
    return criteria;
}

Recordset::ChangedColumns Recordset::changedColumns() const {
    const QStringList names = baseColumns();
    ChangedColumns changed;
    for (size_t i = 0; i < static_cast<size_t>(columns_.size()); ++i) {
        if (!changed_[i]) continue;
        changed.names << names[static_cast<qsizetype>(i)];
        changed.values.push_back(editValues_[i]);
    }
    return changed;
}

void Recordset::saveNewRow() {
    const QString table = editTable();
    // Only marked fields are inserted; the others are left to the table.
    const auto [columns, values] = changedColumns();
    const EditStatement insert = InsertStatement(table, columns, values);
    connection_->run(insert.text, insert.parameters);
    // The new row is kept as buffered, with Null in unset fields, not read back; the recordset
    // moves onto it.
    rows_.push_back(editValues_);
    position_ = static_cast<long>(rows_.size()) - 1;
}

void Recordset::saveChangedRow() {
    std::vector<Variant>& row = currentRow();
    const auto [columns, values] = changedColumns();
    // An edit that marked nothing writes nothing.
    if (columns.isEmpty()) return;
    // The row is found by its values as read, not by the edited ones.
    const RowCriteria where = rowCriteria(row);
    const EditStatement update = UpdateStatement(editTable(), columns, values, where);
    const ExecOutcome outcome = connection_->run(update.text, update.parameters);
    // No row changed means the row's values no longer match those read.
    if (outcome.recordsAffected < 1)
        raise(kErrRowNotFound, QStringLiteral("No se encuentra la fila que se quiere actualizar. Algunos valores pueden "
                                              "haber cambiado desde la última lectura."));
    // The local row changes only after the UPDATE succeeded.
    row = editValues_;
}

void Recordset::Delete() {
    requireUpdatable();
    const bool adding = editMode_ == adEditAdd;
    CancelUpdate();
    // Delete while adding only discards the new row.
    if (adding) return;  // the row being added was never saved
    requireCurrent();
    const RowCriteria where = rowCriteria(currentRow());
    const EditStatement del = DeleteStatement(editTable(), where);
    const ExecOutcome outcome = connection_->run(del.text, del.parameters);
    if (outcome.recordsAffected < 1)
        raise(kErrRowNotFound, QStringLiteral("No se encuentra la fila que se quiere eliminar. Algunos valores pueden "
                                              "haber cambiado desde la última lectura."));
    // Resized each time because rows may have been added since; the position stays on the deleted
    // row, so reading it raises kErrDeletedRow until a move.
    deleted_.resize(rows_.size());
    deleted_[static_cast<size_t>(position_)] = true;
    ++deletedCount_;
}

}  // namespace qz::ado
