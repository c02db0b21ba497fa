#pragma once

#include "base/Variant.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qz::ado {
class Connection;
}

namespace qz {

// One row of the result list: the description the user reads and the code
// that travels with it, exactly as stored.
struct LineaBusqueda {
    QString descripcion;
    QString codigo;
};

// What one keystroke searches for.
struct PedidoBusqueda {
    QString tabla;
    QString campoDescripcion;  // one column, or several separated by commas
    QString campoCodigo;
    QString filtroExtra;       // appended after the matching condition
    QString idLista;           // not blank: the price-list article search
    QString buscar;            // the text as typed
};

// A statement whose typed values travel only as bound parameters.
struct SentenciaBusqueda {
    QString texto;
    std::vector<Variant> valores;
    int columnasDescripcion = 1;  // the leading columns that make up the description
};

inline constexpr int kMaximoLineasBusqueda = 100;

// The typed words as one pattern: every blank a "%", and "%" at both ends,
// so two words find the rows that hold the first and, after it, the second.
QString PatronBusqueda(const QString& buscar);

// The first 100 rows of the table whose description or code matches.
SentenciaBusqueda ArmaSentenciaBusqueda(const PedidoBusqueda& pedido);

// Runs it on the connection. Failures raise VbError as the data layer reports them.
std::vector<LineaBusqueda> EjecutaBusqueda(ado::Connection& conexion, const SentenciaBusqueda& sentencia);

// A price-list code as the lists store it: a number right-aligned in `largo`
// blanks (a longer one keeps its leftmost characters); anything else trimmed.
QString FmtLeerCodigo(const QString& codigo, int largo = 0);

// A field's value as text: Null is an empty text.
QString FieldVal(const Variant& valor);

}  // namespace qz
