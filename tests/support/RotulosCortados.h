#pragma once

// Finds the captions of a window that do not show whole: a label, button,
// option, text in a field, combo box or grid title whose text needs more room
// than its control gives it, or whose text runs outside what its containers
// show, or under a control painted over it.
#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOption>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <vector>

namespace qz::test {

namespace rotulos {

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int kMargenLineEdit = 2;

struct Rotulo {
    QString texto;
    QRect lugar;    // where the text is drawn, in the control's coordinates
    QRect espacio;  // the room the control gives it
    QRect vista;    // what of the control shows it; empty: all of it
};

inline QString Nombre(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

inline QRect Alineado(const QWidget* w, Qt::Alignment alineacion, QSize tamano, QRect espacio) {
    return QStyle::alignedRect(w->layoutDirection(), alineacion, tamano, espacio);
}

inline std::vector<Rotulo> RotulosDe(QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    std::vector<Rotulo> r;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText) return r;
        QRect espacio = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QSize tamano = fm.size(Qt::TextSingleLine, l->text());
        r.push_back({l->text(), Alineado(l, l->alignment(), tamano, espacio), espacio, {}});
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        if (b->text().isEmpty()) return r;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        // The calendar's day cells paint themselves, two pixels inside their edge.
        const bool diaDeCalendario = QLatin1String(b->metaObject()->className()) == QLatin1String("qz::BotonDia");
        const QRect espacio = diaDeCalendario ? b->rect().adjusted(2, 1, -2, -1)
                                              : b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const QSize tamano = fm.size(Qt::TextShowMnemonic, b->text());
        r.push_back({b->text(), Alineado(b, Qt::AlignCenter, tamano, espacio), espacio, {}});
    } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
        auto* opcion = static_cast<QAbstractButton*>(w);
        QStyleOptionButton opt;
        opt.initFrom(opcion);
        opt.text = opcion->text();
        const auto elemento = qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
        const QRect espacio = opcion->style()->subElementRect(elemento, &opt, opcion);
        const QSize tamano = fm.size(Qt::TextShowMnemonic, opcion->text());
        r.push_back({opcion->text(), Alineado(opcion, Qt::AlignLeft | Qt::AlignVCenter, tamano, espacio), espacio, {}});
    } else if (auto* t = qobject_cast<QToolButton*>(w)) {
        if (t->text().isEmpty() || !t->icon().isNull()) return r;
        const int margen = t->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, t);
        const QRect espacio = t->rect().adjusted(margen, margen, -margen, -margen);
        const QSize tamano = fm.size(Qt::TextShowMnemonic, t->text());
        r.push_back({t->text(), Alineado(t, Qt::AlignCenter, tamano, espacio), espacio, {}});
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return r;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QMargins m = e->textMargins();
        const QRect espacio = e->style()
                                  ->subElementRect(QStyle::SE_LineEditContents, &opt, e)
                                  .adjusted(m.left() + kMargenLineEdit, m.top(), -m.right() - kMargenLineEdit, -m.bottom());
        const QSize tamano(fm.horizontalAdvance(e->text()), fm.height());
        r.push_back({e->text(), Alineado(e, e->alignment(), tamano, espacio), espacio, {}});
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->currentText().isEmpty()) return r;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.currentText = c->currentText();
        const QRect espacio = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QSize tamano(fm.horizontalAdvance(c->currentText()), fm.height());
        r.push_back({c->currentText(), Alineado(c, Qt::AlignLeft | Qt::AlignVCenter, tamano, espacio), espacio, {}});
    } else if (auto* v = qobject_cast<QTableView*>(w);
               v && v->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && v->model()) {
        // A table that cannot scroll (the calendar's days) shows every cell whole.
        const QRect vista(v->viewport()->mapTo(v, QPoint(0, 0)), v->viewport()->size());
        const int margen = (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) * 2;
        for (int fila = 0; fila < v->model()->rowCount(); ++fila) {
            for (int col = 0; col < v->model()->columnCount(); ++col) {
                if (v->isRowHidden(fila) || v->isColumnHidden(col)) continue;
                const QModelIndex celda = v->model()->index(fila, col);
                const QString texto = celda.data(Qt::DisplayRole).toString();
                const QVariant letra = celda.data(Qt::FontRole);
                const QFontMetrics medida(letra.isValid() ? letra.value<QFont>() : v->font());
                const QRect espacio = v->visualRect(celda).translated(vista.topLeft());
                const QSize tamano(texto.isEmpty() ? 0 : medida.horizontalAdvance(texto) + margen, medida.height());
                r.push_back({texto, Alineado(v, Qt::AlignCenter, tamano, espacio), espacio, vista});
            }
        }
    } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
        if (h->orientation() != Qt::Horizontal || !h->model()) return r;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0) continue;
            QStyleOptionHeader opt;
            opt.initFrom(h);
            opt.section = i;
            opt.text = h->model()->headerData(i, Qt::Horizontal).toString();
            opt.textAlignment = h->defaultAlignment();
            const QSize necesita = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h);
            const QRect seccion(h->sectionViewportPosition(i), 0, h->sectionSize(i), h->height());
            // A title the grid has scrolled out of sight, even in part, is the scroll bar's.
            if (seccion.left() < 0 || seccion.right() >= h->viewport()->width()) continue;
            r.push_back({opt.text, Alineado(h, Qt::AlignCenter, necesita, seccion), seccion, {}});
        }
    }
    return r;
}

