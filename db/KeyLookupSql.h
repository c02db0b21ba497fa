#pragma once

#include "base/Variant.h"

#include <QString>

#include <optional>

namespace qz {

// Data type codes of a key value (VB variant type numbers).
enum KeyTypeCode { kKeyText = 8, kKeyDate = 7, kKeyLong = 3, kKeySingle = 4, kKeyDouble = 5 };

// The code a caller's value stands for, compared as a number ("8" counts as 8);
// -1 for anything else, which selects the raw rendering.
int KeyTypeOf(const Variant& tipodato);

// The number a key value begins with, written plainly with '.' ("12abc" -> "12").
QString NumericKeyText(const QString& value);

// A date key as the date roads write it: the caller's literal ('31/01/2024',
// also bare or between #) when it reads as a day/month/year date, with an
// optional time of day, in the quoted day/month/year form; nullopt otherwise.
std::optional<QString> DateKeyLiteral(const QString& valorBuscado);
// "campo = '<date>' " for a date key; a value that is no date is never pasted
// into the text: the comparison then finds no row.
QString DateKeyComparison(const QString& campo, const QString& valorBuscado);

// The lookups' query texts. `ValorBuscado` is quoted on the text and date
// roads and read as a number on the numeric ones; on the "other" road and in
// `Condicion` it is SQL written by the program itself, never outside text.
QString ExisteEnTablaSql(const QString& tabla, const QString& valorBuscado, const QString& campo,
                         const Variant& tipodato, const QString& condicion);
QString ExisteEnTablaSTSql(const QString& tabla, const QString& valorBuscado, const QString& campo,
                           const Variant& tipodato, const QString& condicion);
QString DatosTablaSql(const QString& tabla, const QString& valorBuscado, const QString& campo,
                      const Variant& tipodato, const QString& condicion, bool usaTrim);

QString BuscaMaximoSql(const QString& queTabla, const QString& queCampo, const std::optional<QString>& condicion);
QString BuscaMinimoSql(const QString& queTabla, const QString& queCampo, const std::optional<QString>& condicion);
QString BuscaUltimoCodigoSql(const QString& queTabla, const QString& queCampo, const QString& condicion);

}  // namespace qz
