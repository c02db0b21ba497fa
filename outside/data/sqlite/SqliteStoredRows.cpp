#include "outside/data/sqlite/SqliteStoredRows.h"

#include "outside/data/ado/ColumnTypes.h"

#include <QByteArray>

#include <sqlite3.h>

#include <cstring>
#include <utility>

namespace qz::ado {

namespace {

// Eight bytes at a time: the high bit of any byte marks a text beyond ASCII.
bool IsAscii(const unsigned char* text, int bytes) {
    quint64 any = 0;
    int i = 0;
    for (; i + 8 <= bytes; i += 8) {
        quint64 word;
        std::memcpy(&word, text + i, sizeof word);
        any |= word;
    }
    for (; i < bytes; ++i) any |= text[i];
    return (any & 0x8080808080808080ULL) == 0;
}

// How a text column's value is handed on: an expression's text is a text.
ValueKind TextKind(ValueKind kind) { return kind == ValueKind::Unknown ? ValueKind::String : kind; }

Variant BlobText(const char* bytes, int length) {
    return Variant(QString::fromLatin1(QByteArray(bytes, length).toHex()));
}

}  // namespace

// A text column as stored (UTF-8): plain ASCII is widened as it is; anything
// else goes through SQLite's own conversion, which keeps what UTF-8 cannot
// hold (a lone surrogate) as it was written.
Variant ReadSqliteValue(sqlite3_stmt* st, int col, ValueKind kind) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL: return Variant::Null();
    case SQLITE_INTEGER: return VariantFromInteger(sqlite3_column_int64(st, col), kind);
    case SQLITE_FLOAT: return VariantFromReal(sqlite3_column_double(st, col), kind);
    case SQLITE_BLOB:
        return BlobText(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
    default: {
        const unsigned char* utf8 = sqlite3_column_text(st, col);
        const int length = sqlite3_column_bytes(st, col);
        if (IsAscii(utf8, length))
            return VariantFromText(QString::fromLatin1(reinterpret_cast<const char*>(utf8), length), TextKind(kind));
        const void* text = sqlite3_column_text16(st, col);
        const int bytes = sqlite3_column_bytes16(st, col);
        return VariantFromText(QString(static_cast<const QChar*>(text), bytes / 2), TextKind(kind));
    }
    }
}

SqliteStoredRows::SqliteStoredRows(ColumnList columns) : columns_(std::move(columns)) {
    for (qsizetype c = 0; c < columns_.size(); ++c)
        if (columns_.at(c).type.kind == ValueKind::Currency) moneyColumns_.append(static_cast<int>(c));
}

void SqliteStoredRows::copyBytes(Cell& cell, const void* bytes, int length) {
    cell.offset = static_cast<qint64>(bytes_.size());
    cell.bytes = length;
    if (length > 0) bytes_.append(static_cast<const char*>(bytes), length);
}

void SqliteStoredRows::add(sqlite3_stmt* st) {
    const qsizetype first = cells_.size();
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c) store(cells_.emplace_back(), st, c);
    const Cell* row = cells_.constData() + first;
    for (const int c : moneyColumns_)
        if (row[c].stored != Stored::Null) valueOf(row[c], ValueKind::Currency);
}

// The column's value is read through the one handle SQLite gives for it,
// rather than asking for the column anew for its type, its text and its
// length. That handle holds no mutex; the engine's connections are opened
// without one (SQLITE_OPEN_NOMUTEX: one thread uses each), so it reads as a
// handle holding it would.
void SqliteStoredRows::store(Cell& cell, sqlite3_stmt* st, int c) {
    sqlite3_value* value = sqlite3_column_value(st, c);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
        cell.stored = Stored::Integer;
        cell.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        cell.stored = Stored::Real;
        cell.real = sqlite3_value_double(value);
        break;
    case SQLITE_BLOB:
        cell.stored = Stored::Blob;
        copyBytes(cell, sqlite3_value_blob(value), sqlite3_value_bytes(value));
        break;
    default: {
        const unsigned char* utf8 = sqlite3_value_text(value);
        const int length = sqlite3_value_bytes(value);
        if (IsAscii(utf8, length)) {
            cell.stored = Stored::Ascii;
            copyBytes(cell, utf8, length);
        } else {
            cell.stored = Stored::Utf16;
            const void* text = sqlite3_value_text16(value);
            copyBytes(cell, text, sqlite3_value_bytes16(value));
        }
    }
    }
}

size_t SqliteStoredRows::rowCount() const {
    return columns_.isEmpty() ? 0 : static_cast<size_t>(cells_.size()) / static_cast<size_t>(columns_.size());
}

Variant SqliteStoredRows::value(size_t row, size_t column) const {
    const Cell& cell = cells_.at(static_cast<qsizetype>(row * static_cast<size_t>(columns_.size()) + column));
    return valueOf(cell, columns_.at(static_cast<qsizetype>(column)).type.kind);
}

Variant SqliteStoredRows::valueOf(const Cell& cell, ValueKind kind) const {
    const char* bytes = bytes_.data() + (cell.stored >= Stored::Ascii ? cell.offset : 0);
    switch (cell.stored) {
    case Stored::Null: return Variant::Null();
    case Stored::Integer: return VariantFromInteger(cell.integer, kind);
    case Stored::Real: return VariantFromReal(cell.real, kind);
    case Stored::Ascii: {  // most often a text column's: nothing to convert
        QString text = QString::fromLatin1(bytes, cell.bytes);
        return kind == ValueKind::String ? Variant(std::move(text)) : VariantFromText(std::move(text), TextKind(kind));
    }
    case Stored::Utf16: {
        QString text(cell.bytes / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, static_cast<size_t>(cell.bytes / 2) * 2);
        return VariantFromText(std::move(text), TextKind(kind));
    }
    case Stored::Blob: return BlobText(bytes, cell.bytes);
    }
    return Variant::Null();
}

}  // namespace qz::ado
