/*
 * Applies one key to a dd/mm/yyyy mask. EditaFecha rebuilds a ten-character template with fixed
 * slashes, then passes a digit, slash or backspace to a helper. The helper edits the text in place
 * and returns the new caret, or -1. EditaFecha then shows the changed text and blanks everything
 * that is not a digit. The helpers use positions counted from 1, while the caret counts the
 * characters before it.
 */
#include "controls/search/MascaraFecha.h"

#include <algorithm>

namespace qz {

namespace {

bool EsBarra(int posicion) { return posicion == 3 || posicion == 6; }

// Positions count from 1, as the mask's rules are written.
QChar& En(QString& texto, int posicion) { return texto[posicion - 1]; }

QString Plantilla(const QString& texto) {
    // Longer text is cut and shorter text padded with blanks. The slashes overwrite whatever
    // stands at positions 3 and 6.
    QString w = texto.left(kLargoFecha).leftJustified(kLargoFecha, u' ');
    En(w, 3) = u'/';
    En(w, 6) = u'/';
    return w;
}

void BlanqueaNoDigitos(QString& w) {
    for (int p = 1; p <= kLargoFecha; ++p)
        if (!EsBarra(p) && !En(w, p).isDigit()) En(w, p) = u' ';
}

// The caret after a key; -1 when the key changes nothing.
int Digito(QString& w, int cursor, int largoMaximo, QChar digito) {
    int p = cursor + 1;
    // Example: caret 2 after "12": position 3 is a slash, so the digit goes to 4 and the caret
    // becomes 4.
    if (EsBarra(p)) ++p;
    // largoMaximo caps the positions a digit may fill. With a limit of 8, a digit at caret 8
    // changes nothing.
    if (p > std::min(largoMaximo, kLargoFecha)) return -1;
    En(w, p) = digito;
    return p;
}

int Barra(QString& w, int cursor) {
    if (EsBarra(cursor + 1)) return cursor + 1;
    // "1/" closes a day or month of one digit: "01/".
    if ((cursor == 1 || cursor == 4) && En(w, cursor).isDigit()) {
        En(w, cursor + 1) = En(w, cursor);
        En(w, cursor) = u'0';
        return cursor + 2;
    }
    return -1;
}

int Retroceso(QString& w, int cursor) {
    if (cursor < 1) return -1;
    int p = cursor;
    // Example: caret 3 stands after a slash, so position 2 is blanked and the caret becomes 1. At
    // caret 0 nothing changes.
    if (EsBarra(p)) --p;
    En(w, p) = u' ';
    return p - 1;
}

}  // namespace

TextoYCursor EditaFecha(const TextoYCursor& actual, int largoMaximo, QChar tecla,
                        const std::function<void(const QString&)>& muestra) {
    QString w = Plantilla(actual.texto);
    const int cursor = std::clamp(actual.cursor, 0, kLargoFecha);
    int nuevo = -1;
    if (tecla >= u'0' && tecla <= u'9') nuevo = Digito(w, cursor, largoMaximo, tecla);
    else if (tecla == u'/') nuevo = Barra(w, cursor);
    else if (tecla == u'\b') nuevo = Retroceso(w, cursor);
    // muestra sees the text before non-digits are blanked, so any stray characters still present
    // reach it.
    if (nuevo >= 0) muestra(w);
    BlanqueaNoDigitos(w);
    return {w, nuevo >= 0 ? nuevo : cursor};
}

}  // namespace qz
