#include "tests/support/RotulosCortados.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionTitleBar>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace qz::test {
namespace {

// QLineEdit keeps its text this many pixels inside the room its style gives.
constexpr int kMargenLineEdit = 2;
// QPushButton leaves this much between its icon and its text.
constexpr int kSeparacionIcono = 4;

struct Rotulo {
    QString texto;
    QRect linea;    // the text's line where the control draws it: its advance by ascent plus descent
    QRect tinta;    // the pixels its glyphs cover
    QRect espacio;  // the room the control gives it
    QRect vista;    // what of the control shows it; empty: all of it
    bool midoAncho = true;  // false where the control elides a long text by design (the rows of a list)
};

QString Nombre(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What a caption shows of its text: "&Aceptar" draws "Aceptar", "&&" one "&".
QString SinMnemonico(const QString& texto) {
    QString visto;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == u'&' && i + 1 < texto.size()) ++i;
        visto += texto[i];
    }
    return visto;
}

// The rows a text's glyphs darken, from the top of its line: drawn as the
// controls draw it, since a face's declared ascent and descent need not bound
// its glyphs, and the bounding boxes Qt reports are rounded outwards. A pixel
// counts from a third of full ink: a cut through the faint edge of the
// smoothing alone goes unseen.
std::pair<int, int> FilasDeTinta(const QFont& letra, const QString& texto) {
    static QHash<QString, std::pair<int, int>> medidas;
    // The face the name resolves to now: tests install the program's faces and take them back.
    const QString clave = letra.key() + u'\n' + QFontInfo(letra).family() + u'\n' + texto;
    if (const auto it = medidas.constFind(clave); it != medidas.constEnd()) return *it;
    const QFontMetrics medida(letra);
    constexpr int kBorde = 8;
    QImage lienzo(medida.horizontalAdvance(texto) + 2 * kBorde, medida.height() + 2 * kBorde,
                  QImage::Format_ARGB32_Premultiplied);
    lienzo.fill(Qt::transparent);
    {
        QPainter p(&lienzo);
        p.setFont(letra);
        p.setPen(Qt::black);
        p.drawText(kBorde, kBorde + medida.ascent(), texto);
    }
    int arriba = lienzo.height(), abajo = -1;
    for (int y = 0; y < lienzo.height(); ++y)
        for (int x = 0; x < lienzo.width(); ++x)
            if (qAlpha(lienzo.pixel(x, y)) >= 0x55) {
                arriba = std::min(arriba, y);
                abajo = std::max(abajo, y);
                break;
            }
    const auto filas = abajo < 0 ? std::pair{0, -1} : std::pair{arriba - kBorde, abajo - kBorde};
    medidas.insert(clave, filas);
    return filas;
}

// The caption placed as the style draws it: its line aligned in the room
// (with `margen` pixels of the control's own around the text); its ink the
// rows its glyphs darken, across the line. Buttons draw an "&" as the
// underline of the next letter (`mnemonico`).
Rotulo Ubica(const QWidget* w, const QFont& letra, const QString& texto, Qt::Alignment alineacion, const QRect& espacio,
             bool mnemonico = false, int margen = 0) {
    const QFontMetrics medida(letra);
    const QString visto = mnemonico ? SinMnemonico(texto) : texto;
    const QSize tamano(medida.horizontalAdvance(visto) + margen, medida.height());
    const QRect linea = QStyle::alignedRect(w->layoutDirection(), alineacion, tamano, espacio);
    const auto [arriba, abajo] = FilasDeTinta(letra, visto);
    const QRect tinta = abajo < arriba ? QRect() : QRect(linea.left(), linea.top() + arriba, linea.width(), abajo - arriba + 1);
    return {texto, linea, tinta, espacio, {}, true};
}

