/*
 * Puts the suite's highlight colours into the application palette for active and inactive windows,
 * and keeps the palette from before the first install so QuitaColoresDelSuite can restore it.
 */
#include "base/ColoresDelSuite.h"

#include <QApplication>
#include <QPalette>

#include <optional>

namespace qz {
namespace {

const QColor kSeleccion(0x31, 0x6a, 0xc5);

std::optional<QPalette>& ColoresPrevios() {
    static std::optional<QPalette> colores;
    return colores;
}

}  // namespace

void InstalaColoresDelSuite() {
    QPalette colores = QApplication::palette();
    // Only the first install saves a palette, so installing twice still restores the palette from
    // before any of the suite's colours.
    if (!ColoresPrevios()) ColoresPrevios() = colores;
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive}) {
        colores.setColor(grupo, QPalette::Highlight, kSeleccion);
        colores.setColor(grupo, QPalette::HighlightedText, Qt::white);
    }
    QApplication::setPalette(colores);
}

void QuitaColoresDelSuite() {
    if (!ColoresPrevios()) return;
    QApplication::setPalette(*ColoresPrevios());
    ColoresPrevios().reset();
}

}  // namespace qz
