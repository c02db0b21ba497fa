#pragma once

#include "base/Currency.h"
#include "transfer/ReglaImporte.h"

#include <QString>

namespace qz {

// Where the entry's rows are written, which decides what amount they keep.
enum class DondeSeGuarda {
    // A SQLite file, by the embedded engine or the SQLite ODBC driver. The
    // save writes `Importe` and `CABImporte` as number literals: a whole
    // amount is kept as an INTEGER, exactly; any other as a REAL, which
    // keeps 15 significant digits (and the driver reads back 15), so an
    // amount of more is read, summed and printed as another.
    ArchivoSqlite,
    // The suite's server: its money type, ±922.337.203.685.477,5807.
    Servidor,
};

// The road of the connection in use.
DondeSeGuarda DondeSeGuardaLaBase();

// Whether `importe` is kept exactly where the rows are written, whatever its
// sign (a row holds the amount's magnitude, `CABImporte` the signed total).
bool ImporteGuardable(SumaImportes importe, DondeSeGuarda donde);

// The reason a line's amount cannot be saved, naming its account and what
// the database keeps; empty when it can.
QString ReglaImporteGuardable(const QString& cuenta, Currency importe, DondeSeGuarda donde);
// The same for the entry's total, the signed sum of its lines.
QString ReglaTotalGuardable(SumaImportes total, DondeSeGuarda donde);

}  // namespace qz