void DeEtiqueta(QLabel* l, std::vector<Rotulo>& r) {
    if (l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return;
    const int m = l->margin();
    const QRect espacio = l->contentsRect().adjusted(m, m, -m, -m);
    // Without a buddy a label draws its "&" as it is.
    r.push_back(Ubica(l, l->font(), l->text(), l->alignment(), espacio, l->buddy() != nullptr));
}

void DeBoton(QPushButton* b, std::vector<Rotulo>& r) {
    if (b->text().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    // The calendar's day cells paint themselves, two pixels inside their edge.
    const bool diaDeCalendario = QLatin1String(b->metaObject()->className()) == QLatin1String("qz::BotonDia");
    const QRect espacio = diaDeCalendario ? b->rect().adjusted(2, 1, -2, -1)
                                          : b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    const int icono = b->icon().isNull() ? 0 : b->iconSize().width() + kSeparacionIcono;
    r.push_back(Ubica(b, b->font(), b->text(), Qt::AlignCenter, espacio, true, icono));
}

void DeOpcion(QAbstractButton* opcion, QStyle::SubElement contenido, std::vector<Rotulo>& r) {
    if (opcion->text().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(opcion);
    opt.text = opcion->text();
    const QRect espacio = opcion->style()->subElementRect(contenido, &opt, opcion);
    r.push_back(Ubica(opcion, opcion->font(), opcion->text(), Qt::AlignLeft | Qt::AlignVCenter, espacio, true));
}

void DeBotonHerramienta(QToolButton* t, std::vector<Rotulo>& r) {
    if (t->text().isEmpty() || !t->icon().isNull()) return;
    const int margen = t->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, t);
    const QRect espacio = t->rect().adjusted(margen, margen, -margen, -margen);
    r.push_back(Ubica(t, t->font(), t->text(), Qt::AlignCenter, espacio, true));
}

// Its text, or the placeholder an empty field shows; the room is the one the
// field clips its text to, less the margin it keeps on each side.
void DeCampo(QLineEdit* e, std::vector<Rotulo>& r) {
    const QString texto = e->text().isEmpty() ? e->placeholderText() : e->text();
    if (texto.isEmpty() || (e->echoMode() != QLineEdit::Normal && !e->text().isEmpty())) return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect recorte = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    const QRect espacio = recorte.adjusted(kMargenLineEdit, 0, -kMargenLineEdit, 0);
    Rotulo rotulo = Ubica(e, e->font(), texto, e->alignment(), espacio);
    if ((e->alignment() & Qt::AlignVertical_Mask) == Qt::AlignVCenter || !(e->alignment() & Qt::AlignVertical_Mask)) {
        // The field centres its line rounding down where alignedRect rounds up.
        const int arriba = recorte.y() + (recorte.height() - rotulo.linea.height() + 1) / 2;
        const int baja = arriba - rotulo.linea.top();
        rotulo.linea.translate(0, baja);
        rotulo.tinta.translate(0, baja);
    }
    r.push_back(rotulo);
}

void DeCombo(QComboBox* c, std::vector<Rotulo>& r) {
    if (c->currentText().isEmpty()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.currentText = c->currentText();
    const QRect espacio = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    r.push_back(Ubica(c, c->font(), c->currentText(), Qt::AlignLeft | Qt::AlignVCenter, espacio));
}

// The cells a list or table shows. A table that cannot scroll (the calendar's
// days) shows every cell whole; the rows of one that scrolls need their
// height only, since a long text is elided and a row half out of sight is
// the scroll bar's.
void DeVista(QAbstractItemView* v, std::vector<Rotulo>& r) {
    QAbstractItemModel* modelo = v->model();
    if (!modelo) return;
    auto* tabla = qobject_cast<QTableView*>(v);
    const bool fija = tabla && v->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const QRect vista(v->viewport()->mapTo(v, QPoint(0, 0)), v->viewport()->size());
    const int margen = (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) * 2;
    for (int fila = 0; fila < modelo->rowCount(v->rootIndex()); ++fila) {
        for (int col = 0; col < modelo->columnCount(v->rootIndex()); ++col) {
            if (tabla && (tabla->isRowHidden(fila) || tabla->isColumnHidden(col))) continue;
            const QModelIndex celda = modelo->index(fila, col, v->rootIndex());
            const QRect lugar = v->visualRect(celda).translated(vista.topLeft());
            if (lugar.isEmpty()) continue;
            if (!fija && (lugar.top() < vista.top() || lugar.bottom() > vista.bottom() || !lugar.intersects(vista)))
                continue;
            const QString texto = celda.data(Qt::DisplayRole).toString();
            if (texto.isEmpty()) continue;
            const QVariant letra = celda.data(Qt::FontRole);
            const QVariant alineacion = celda.data(Qt::TextAlignmentRole);
            const Qt::Alignment donde = fija ? Qt::Alignment(Qt::AlignCenter)
                                        : alineacion.isValid() ? Qt::Alignment(alineacion.toInt())
                                                               : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
            Rotulo rotulo = Ubica(v, letra.isValid() ? letra.value<QFont>() : v->font(), texto, donde, lugar, false, margen);
            rotulo.vista = vista;
            rotulo.midoAncho = fija;
            if (!fija) {
                // A cell's text is elided, and a column half out of sight is
                // the scroll bar's: only its height is measured.
                const QRect aLaVista = lugar & vista;
                for (QRect* zona : {&rotulo.linea, &rotulo.tinta}) {
                    zona->setLeft(aLaVista.left());
                    zona->setRight(aLaVista.right());
                }
            }
            r.push_back(rotulo);
        }
    }
}

// A number an item view shows cut reads as another number: wherever the view
// is scrolled, each cell of a number (an amount, a rate, a quantity, a code)
// needs its column wide enough for the number and the cell's margins.
QStringList NumerosCortados(QAbstractItemView* v) {
    static const QRegularExpression kNumero(QStringLiteral("^[-+]?\\d[\\d.,]*$"));
    QStringList cortados;
    QAbstractItemModel* modelo = v->model();
    auto* tabla = qobject_cast<QTableView*>(v);
    if (!modelo || (tabla && v->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)) return cortados;  // measured whole
    const int margen = (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) * 2;
    for (int fila = 0; fila < modelo->rowCount(v->rootIndex()); ++fila) {
        for (int col = 0; col < modelo->columnCount(v->rootIndex()); ++col) {
            if (tabla && (tabla->isRowHidden(fila) || tabla->isColumnHidden(col))) continue;
            const QModelIndex celda = modelo->index(fila, col, v->rootIndex());
            const QString texto = celda.data(Qt::DisplayRole).toString();
            if (!kNumero.match(texto.trimmed()).hasMatch()) continue;
            const QVariant letra = celda.data(Qt::FontRole);
            const int necesita =
                QFontMetrics(letra.isValid() ? letra.value<QFont>() : v->font()).horizontalAdvance(texto) + margen;
            const int tiene = v->visualRect(celda).width();  // a table's without its grid line
            if (tiene > 0 && necesita > tiene)
                cortados << QStringLiteral("%1 \"%2\" (row %3, column %4) needs %5 pixels, its cell has %6")
                                .arg(Nombre(v), texto)
                                .arg(fila)
                                .arg(col)
                                .arg(necesita)
                                .arg(tiene);
        }
    }
    return cortados;
}

void DeEncabezado(QHeaderView* h, std::vector<Rotulo>& r) {
    if (h->orientation() != Qt::Horizontal || !h->model()) return;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) <= 0) continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.section = i;
        opt.text = h->model()->headerData(i, Qt::Horizontal).toString();
        opt.textAlignment = h->defaultAlignment();
        const QRect seccion(h->sectionViewportPosition(i), 0, h->sectionSize(i), h->height());
        // A title the grid has scrolled out of sight, even in part, is the scroll bar's.
        if (seccion.left() < 0 || seccion.right() >= h->viewport()->width()) continue;
        opt.rect = seccion;
        const QSize necesita = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h);
        const QRect etiqueta = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
        Rotulo rotulo = Ubica(h, h->font(), opt.text, opt.textAlignment, etiqueta);
        rotulo.linea = QStyle::alignedRect(h->layoutDirection(), Qt::AlignCenter, necesita, seccion);
        rotulo.espacio = seccion;
        r.push_back(rotulo);
    }
}

