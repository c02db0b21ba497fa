#pragma once

#include <QRect>

class QWidget;

namespace qz {

// The suite's forms were laid out in twips; 15 twips make a pixel at 96 dpi.
constexpr int Px(int twips) { return twips / 15; }
inline QRect PxRect(int x, int y, int width, int height) { return {Px(x), Px(y), Px(width), Px(height)}; }

// Places a form in the middle of the primary screen's free area.
void CenterOnScreen(QWidget& form);

}  // namespace qz
