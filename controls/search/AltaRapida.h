#pragma once

#include "base/Variant.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace qz::ado {
class Connection;
}

namespace qz {

// Quick creation: a record of a small master table made on the spot from the
// text typed into the search box, its code the next free number. The rules
// and the database work live here; the search control asks and shows.

// A table where quick creation may be offered, the task right it needs and
// the width of its codes.
struct TablaDeAlta {
    QString tabla;
    QString tarea;
    int largoCodigo = 4;
};
std::optional<TablaDeAlta> BuscaTablaDeAlta(const QString& tabla);

// The table's name as the offer shows it: without every "v_ta_", "v_ma_",
// "ta_" and "ma_", in that order and without regard to case.
QString NombreOferta(const QString& tabla);

// The user holds the task (ta_tareas). Failures raise VbError.
bool TieneTarea(ado::Connection& conexion, const QString& usuario, const QString& tarea);

// The code after the highest one: the number the text begins with (as Val
// reads it), plus one, rounded to a whole number, halves to even; worked on
// its decimal digits, so a code of any length keeps every digit. Right-aligned
// in `largo` blanks; a longer number is never cut. No highest code (Null,
// Empty, or a text that begins with no number) gives 1. nullopt when the
// highest code stands for a number no code can follow (an exponent of
// hundreds of digits).
std::optional<QString> SiguienteCodigo(const Variant& maximo, int largo);

// The description as it is stored: trimmed, fitted to 50 characters, then
// without commas and apostrophes.
QString DescripcionParaAlta(const QString& texto);

struct PedidoAlta {
    QString tabla;
    QString campoCodigo;
    QString campoDescripcion;
    QString texto;    // what the user typed
    QString usuario;  // whose task right is checked again when creating
    QString cuenta;   // the account of a new maintenance record
    QDate hoy;        // the workstation's date, stamped on new sale conditions
};

struct ResultadoAlta {
    enum class Estado { NadaQueHacer, SinPermiso, Duplicado, NoCabe, SinFilas, Fallo, Creado };
    Estado estado = Estado::NadaQueHacer;
    QString codigo;     // the new code, right-aligned as stored
    QString sentencia;  // the record's insert, values shown in place, for the messages
    QString error;      // the database's description of a failure
    QString campoCodigo;   // NoCabe: the code column
    int anchoColumna = 0;  // NoCabe: the characters it holds (0: not known)
};

// Checks the right, the description and the next code and writes the record
// (and, for a sale or purchase motive, its eight posting rows) in one
// transaction that holds the table's next number until it ends: two
// workstations never store the same code, and a failure leaves nothing. A
// next code longer than the code column holds is refused before the insert.
ResultadoAlta CreaRegistro(ado::Connection& conexion, const PedidoAlta& pedido);

// What the user is told of an outcome; empty when there is nothing to tell.
QString MensajeAlta(const ResultadoAlta& resultado, const QString& tabla);

// A statement with its '?' replaced by the values as literals: what the
// messages show of a statement whose values travelled bound.
QString SentenciaConValores(const QString& texto, const std::vector<Variant>& valores);

}  // namespace qz
