#pragma once

#include <QString>

#include <functional>

namespace qz {

// The date box's mask editor: ten characters dd/mm/yyyy with the slashes
// fixed at positions 3 and 6. A digit overwrites the character just before
// the caret (the first one when the caret stands at the start), the way the
// suite's date fields have always typed; Backspace blanks it.
struct TextoYCursor {
    QString texto;
    int cursor = 0;  // characters before the caret
};

inline constexpr int kLargoFecha = 10;

// The box's text after `tecla` (a digit, '\b' for Backspace, anything else
// changes nothing). `muestra` writes the intermediate text into the box, which
// runs the box's change handling, and returns where the caret stands after it:
// at the last position the caret goes there. Returns the final text and caret.
TextoYCursor EditaFecha(const TextoYCursor& actual, int largoMaximo, QChar tecla,
                        const std::function<int(const QString&)>& muestra);

}  // namespace qz
