#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace qz {

// The built-in pictures (0 to 18, by DefaultPictureIndex), drawn as line
// pictures in `color` inside `square`, for items without an icon file.
// Any other number draws nothing.
void DrawDefaultPicture(QPainter& painter, int index, const QRectF& square, const QColor& color);

}  // namespace qz
