#pragma once

// Finds the texts of a window drawn in colours too close to read: a caption
// against the background it lies on, a field's text and its selection, the
// rows of a list or grid and their selection, each against the contrast a
// text of that size needs (4.5 to 1). Disabled controls are left out: their
// grey says they cannot be used.
#include <QStringList>

class QColor;
class QWidget;

namespace qz::test {

constexpr double kContrasteMinimo = 4.5;

// The contrast of two colours, from 1 (the same) to 21 (black on white).
double Contraste(const QColor& a, const QColor& b);

// One line per text hard to read: control, text, its colours and their contrast.
QStringList ColoresIlegibles(QWidget& ventana);

}  // namespace qz::test
