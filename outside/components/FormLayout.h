#pragma once

#include <QRect>

class QWidget;

namespace qz {

// The suite's forms were laid out in twips; 15 twips make a pixel at 96 dpi.
constexpr int Px(int twips) { return twips / 15; }
inline QRect PxRect(int x, int y, int width, int height) { return {Px(x), Px(y), Px(width), Px(height)}; }

// The twips per pixel of the screen `widget` is on (the primary screen when
// none is given): 1440 over its logical dots per inch; 0 when no screen
// reports a resolution. Laid-out forms keep the fixed 15 of Px(); controls that
// draw themselves in twips convert with these.
double TwipsPerPixelX(const QWidget* widget = nullptr);
double TwipsPerPixelY(const QWidget* widget = nullptr);

// Places a form in the middle of the primary screen's free area.
void CenterOnScreen(QWidget& form);

}  // namespace qz
