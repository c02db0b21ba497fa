#pragma once

#include "lookup/SentenciaConsulta.h"  // MascaraLeida

#include <QString>

namespace qz {

// Reads the query-mask file "consultas.qzd" record by record, from the
// first, and returns the first record whose table (characters 0 and 255
// removed, trimmed) is `tabla`, case ignored. Only whole records are read:
//   - no file, or a file that cannot be opened: no record and no problem
//     (the lookup takes its fallback);
//   - a record that does not end in CR LF, or a piece of a record at the end,
//     met before the table's record: no record, and the problem to tell the
//     user (the records after a damaged one cannot be trusted).
MascaraLeida BuscaMascara(const QString& ruta, const QString& tabla);

}  // namespace qz
