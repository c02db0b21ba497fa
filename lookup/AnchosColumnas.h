#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qz {

// The column-width file "CONSULTASLEN.QZD": one Windows-1252 line per table,
// "TABLE","1440|2115|900|" and CR LF, widths in twips, each followed by "|".

struct AnchosLeidos {
    // Per list column, the saved width in twips; nullopt keeps the column's own.
    std::vector<std::optional<int>> anchos;
    // A damaged line of the table (or one whose table cannot be told) ended
    // the reading there: this says why. The widths read before it stand.
    QString problema;
};

// The widths saved for `tabla` (case ignored) for a list of `columnas`
// columns. Every line of the table is applied in file order, so the last one
// wins; a line with fewer entries than columns applies the ones it has and
// ends the reading, and so does a damaged line, entry by entry. Lines of
// other tables are passed over. No file: nothing.
AnchosLeidos LeeAnchosColumnas(const QString& ruta, const QString& tabla, int columnas);

// Rewrites the file with `anchos` (twips) as the table's only line, at the
// end, through the temporary copy `rutaAuxiliar`: the other tables' lines
// keep their order, and the file is replaced only once the copy is complete.
// Raises VbError when a file cannot be written.
void GrabaAnchosColumnas(const QString& ruta, const QString& rutaAuxiliar, const QString& tabla,
                         const std::vector<int>& anchos);

// The file's line for a table.
QByteArray LineaAnchos(const QString& tabla, const std::vector<int>& anchos);

}  // namespace qz