std::vector<Rotulo> RotulosDe(QWidget* w) {
    std::vector<Rotulo> r;
    if (auto* l = qobject_cast<QLabel*>(w)) DeEtiqueta(l, r);
    else if (auto* b = qobject_cast<QPushButton*>(w)) DeBoton(b, r);
    else if (qobject_cast<QRadioButton*>(w)) DeOpcion(static_cast<QAbstractButton*>(w), QStyle::SE_RadioButtonContents, r);
    else if (qobject_cast<QCheckBox*>(w)) DeOpcion(static_cast<QAbstractButton*>(w), QStyle::SE_CheckBoxContents, r);
    else if (auto* t = qobject_cast<QToolButton*>(w)) DeBotonHerramienta(t, r);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) DeCampo(e, r);
    else if (auto* c = qobject_cast<QComboBox*>(w)) DeCombo(c, r);
    else if (auto* h = qobject_cast<QHeaderView*>(w)) DeEncabezado(h, r);
    else if (auto* v = qobject_cast<QAbstractItemView*>(w)) DeVista(v, r);
    return r;
}

// The visible widgets in the order they are painted: a parent before its
// children, siblings in stacking order.
void EnOrdenDePintado(QWidget* w, std::vector<QWidget*>& salida) {
    salida.push_back(w);
    for (QObject* o : w->children())
        if (auto* hijo = qobject_cast<QWidget*>(o); hijo && !hijo->isWindow() && hijo->isVisible())
            EnOrdenDePintado(hijo, salida);
}