inline bool Transparente(const QWidget* w) {
    return w->testAttribute(Qt::WA_TranslucentBackground) || w->testAttribute(Qt::WA_NoSystemBackground);
}

// The visible widgets in the order they are painted: a parent before its
// children, siblings in stacking order.
inline void EnOrdenDePintado(QWidget* w, std::vector<QWidget*>& salida) {
    salida.push_back(w);
    for (QObject* o : w->children())
        if (auto* hijo = qobject_cast<QWidget*>(o); hijo && !hijo->isWindow() && hijo->isVisible())
            EnOrdenDePintado(hijo, salida);
}

// The part of `w` its containers show, in window coordinates.
inline QRect Visible(const QWidget* w, const QWidget* ventana) {
    if (w == ventana) return ventana->rect();
    QRect visible(w->mapTo(ventana, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        visible &= QRect(p->mapTo(ventana, QPoint(0, 0)), p->size());
    return visible & ventana->rect();
}

}  // namespace rotulos

// One line per caption cut: control, text, what it needs and where.
inline QStringList RotulosCortados(QWidget& ventana) {
    using namespace rotulos;
    std::vector<QWidget*> orden;
    EnOrdenDePintado(&ventana, orden);
    QStringList cortados;
    for (size_t i = 0; i < orden.size(); ++i) {
        QWidget* w = orden[i];
        const QRect visible = Visible(w, &ventana);
        for (const Rotulo& rotulo : RotulosDe(w)) {
            const QString quien = Nombre(w) + QStringLiteral(" \"") + rotulo.texto + u'"';
            const auto dice = [&](const QString& que) { cortados << quien + u' ' + que; };
            if (rotulo.lugar.width() > rotulo.espacio.width() || rotulo.lugar.height() > rotulo.espacio.height())
                dice(QStringLiteral("needs %1x%2, has %3x%4")
                         .arg(rotulo.lugar.width())
                         .arg(rotulo.lugar.height())
                         .arg(rotulo.espacio.width())
                         .arg(rotulo.espacio.height()));
            const QRect enVentana(w->mapTo(&ventana, rotulo.lugar.topLeft()), rotulo.lugar.size());
            if (!rotulo.vista.isEmpty() && !rotulo.vista.contains(rotulo.espacio))
                dice(QStringLiteral("lies outside its view"));
            if (!visible.contains(enVentana))
                dice(QStringLiteral("runs outside what its containers show"));
            for (size_t j = i + 1; j < orden.size(); ++j) {
                QWidget* encima = orden[j];
                if (w->isAncestorOf(encima) || Transparente(encima)) continue;
                if (Visible(encima, &ventana).intersects(enVentana))
                    dice(QStringLiteral("lies under ") + Nombre(encima));
            }
        }
    }
    return cortados;
}

}  // namespace qz::test
