#pragma once

#include "base/Variant.h"

#include <QString>

#include <vector>

namespace qz::ado {

class Recordset;

// One column of a recordset, read and written on its current row.
class Field {
public:
    Field(Recordset* owner, int index) : owner_(owner), index_(index) {}

    const QString& Name() const;
    Variant Value() const;
    // Starts an edit of the current row (or fills the row being added).
    void setValue(const Variant& value);
    Field& operator=(const Variant& value) {
        setValue(value);
        return *this;
    }
    Variant OriginalValue() const;
    int Type() const;         // ADO data type code
    int DefinedSize() const;  // characters for texts, bytes otherwise

private:
    Recordset* owner_;
    int index_;
};

// A recordset's fields, by position or by name ignoring case.
class Fields {
public:
    int Count() const { return count_; }
    Field& Item(int index);
    Field& Item(const QString& name);

private:
    friend class Recordset;
    void setCount(int count);

    Recordset* owner_ = nullptr;
    std::vector<Field> items_;  // kept from one opening to the next: a field is its position
    int count_ = 0;
};

}  // namespace qz::ado
