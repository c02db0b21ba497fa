/*
 * Gives the twips-per-pixel ratio of the screen a widget is on, falling back to the primary
 * screen, and centres forms in the primary screen's free area.
 */
#include "outside/components/FormLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qz {

namespace {

const QScreen* ScreenOf(const QWidget* widget) {
    if (widget && widget->screen()) return widget->screen();
    return QGuiApplication::primaryScreen();
}

// At 96 dpi this gives 1440 / 96 = 15, and at 120 dpi it gives 12. A non-positive resolution
// yields 0 instead of a division.
double TwipsPerPixel(qreal dotsPerInch) { return dotsPerInch > 0 ? 1440.0 / dotsPerInch : 0.0; }

}  // namespace

double TwipsPerPixelX(const QWidget* widget) {
    const QScreen* screen = ScreenOf(widget);
    return screen ? TwipsPerPixel(screen->logicalDotsPerInchX()) : 0.0;
}

double TwipsPerPixelY(const QWidget* widget) {
    const QScreen* screen = ScreenOf(widget);
    return screen ? TwipsPerPixel(screen->logicalDotsPerInchY()) : 0.0;
}

void CenterOnScreen(QWidget& form) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    // Integer halves are used. A form wider or taller than the free area gets a smaller offset, so
    // it starts left of or above the free area.
    form.move(free.x() + (free.width() - form.width()) / 2, free.y() + (free.height() - form.height()) / 2);
}

}  // namespace qz
