/*
 * Holds the 19 built-in line pictures as functions that add subpaths to a QPainterPath on a 24 x
 * 24 grid. They are kept in an array whose position is the picture number. DrawDefaultPicture
 * builds the chosen path, maps the grid onto the target square with a translate and a scale, and
 * strokes it with a round-capped pen and no fill. It restores the painter afterwards.
 */
#include "controls/actionbar/BarPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <iterator>
#include <numbers>

namespace qz {

namespace {

// Each picture is drawn on a 24 x 24 grid.
constexpr double kGrid = 24;

using Picture = std::function<void(QPainterPath&)>;

// Starts a new subpath at the first point and joins the rest with lines; the list must not be
// empty, because its first point is read unchecked.
void Polyline(QPainterPath& path, std::initializer_list<QPointF> points) {
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it) path.lineTo(*it);
}

void Line(QPainterPath& path, double x1, double y1, double x2, double y2) { Polyline(path, {{x1, y1}, {x2, y2}}); }

// addEllipse adds its own closed subpath, so each circle is a separate shape in the path.
void Circle(QPainterPath& path, double cx, double cy, double r) { path.addEllipse(QPointF(cx, cy), r, r); }

void Page(QPainterPath& path) {
    // After returning to (14,2) the same stroke goes down to (14,7) and across to (19,7), which
    // draws the folded corner inside the outline.
    Polyline(path, {{14, 2}, {5, 2}, {5, 22}, {19, 22}, {19, 7}, {14, 2}, {14, 7}, {19, 7}});
}

void Nuevo(QPainterPath& p) {
    Page(p);
    Line(p, 12, 11, 12, 18);
    Line(p, 8.5, 14.5, 15.5, 14.5);
}

void Borrar(QPainterPath& p) {
    Line(p, 3, 6, 21, 6);
    Polyline(p, {{5.5, 6}, {7, 21}, {17, 21}, {18.5, 6}});
    Polyline(p, {{9, 6}, {9, 3}, {15, 3}, {15, 6}});
    Line(p, 10, 10, 10, 17);
    Line(p, 14, 10, 14, 17);
}

void Reporte(QPainterPath& p) {
    Page(p);
    Line(p, 8, 11, 16, 11);
    Line(p, 8, 14.5, 16, 14.5);
    Line(p, 8, 18, 13, 18);
}

void Consultar(QPainterPath& p) {
    Circle(p, 10.5, 10.5, 6.5);
    Line(p, 15.5, 15.5, 21, 21);
}

void Planilla(QPainterPath& p) {
    // addRect adds a closed rectangle; with no brush, only its outline is drawn.
    p.addRect(3, 3, 18, 18);
    Line(p, 3, 9, 21, 9);
    Line(p, 3, 15, 21, 15);
    Line(p, 9, 3, 9, 21);
    Line(p, 15, 3, 15, 21);
}

void Cancelar(QPainterPath& p) {
    Circle(p, 12, 12, 9);
    Line(p, 8.5, 8.5, 15.5, 15.5);
    Line(p, 15.5, 8.5, 8.5, 15.5);
}

void Grabar(QPainterPath& p) {
    Polyline(p, {{3, 3}, {17, 3}, {21, 7}, {21, 21}, {3, 21}, {3, 3}});
    Polyline(p, {{7, 21}, {7, 13}, {17, 13}, {17, 21}});
    Polyline(p, {{7, 3}, {7, 8}, {15, 8}, {15, 3}});
}

void Cerrar(QPainterPath& p) {
    Polyline(p, {{10, 3}, {3, 3}, {3, 21}, {10, 21}});
    Line(p, 9, 12, 21, 12);
    Polyline(p, {{16, 7}, {21, 12}, {16, 17}});
}

void Cliente(QPainterPath& p) {
    Circle(p, 12, 7.5, 4);
    Polyline(p, {{4, 21}, {4, 18}, {7, 15}, {17, 15}, {20, 18}, {20, 21}});
}

void Pedido(QPainterPath& p) {
    Polyline(p, {{8, 4}, {5, 4}, {5, 22}, {19, 22}, {19, 4}, {16, 4}});
    p.addRect(8, 2, 8, 4);
    Line(p, 8.5, 11, 15.5, 11);
    Line(p, 8.5, 15, 15.5, 15);
    Line(p, 8.5, 19, 12.5, 19);
}

void Remito(QPainterPath& p) {
    p.addRect(1.5, 5, 13.5, 11);
    Polyline(p, {{15, 9}, {19, 9}, {22.5, 12.5}, {22.5, 16}, {15, 16}});
    Circle(p, 6, 18.5, 2.2);
    Circle(p, 18, 18.5, 2.2);
}

void Cajero(QPainterPath& p) {
    p.addRect(2, 6, 20, 12);
    Circle(p, 12, 12, 3);
    Line(p, 5.5, 9.5, 5.5, 14.5);
    Line(p, 18.5, 9.5, 18.5, 14.5);
}

void Cambiar(QPainterPath& p) {
    Polyline(p, {{3, 11}, {3, 7}, {20, 7}});
    Polyline(p, {{16.5, 3.5}, {20, 7}, {16.5, 10.5}});
    Polyline(p, {{21, 13}, {21, 17}, {4, 17}});
    Polyline(p, {{7.5, 13.5}, {4, 17}, {7.5, 20.5}});
}

void Importar(QPainterPath& p) {
    Polyline(p, {{3, 15}, {3, 21}, {21, 21}, {21, 15}});
    Line(p, 12, 3, 12, 15);
    Polyline(p, {{7, 10}, {12, 15}, {17, 10}});
}

void ProcesarIa(QPainterPath& p) {
    // A four-pointed outline closed back on its start at (10,4), plus a small cross centred at
    // (19,5).
    Polyline(p, {{10, 4}, {11.8, 10.2}, {18, 12}, {11.8, 13.8}, {10, 20}, {8.2, 13.8}, {2, 12}, {8.2, 10.2}, {10, 4}});
    Line(p, 19, 2, 19, 8);
    Line(p, 16, 5, 22, 5);
}

void Pantalla(QPainterPath& p) {
    p.addRect(2, 3, 20, 14);
    Line(p, 12, 17, 12, 21);
    Line(p, 8, 21, 16, 21);
}

void Impresora(QPainterPath& p) {
    Polyline(p, {{6, 9}, {6, 2}, {18, 2}, {18, 9}});
    Polyline(p, {{6, 18}, {2, 18}, {2, 9}, {22, 9}, {22, 18}, {18, 18}});
    p.addRect(6, 14, 12, 8);
}

void Compartir(QPainterPath& p) {
    Circle(p, 18, 5, 3);
    Circle(p, 6, 12, 3);
    Circle(p, 18, 19, 3);
    Line(p, 8.6, 13.5, 15.4, 17.5);
    Line(p, 15.4, 6.5, 8.6, 10.5);
}

void Ajustes(QPainterPath& p) {
    Circle(p, 12, 12, 3);
    Circle(p, 12, 12, 7);
    // Eight spokes 45 degrees apart around the ring, each running from radius 7 out to radius 10.
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        Line(p, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 10 * std::cos(a), 12 + 10 * std::sin(a));
    }
}

// The position in this array is the picture number, 0 to 18; reordering it changes which picture
// each number draws.
const Picture kPictures[] = {Nuevo,  Borrar,  Reporte, Consultar, Planilla,   Cancelar, Grabar,
                             Cerrar, Cliente, Pedido,  Remito,    Cajero,     Cambiar,  Importar,
                             ProcesarIa, Pantalla, Impresora, Compartir, Ajustes};

}  // namespace

void DrawDefaultPicture(QPainter& painter, int index, const QRectF& square, const QColor& color) {
    // Out-of-range numbers and empty squares return before the painter is touched.
    if (index < 0 || index >= static_cast<int>(std::size(kPictures)) || square.isEmpty()) return;
    QPainterPath path;
    kPictures[index](path);
    // save and restore undo the antialiasing, transform, pen and brush set below, so the caller's
    // painter state is unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // Separate x and y scales map the 24-unit grid exactly onto the square; a rectangle that is
    // not square stretches the picture.
    painter.scale(square.width() / kGrid, square.height() / kGrid);
    // The width of 1.8 is in grid units and scales with the picture: a 48-pixel square strokes at
    // 3.6 pixels.
    QPen pen(color, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

}  // namespace qz
