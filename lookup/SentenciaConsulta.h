#pragma once

#include "core/MascarasConsultas.h"  // RegMascaraConsulta

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qz {

// How the lookup engine turns a request into one SELECT. Everything here is
// text work: the mask file and the column probe come in through
// FuentesConsulta, so the rules can be checked without a database.

// The row limit: the number the setting TopConsArt begins with, rounded to a
// whole number; 1000 when that is not a positive number that fits.
int LimiteFilas(const QString& topConsArt);

// A condition longer than one character that does not begin with "(" comes
// back as " (" + condition + ") "; anything else as it is.
QString CondicionEntreParentesis(const QString& where);

// The column list of a mask: its bars as commas, trimmed, one leading and one
// trailing comma removed; "*" when nothing remains.
QString ColumnasDeMascara(const QString& camposMascara);

// A mask's table or condition without the characters 0 and 255, trimmed.
QString LimpiaCampoMascara(const QString& campo);

// Why a mask record cannot become SQL ("" when it can): the table and every
// column must be plain names (letters, digits, "_", "@", "#", "$", dotted
// parts or a [bracketed] name; "*" for a column) and the condition may hold no
// ";", "--" or "/*", nor control characters.
QString ProblemaDeMascara(const QString& tabla, const QString& columnas, const QString& condicion);

// The statement is one statement and a SELECT: what the lookups may run.
bool EsLecturaUnica(const QString& sql);

// The columns of a fallback lookup over a table without a mask.
struct ColumnasDeTabla {
    QString lista;          // each name followed by ",", the taken fields in reverse order
    QString campoBusqueda;  // empty when no field became the search column
};
// The three tables with a fixed column list; nullopt for any other.
std::optional<ColumnasDeTabla> ColumnasFijas(const QString& tabla);
// The column list gathered from the table's own fields, in their order.
ColumnasDeTabla ColumnasPorCampos(const QString& tabla, const QStringList& campos);

struct PedidoConsulta {
    QString sql;                // a table or view name, or a statement containing SELECT
    QString CampoBusqueda;      // search and ordering column; may be empty
    QString Where;              // extra condition; may be empty
    QString SentenciaOpcional;  // statement for a bare table without a mask; may be empty
    QString TopConsArt;         // the setting's text, read at every search
    bool usarMascaras = false;
};

// What the mask file holds for one table.
struct MascaraLeida {
    std::optional<RegMascaraConsulta> registro;  // the first record of the table
    QString problema;                            // the file cannot be used; said to the user
};

struct FuentesConsulta {
    // The mask file's record for the table (the lookup's name, trimmed).
    std::function<MascaraLeida(const QString& tabla)> mascara;
    // The names of the table's fields, in order (the column probe).
    std::function<QStringList(const QString& tabla)> campos;
};

enum class OrigenSentencia {
    Llamador,   // the caller's own statement
    Mascara,    // a record of the mask file
    Opcional,   // the caller's optional statement
    Tabla,      // built from the table's columns
    Rechazada,  // a one-column mask and no search column: nothing to show
};

struct SentenciaConsulta {
    QString sql;
    QString CampoBusqueda;  // written back to the caller
    QString Where;          // written back to the caller
    OrigenSentencia origen = OrigenSentencia::Llamador;
    QString aviso;          // a mask that could not be used, for the user; the fallback stands
};

SentenciaConsulta ArmaSentenciaConsulta(const PedidoConsulta& pedido, const FuentesConsulta& fuentes);

// The message of a refused lookup (a mask of one column, no search column).
inline constexpr const char* kMensajeConfigurarConsulta = "Debe configurar la consulta para esta tabla";

}  // namespace qz