QRect EnVentana(const QWidget* w, const QWidget* ventana, const QRect& lugar) {
    return w == ventana ? lugar : lugar.translated(w->mapTo(ventana, QPoint(0, 0)));
}

// The part of `w` its containers show, in window coordinates.
QRect Visible(const QWidget* w, const QWidget* ventana) {
    if (w == ventana) return ventana->rect();
    QRect visible = EnVentana(w, ventana, w->rect());
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        visible &= EnVentana(p, ventana, p->rect());
    return visible & ventana->rect();
}

// What `encima`, painted after a caption, draws over `zona` (window
// coordinates): empty when nothing. A field that lies inside the caption's
// own room is its in-place editor, showing what it edits.
QString LoQueCubre(QWidget* encima, const QWidget* ventana, const QRect& zona, const QRect& espacio) {
    const QRect suyo = Visible(encima, ventana);
    if (!suyo.intersects(zona)) return {};
    if (qobject_cast<QLineEdit*>(encima) && espacio.contains(suyo)) return {};
    if (PintaSuLugar(encima)) return QStringLiteral("lies under ") + Nombre(encima);
    if (auto* marco = qobject_cast<QFrame*>(encima); marco && marco->frameWidth() > 0) {
        const QRect adentro = EnVentana(marco, ventana, marco->contentsRect());
        if (!adentro.contains(zona & suyo)) return QStringLiteral("lies under the border of ") + Nombre(encima);
    }
    for (const Rotulo& otro : RotulosDe(encima)) {
        const QRect suTexto = EnVentana(encima, ventana, otro.tinta.isEmpty() ? otro.linea : otro.tinta) & suyo;
        if (suTexto.intersects(zona))
            return QStringLiteral("runs into the text \"%1\" of %2").arg(otro.texto, Nombre(encima));
    }
    return {};
}

// A control that draws a box around what it holds: a button, a field, a
// list, a bordered label.
bool TieneCaja(const QWidget* w) {
    if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w)) return false;
    if (auto* t = qobject_cast<const QToolButton*>(w); t && t->autoRaise()) return false;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w))
        return true;
    auto* marco = qobject_cast<const QFrame*>(w);
    return marco && marco->frameWidth() > 0;
}

// What keeps a caption from showing whole inside its own control: empty
// when nothing does.
QString FaltaLugar(const Rotulo& rotulo) {
    const bool ancho = rotulo.midoAncho && rotulo.linea.width() > rotulo.espacio.width();
    if (ancho || rotulo.linea.height() > rotulo.espacio.height())
        return QStringLiteral("needs %1x%2, has %3x%4")
            .arg(rotulo.linea.width())
            .arg(rotulo.linea.height())
            .arg(rotulo.espacio.width())
            .arg(rotulo.espacio.height());
    if (!rotulo.tinta.isEmpty() && !rotulo.espacio.contains(rotulo.tinta))
        return QStringLiteral("draws rows %1 to %2, outside its room from %3 to %4")
            .arg(rotulo.tinta.top())
            .arg(rotulo.tinta.bottom())
            .arg(rotulo.espacio.top())
            .arg(rotulo.espacio.bottom());
    if (!rotulo.vista.isEmpty() && rotulo.midoAncho && !rotulo.vista.contains(rotulo.espacio))
        return QStringLiteral("lies outside its view");
    return {};
}

