#pragma once

#include "outside/data/ado/DataEngine.h"

#include <QVarLengthArray>
#include <QtGlobal>

struct sqlite3_stmt;

namespace qz::ado {

// The rows of a statement copied as SQLite hands them, before the statement
// moves on: numbers as they are, plain ASCII texts as their bytes, other
// texts as SQLite's own UTF-16 of them, blobs as their bytes. A value asked
// for becomes the Variant its column's kind makes of it, as reading it at
// once would (ReadSqliteValue).
class SqliteStoredRows final : public StoredRows {
public:
    explicit SqliteStoredRows(ColumnList columns);

    // Copies the values of the row the statement stands on. An amount no
    // money value can hold fails here, as the read itself would.
    void add(sqlite3_stmt* st);

    size_t rowCount() const override;
    Variant value(size_t row, size_t column) const override;

private:
    enum class Stored : quint8 { Null, Integer, Real, Ascii, Utf16, Blob };
    struct Cell {
        Stored stored = Stored::Null;
        qint32 bytes = 0;  // of the text or blob
        union {
            qint64 integer = 0;
            double real;
            qint64 offset;  // into bytes_
        };
    };
    void store(Cell& cell, sqlite3_stmt* st, int column);
    void copyBytes(Cell& cell, const void* bytes, int length);
    Variant valueOf(const Cell& cell, ValueKind kind) const;

    // A row of the program's tables fits in the object itself: a read of a
    // row takes one allocation.
    ColumnList columns_;
    QVarLengthArray<int, 8> moneyColumns_;  // checked as each row is stored
    QVarLengthArray<Cell, 64> cells_;  // row after row
    QVarLengthArray<char, 512> bytes_;
};

// A column of the row a statement stands on, as the program reads it.
Variant ReadSqliteValue(sqlite3_stmt* st, int column, ValueKind kind);

}  // namespace qz::ado
