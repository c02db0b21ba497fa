/*
 * Flags texts a window draws with too little contrast. After the layouts settle and the window is
 * painted once, Recorre walks the visible, enabled widgets depth first. TextosDe picks each
 * widget's texts, each with the text and background colours it is drawn in, and Contraste compares
 * each pair against kContrasteMinimo, giving one report line per pair below it. Backgrounds come
 * from the palette, from item roles, or from the nearest container that paints its own place, as
 * PintaSuLugar decides.
 */
#include "tests/support/ColoresIlegibles.h"

#include "tests/support/RotulosCortados.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qz::test {
namespace {

// Each channel is made linear (values up to 0.03928 of full scale are divided by 12.92, the rest
// are raised to 2.4) and then weighted, so white gives 1 and black 0. For #777777, each channel is
// 119/255 = 0.467, which is 0.185 once linear, so the luminance is 0.185.
double Luminancia(const QColor& c) {
    const auto canal = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(c.red()) + 0.7152 * canal(c.green()) + 0.0722 * canal(c.blue());
}

// Falls back to the class name for a widget that has no object name.
QString Nombre(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The colour a control lies on: its own background when it paints one, else
// that of its nearest container that does.
QColor FondoDe(const QWidget* w) {
    // Stops at the window even when the window paints nothing, so the window's palette background
    // is the last resort.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (PintaSuLugar(p) || p->isWindow()) return p->palette().color(p->backgroundRole());
    return Qt::white;
}

struct Texto {
    QString texto;
    QColor letra;
    QColor fondo;
    QString como;  // which state of the control: empty for its text as it stands
};

// The texts a list or grid shows in the rows in sight, each with its own
// colours, or the selection's.
void DeVista(const QAbstractItemView* v, std::vector<Texto>& t) {
    const QAbstractItemModel* modelo = v->model();
    if (!modelo) return;
    const auto* tabla = qobject_cast<const QTableView*>(v);
    const QPalette colores = v->palette();
    // Only the root's direct rows are read. A table's hidden rows and columns are skipped, and so
    // are cells whose rectangle misses the viewport; both rectangles are in viewport coordinates.
    for (int fila = 0; fila < modelo->rowCount(v->rootIndex()); ++fila) {
        for (int col = 0; col < modelo->columnCount(v->rootIndex()); ++col) {
            if (tabla && (tabla->isRowHidden(fila) || tabla->isColumnHidden(col))) continue;
            const QModelIndex celda = modelo->index(fila, col, v->rootIndex());
            if (!v->visualRect(celda).intersects(v->viewport()->rect())) continue;
            const QString texto = celda.data(Qt::DisplayRole).toString();
            if (texto.trimmed().isEmpty()) continue;
            // A selected cell is drawn in the palette's highlight pair, whatever its own colour
            // roles say.
            if (v->selectionModel() && v->selectionModel()->isSelected(celda)) {
                t.push_back({texto, colores.color(QPalette::HighlightedText), colores.color(QPalette::Highlight),
                             QStringLiteral("selected")});
                continue;
            }
            const QVariant letra = celda.data(Qt::ForegroundRole);
            const QVariant fondo = celda.data(Qt::BackgroundRole);
            // A cell in the disabled colour is faded on purpose (a day of another month).
            if (letra.isValid() && letra.value<QBrush>().color() == colores.color(QPalette::Disabled, QPalette::Text))
                continue;
            t.push_back({texto, letra.isValid() ? letra.value<QBrush>().color() : colores.color(QPalette::Text),
                         fondo.isValid() ? fondo.value<QBrush>().color() : colores.color(QPalette::Base), {}});
        }
    }
}

std::vector<Texto> TextosDe(const QWidget* w) {
    std::vector<Texto> t;
    const QPalette colores = w->palette();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (!l->text().trimmed().isEmpty()) t.push_back({l->text(), colores.color(l->foregroundRole()), FondoDe(l), {}});
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A field that echoes masked characters or none is skipped, since what it shows is not its
        // text.
        if (e->text().trimmed().isEmpty() || e->echoMode() != QLineEdit::Normal) return t;
        t.push_back({e->text(), colores.color(QPalette::Text), colores.color(QPalette::Base), {}});
        if (e->hasSelectedText())
            t.push_back({e->selectedText(), colores.color(QPalette::HighlightedText), colores.color(QPalette::Highlight),
                         QStringLiteral("selected")});
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        if (!c->currentText().trimmed().isEmpty())
            t.push_back({c->currentText(), colores.color(c->foregroundRole()), colores.color(c->backgroundRole()), {}});
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // The calendar's day cells paint their own colours.
        if (b->text().trimmed().isEmpty() || QLatin1String(b->metaObject()->className()) == QLatin1String("qz::BotonDia"))
            return t;
        // Radio buttons, check boxes and buttons that paint no box of their own draw their caption
        // on their container's colour.
        const bool opcion = qobject_cast<const QRadioButton*>(b) || qobject_cast<const QCheckBox*>(b);
        t.push_back({b->text(), colores.color(b->foregroundRole()),
                     opcion || !PintaSuLugar(b) ? FondoDe(b) : colores.color(b->backgroundRole()), {}});
    } else if (auto* v = qobject_cast<const QAbstractItemView*>(w); v && !qobject_cast<const QHeaderView*>(w)) {
        DeVista(v, t);
    }
    return t;
}

void Recorre(const QWidget* w, QStringList& ilegibles) {
    // Returning here also skips every child, since a hidden or disabled container hides or greys
    // all it holds.
    if (!w->isVisible() || !w->isEnabled()) return;
    for (const Texto& t : TextosDe(w)) {
        const double contraste = Contraste(t.letra, t.fondo);
        if (contraste >= kContrasteMinimo) continue;
        ilegibles << QStringLiteral("%1 \"%2\"%3 reads %4 on %5 (contrast %6)")
                         .arg(Nombre(w), t.texto, t.como.isEmpty() ? QString() : u' ' + t.como, t.letra.name(),
                              t.fondo.name(), QString::number(contraste, 'f', 1));
    }
    // Child windows are skipped here and are not checked as part of this window.
    for (const QObject* o : w->children())
        if (auto* hijo = qobject_cast<const QWidget*>(o); hijo && !hijo->isWindow()) Recorre(hijo, ilegibles);
}

}  // namespace

// Adding 0.05 to each luminance keeps black from dividing by zero. Black on white gives 1.05 /
// 0.05 = 21, and #777777 on white gives 1.05 / 0.235 = 4.48, just under the minimum.
double Contraste(const QColor& a, const QColor& b) {
    const double la = Luminancia(a), lb = Luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList ColoresIlegibles(QWidget& ventana) {
    // Sends the posted layout requests first, so sizes and the rows in sight are final before any
    // colour is read.
    AsientaDisposicion();
    // Painted once first: some controls set their colours as they paint (the
    // month and year of Qt's calendar take the selection's text colour).
    ventana.grab();
    QStringList ilegibles;
    Recorre(&ventana, ilegibles);
    return ilegibles;
}

}  // namespace qz::test
