#pragma once

#include <QColor>

#include <cstdint>

class QWidget;

namespace qz {

// The suite keeps colours as Windows colour numbers: red + 256 * green +
// 65536 * blue.
QColor ColorWindows(int32_t color);

// Paints a field's background and text while it is enabled. A style sheet,
// so that a skin set on the window cannot hide the colours the focus moves
// around; a disabled field is painted as the skin paints one.
void PintaCampo(QWidget* campo, int32_t fondo, int32_t letra);

// White with black text, as a field leaving the focus is painted.
void PintaCampoNormal(QWidget* campo);

}  // namespace qz
