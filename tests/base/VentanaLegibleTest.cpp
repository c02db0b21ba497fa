// The checkers the window tests rely on find what a cashier would see cut or
// hard to read, and nothing where a window shows its texts whole.
#include "tests/support/AparienciaDelPrograma.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qz {
namespace {

// A window of one or two controls, each sized by the font it is drawn in.
struct Caso {
    const char* nombre;
    // Adds the case's controls to the window it is given. It runs on a 400 by 200 window before
    // that window is shown.
    std::function<void(QWidget&)> arma;
    const char* encuentra;  // a part of the one line expected; empty: nothing found
};

// Height of one line of text in the widget's font. Controls are sized from it so that each case
// holds whatever font the machine uses.
int Linea(const QWidget& w) { return w.fontMetrics().height(); }

// Creates a control as a child of the window, so the window deletes it, and places it at the given
// absolute geometry.
template <typename Control>
Control* Pon(QWidget& ventana, const QString& texto, QRect lugar) {
    auto* c = new Control(&ventana);
    c->setText(texto);
    c->setGeometry(lugar);
    return c;
}

const Caso kCasos[] = {
    {"a label as tall as its line", [](QWidget& v) { Pon<QLabel>(v, "Cargar", QRect(10, 10, 200, Linea(v))); }, ""},
    {"a label shorter than its line",
     [](QWidget& v) { Pon<QLabel>(v, "Cargar", QRect(10, 10, 200, Linea(v) - 3)); }, "Cargar\" needs"},
    {"a label narrower than its text",
     [](QWidget& v) { Pon<QLabel>(v, "Comprobante", QRect(10, 10, 20, 2 * Linea(v))); }, "Comprobante\" needs"},
    {"a button whose skin pads it above and below",
     [](QWidget& v) {
         // Line height plus 4 is less than the 8 pixels that the 1px border and 3px padding take
         // above and below together, so the text cannot fit.
         auto* b = Pon<QPushButton>(v, "Cargar", QRect(10, 10, 120, Linea(v) + 4));
         b->setStyleSheet("border: 1px solid gray; padding: 3px 8px;");
     },
     "Cargar\" needs"},
    {"a button with room for its line inside its border",
     [](QWidget& v) {
         // With no vertical padding, the border takes 2 of the 4 extra pixels and the line still
         // fits.
         auto* b = Pon<QPushButton>(v, "Cargar", QRect(10, 10, 120, Linea(v) + 4));
         b->setStyleSheet("border: 1px solid gray; padding: 0px 8px;");
     },
     ""},
    {"a placeholder longer than its field",
     [](QWidget& v) {
         auto* e = new QLineEdit(&v);
         e->setPlaceholderText("ingrese el nombre del servidor e instancia");
         // The field holds only placeholder text, and 60 pixels cannot show all of it.
         e->setGeometry(10, 10, 60, Linea(v) + 8);
     },
     "instancia\" needs"},
    {"a label under a later one that paints its background",
     [](QWidget& v) {
         Pon<QLabel>(v, "Fecha contable", QRect(10, 10, 200, 2 * Linea(v)));
         // The second label is empty but paints its background, which hides the part of the first
         // label's text beneath it.
         Pon<QLabel>(v, "", QRect(40, 10, 100, 2 * Linea(v)))->setAutoFillBackground(true);
     },
     "lies under"},
    {"a label whose text runs into a later one's",
     [](QWidget& v) {
         Pon<QLabel>(v, "REMESA ENTRE CAJAS", QRect(10, 10, 300, 2 * Linea(v)));
         // The later label's own text lies over the longer caption's text.
         Pon<QLabel>(v, "N°", QRect(40, 10, 40, 2 * Linea(v)));
     },
     "runs into the text \"N°\""},
    {"an empty label over a caption, painting nothing",
     [](QWidget& v) {
         Pon<QLabel>(v, "ZELO TEK", QRect(10, 10, 200, 2 * Linea(v)));
         // An empty label that paints no background hides nothing, so no fault is expected.
         Pon<QLabel>(v, "", QRect(10, 20, 200, 2 * Linea(v)));
     },
     ""},
    {"a button cut by the edge of its window",
     [](QWidget& v) { Pon<QPushButton>(v, "Imprimir", QRect(v.width() - 60, 10, 90, 2 * Linea(v))); },
     "is cut by the edge"},
    {"list rows shorter than a line",
     [](QWidget& v) {
         auto* l = new QListWidget(&v);
         l->addItem("CAJA CENTRAL");
         l->setGeometry(10, 10, 200, 100);
         // Each row is given a height 4 pixels short of a line.
         for (int i = 0; i < l->count(); ++i) l->item(i)->setSizeHint(QSize(190, Linea(v) - 4));
     },
     "CAJA CENTRAL\" needs"},
    {"an in-place editor over the cell it edits",
     [](QWidget& v) {
         auto* t = new QTableWidget(2, 2, &v);
         t->setGeometry(10, 10, 300, 150);
         t->setItem(0, 0, new QTableWidgetItem("1500,25"));
         // The table is shown first so that its rows and headers have their sizes when the cell's
         // rectangle is read.
         t->show();
         // The cell's rectangle is in viewport coordinates and is moved into the window's
         // coordinates. The editor sits one pixel inside it, which is how an editor in place is
         // expected to look.
         const QRect celda = t->visualItemRect(t->item(0, 0)).translated(t->viewport()->mapTo(&v, QPoint(0, 0)));
         Pon<QLineEdit>(v, "1500,25", celda.adjusted(1, 1, -1, -1))->setFrame(false);
     },
     ""},
    {"grey text on a grey label",
     [](QWidget& v) {
         // The expected finding names both colours, text first and background second.
         Pon<QLabel>(v, "Total:", QRect(10, 10, 200, 2 * Linea(v)))
             ->setStyleSheet("background-color: #909090; color: #c0c0c0;");
     },
     "Total:\" reads #c0c0c0 on #909090"},
    {"a selection in a light blue",
     [](QWidget& v) {
         auto* e = Pon<QLineEdit>(v, "RMCJ", QRect(10, 10, 120, Linea(v) + 8));
         e->setStyleSheet("selection-background-color: #8fb8e8; selection-color: white;");
         // The whole text is selected, so the selection colours are the ones checked.
         e->selectAll();
     },
     "RMCJ\" selected reads #ffffff on #8fb8e8"},
    {"a disabled field in grey", [](QWidget& v) { Pon<QLineEdit>(v, "2", QRect(10, 10, 60, Linea(v) + 8))->setEnabled(false); },
     ""},
};

TEST(VentanaLegible, FindsWhatShowsCutOrHardToRead) {
    const test::AparienciaDelPrograma aspecto;
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        QWidget ventana;
        ventana.resize(400, 200);
        c.arma(ventana);
        ventana.show();
        const QString defectos = QString::fromStdString(test::Defectos(ventana));
        // An empty encuentra means that no fault at all may be found.
        if (*c.encuentra == '\0') {
            EXPECT_EQ(defectos, QString());
        } else {
            EXPECT_TRUE(defectos.contains(QString::fromUtf8(c.encuentra))) << defectos.toStdString();
            // No line break in the findings means each faulty case yields exactly one finding.
            EXPECT_FALSE(defectos.contains(u'\n')) << defectos.toStdString();
        }
    }
}

// Contrast is 1 for identical colours and 21 for black on white, and 6d grey on white comes to
// about 5.2.
TEST(VentanaLegible, ContrastRunsFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(test::Contraste(Qt::black, Qt::black), 1.0);
    EXPECT_NEAR(test::Contraste(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(test::Contraste(QColor(0x6d, 0x6d, 0x6d), Qt::white), 5.2, 0.05);
}

}  // namespace
}  // namespace qz
