#pragma once

#include <QString>

namespace qz {

// A header number in the "0000" or "00000000" form: a number rounded to a
// whole one and padded with zeros; any other text as it is.
QString FormatoCeros(const QString& texto, int ancho);

}  // namespace qz