// The title bar the window manager draws above a message or input box: the
// title, in the window system's title face and bold as title bars draw it,
// must fit in the room its style leaves beside the window's menu icon and the
// minimize, maximize and close buttons (a window manager may draw all of them
// over a dialog). These boxes size themselves to their text; the program's
// own windows keep the size they were laid out with.
QString TituloCortado(const QWidget& ventana) {
    const QString titulo = ventana.windowTitle();
    if (titulo.isEmpty() || (!qobject_cast<const QMessageBox*>(&ventana) && !qobject_cast<const QInputDialog*>(&ventana)))
        return {};
    QFont letra = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    letra.setBold(true);
    QStyleOptionTitleBar barra;
    barra.initFrom(&ventana);
    barra.text = titulo;
    barra.fontMetrics = QFontMetrics(letra);
    barra.titleBarFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint;
    barra.rect = QRect(0, 0, ventana.width(), ventana.style()->pixelMetric(QStyle::PM_TitleBarHeight, &barra, &ventana));
    const QRect lugar = ventana.style()->subControlRect(QStyle::CC_TitleBar, &barra, QStyle::SC_TitleBarLabel, &ventana);
    const int necesita = barra.fontMetrics.horizontalAdvance(titulo);
    if (necesita <= lugar.width()) return {};
    return QStringLiteral("the title \"%1\" needs %2 pixels of its title bar, the window leaves it %3")
        .arg(titulo)
        .arg(necesita)
        .arg(lugar.width());
}

}  // namespace

void AsientaDisposicion() {
    // A layout that changes a size asks for another pass: a few passes settle any chain.
    for (int pasada = 0; pasada < 4; ++pasada) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

bool PintaSuLugar(const QWidget* w) {
    if (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent) ||
        w->testAttribute(Qt::WA_StyledBackground))
        return true;
    if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w)) return false;
    if (auto* t = qobject_cast<const QToolButton*>(w); t && t->autoRaise()) return false;  // raised only under the mouse
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

QStringList RotulosCortados(QWidget& ventana) {
    AsientaDisposicion();
    std::vector<QWidget*> orden;
    EnOrdenDePintado(&ventana, orden);
    QStringList cortados;
    if (const QString titulo = TituloCortado(ventana); !titulo.isEmpty()) cortados << titulo;
    for (size_t i = 0; i < orden.size(); ++i) {
        QWidget* w = orden[i];
        const QRect visible = Visible(w, &ventana);
        const bool cortado = w != &ventana && TieneCaja(w) && !visible.contains(EnVentana(w, &ventana, w->rect()));
        if (cortado) cortados << Nombre(w) + QStringLiteral(" is cut by the edge of what holds it");
        if (auto* vista = qobject_cast<QAbstractItemView*>(w)) cortados << NumerosCortados(vista);
        for (const Rotulo& rotulo : RotulosDe(w)) {
            const QString quien = Nombre(w) + QStringLiteral(" \"") + rotulo.texto + QStringLiteral("\" ");
            const QRect zona = EnVentana(w, &ventana, rotulo.tinta.isEmpty() ? rotulo.linea : rotulo.tinta);
            QString falta = FaltaLugar(rotulo);
            if (falta.isEmpty() && !cortado && !visible.contains(zona))
                falta = QStringLiteral("runs outside what its containers show");
            if (!falta.isEmpty()) cortados << quien + falta;
            for (size_t j = i + 1; j < orden.size(); ++j) {
                if (w->isAncestorOf(orden[j])) continue;
                const QString cubre = LoQueCubre(orden[j], &ventana, zona, EnVentana(w, &ventana, rotulo.espacio));
                if (!cubre.isEmpty()) cortados << quien + cubre;
            }
        }
    }
    return cortados;
}

}  // namespace qz::test
