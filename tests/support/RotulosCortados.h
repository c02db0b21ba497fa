#pragma once

// Finds the captions of a window that do not show whole: a label, button,
// option, text or placeholder in a field, combo box, grid title or list row
// whose text needs more room than its control gives it (the width of the
// text, the height of its line, ascent plus descent, and the pixels its
// glyphs cover, against the room the style leaves inside borders and
// padding), runs outside what its containers show, or lies under a control
// painted after it (a background, a border or another caption); a number
// in a list or grid whose column is too narrow for it, wherever the view is
// scrolled (a list elides a long text, but a number cut reads as another
// number); and the title of a message or input box, which the window
// manager cuts where the box is too narrow for it.
#include <QStringList>

class QWidget;

namespace qz::test {

// One line per caption cut: control, text, what it needs and where.
QStringList RotulosCortados(QWidget& ventana);

// Runs the layouts a change has asked for, so that a window is measured as
// it will be painted.
void AsientaDisposicion();

// The control paints its whole place: its own or its skin's background, or
// the panel its kind always draws.
bool PintaSuLugar(const QWidget* w);

}  // namespace qz::test
