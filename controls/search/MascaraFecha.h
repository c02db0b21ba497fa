#pragma once

#include <QString>

#include <functional>

namespace qz {

// The date box's mask editor: ten characters dd/mm/yyyy with the slashes
// fixed at positions 3 and 6 (counted from 1). The caret stands after what
// was typed: a digit fills the character after it, stepping over a slash, so
// the digit that opened the picker in the field stays and the next one goes
// beside it; a typed "/" steps over the slash ahead (after a single digit it
// writes that day or month with a leading zero); Backspace blanks the digit
// before the caret, or the one before a slash.
struct TextoYCursor {
    QString texto;
    int cursor = 0;  // characters before the caret
};

inline constexpr int kLargoFecha = 10;

// The box's text after `tecla` (a digit, '/', '\b' for Backspace; anything
// else changes nothing). When the key changes a character, `muestra` gets the
// text at once, before the characters that are not digits are blanked (the
// box's change handling runs on it). Returns the final text and caret.
TextoYCursor EditaFecha(const TextoYCursor& actual, int largoMaximo, QChar tecla,
                        const std::function<void(const QString&)>& muestra);

}  // namespace qz
