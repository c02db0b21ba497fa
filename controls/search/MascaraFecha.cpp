#include "controls/search/MascaraFecha.h"

#include <algorithm>

namespace qz {

namespace {

bool EsBarra(int posicion) { return posicion == 3 || posicion == 6; }

// Positions count from 1, as the mask's rules are written.
QChar& En(QString& texto, int posicion) { return texto[posicion - 1]; }

QString Plantilla(const QString& texto) {
    QString w = texto.left(kLargoFecha).leftJustified(kLargoFecha, u' ');
    En(w, 3) = u'/';
    En(w, 6) = u'/';
    return w;
}

void BlanqueaNoDigitos(QString& w) {
    for (int p = 1; p <= kLargoFecha; ++p)
        if (!EsBarra(p) && !En(w, p).isDigit()) En(w, p) = u' ';
}

}  // namespace

TextoYCursor EditaFecha(const TextoYCursor& actual, int largoMaximo, QChar tecla,
                        const std::function<int(const QString&)>& muestra) {
    QString w = Plantilla(actual.texto);
    int p = actual.cursor > 0 ? std::min(actual.cursor, kLargoFecha) : 1;
    if (tecla >= u'0' && tecla <= u'9') {
        if (p == 3) p = 4;
        else if (p == 6) p = 7;
        En(w, p) = tecla;
        const int cursorTrasCambio = muestra(w);
        p = p < largoMaximo ? p + 1 : cursorTrasCambio;
    } else if (tecla == u'\b') {
        if (p == 3) p = 2;
        else if (p == 6) p = 5;
        En(w, p) = u' ';
        const int cursorTrasCambio = muestra(w);
        p = p > 1 ? p - 1 : cursorTrasCambio;
    }
    BlanqueaNoDigitos(w);
    return {w, p};
}

}  // namespace qz
