#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace qz {

// An insert into MV_ASIENTOS read back from a statement's text, with the
// quoting rules of SQL: a comma inside a quoted value is part of it, and a
// bracketed column name ([DEBE-HABER]) is the name inside.
struct InsertAsiento {
    QStringList columnas;            // as listed, brackets removed
    std::vector<QStringList> filas;  // each row's values: texts unquoted, anything else as written
    bool conValores = true;          // false for an insert that takes its rows from a query
    QString ilegible;                // why the insert cannot be read, empty when it can

    // The position of a column, case ignored; -1 when it is not listed.
    int Columna(const QString& nombre) const;
    bool TieneColumna(const QString& nombre) const { return Columna(nombre) >= 0; }
};

// Every insert into MV_ASIENTOS the text holds, in order. The table may be
// written with brackets, an owner or the administration prefix ("@ADMIN_");
// a table whose name merely begins with MV_ASIENTOS (MV_ASIENTOSCCOSTO) is
// another table.
std::vector<InsertAsiento> InsertsDeAsientos(const QString& sentencia);

// The condition of every deletion of MV_ASIENTOS rows ("DELETE [FROM]
// MV_ASIENTOS ...") the text holds: the text after the table name up to the
// end of that statement, blank when there is none.
QStringList BorradosDeAsientos(const QString& sentencia);

}  // namespace qz
