#pragma once

#include "base/Currency.h"
#include "base/Variant.h"

#include <QColor>
#include <QLocale>
#include <QString>

#include <optional>

namespace qz {

// The list dialog's rules that need no window: stock levels, pre-ticks, the
// table a statement reads, the F5 refinement, quantities and "Nuevo".

// Stock level 1 to 4 of an article row from its reorder point and its stock.
int NivelStock(Currency puntoPedido, Currency stock);

// A colour number of the suite (red + 256 * green + 65536 * blue) as a colour;
// nullopt for a blank value or one that is not a number.
std::optional<QColor> ColorDeNivel(const Variant& nivel);

// Whether `valor` is one of the keys of `valoresDefault` (separated by ";",
// "," or "|"), whole and trimmed, case ignored. An empty value is never one.
bool EsValorDefault(const QString& valor, const QString& valoresDefault);

// The word after the first "from": the table a statement reads.
QString TablaDeSentencia(const QString& sql);

// F5: the statement narrowed by a LIKE on `campo`. The typed text travels as
// one quoted literal, and the clauses are looked for outside quoted texts, so
// what is typed never changes the statement's shape.
struct Refinamiento {
    QString sql;        // the new statement
    QString sqlActual;  // the statement before its ORDER BY / GROUP BY tail
    QString textoCaja;  // the search box's text as it is shown meanwhile
};
Refinamiento RefinaSentencia(const QString& sql, const QString& sqlActual, const QString& campo,
                             const QString& texto, bool usaLike);

// Quantities are shown with the workstation's decimal separator and read back
// the same way ("2,5" is two and a half under the Argentine locale); a text
// without a number reads 0.
Currency LeeCantidad(const QString& texto, const QLocale& locale);
QString TextoCantidad(Currency cantidad, int decimales, const QLocale& locale);

// The screen "Nuevo" opens for the dialog's table, through the launcher.
struct ComandoNuevo {
    QString comando;
    QString parametro;
};
ComandoNuevo ComandoNuevoDe(const QString& tablaConsulta);

}  // namespace qz
