#pragma once

#include "base/Variant.h"

#include <QString>

#include <memory>

namespace qz {

namespace ado {
class Recordset;
}

// The letters a voucher book keeps a group of columns for, as messages list them.
inline constexpr const char* kLetrasComprobante = "A,B,C,E,R,X,M";

// Whether the letter (trimmed, any case) is one of kLetrasComprobante.
bool EsLetraDeTalonario(const QString& letra);

// A book column of the letter's group: ColumnaLetra("x", "_ULTIMO_NRO") is
// "X_ULTIMO_NRO", ColumnaVence("x") is "VenceX". A letter outside the list
// raises VbError 3265, as a missing column does, so that no other text ever
// becomes part of a column name.
QString ColumnaLetra(const QString& letra, const QString& sufijo);
QString ColumnaVence(const QString& letra);

// A number as the voucher keys write it: rounded to a whole number and
// zero-padded to `ancho` digits ("0001", "00000123").
QString ConDigitos(double valor, int ancho);
// A value as a number: a text as VB's Val reads it ("0012" is 12, "x" is
// 0), Null and Empty as 0.
double ValorNumerico(const Variant& valor);

// A branch and a number of a book column: four and eight digits. A book
// number of zero proposes "00000001".
QString TextoSucursal(const Variant& valor);
QString TextoNumeroDeLibro(const Variant& valor);

// The number written plainly for a numeric comparison ("5" for "0005").
QString NumeroSql(const QString& texto);

// A LIKE condition that finds `texto` anywhere in `columna`, its wildcards
// escaped: "Letras LIKE '%A%' ESCAPE '\'".
QString CondicionContiene(const QString& columna, const QString& texto);

// Whether a query on the shared connection brings back a row. The query
// runs read-only through the database class.
bool HayFilas(const QString& sql);
// The first column of the query's first row; Null when it brings none.
Variant PrimerValor(const QString& sql);

// A field of the current row with Null read as Empty.
Variant ValorCampo(ado::Recordset& rs, const QString& nombre);

}  // namespace qz
