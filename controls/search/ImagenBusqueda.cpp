/*
 * Small clickable labels, each painting one of three white signs on a black 16 x 16 pixmap, and
 * emitting clicked on a left-button release inside the label.
 */
#include "controls/search/ImagenBusqueda.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace qz {

ImagenBusqueda::ImagenBusqueda(Signo signo, QWidget* parent) : QLabel(parent) {
    setPixmap(Dibujo(signo));
    // The 16 x 16 drawing is stretched to whatever size the label is given.
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
}

QPixmap ImagenBusqueda::Dibujo(Signo signo) {
    QPixmap dibujo(16, 16);
    dibujo.fill(Qt::black);
    QPainter p(&dibujo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (signo) {
    case Signo::Tilde: p.drawPolyline(QPolygonF({QPointF(3.5, 8.5), QPointF(6.5, 11.5), QPointF(12.5, 4.5)})); break;
    case Signo::Mas:
        p.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
        p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
        break;
    case Signo::Cruz:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
    return dibujo;
}

void ImagenBusqueda::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label emits nothing, so dragging off the image cancels the click. The
    // base handler runs in every case.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace qz
