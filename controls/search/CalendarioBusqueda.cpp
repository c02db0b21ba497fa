#include "controls/search/CalendarioBusqueda.h"

#include "outside/components/FormLayout.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace qz {

namespace {

// The largest size of `letra`, down to 6 points, at which `texto` fits in `lugar`.
QFont LetraQueCabe(QFont letra, const QString& texto, const QRect& lugar) {
    for (;;) {
        const QFontMetrics medida(letra);
        const bool cabe = medida.horizontalAdvance(texto) <= lugar.width() && medida.height() <= lugar.height();
        if (cabe || letra.pointSizeF() <= 6) return letra;
        letra.setPointSizeF(letra.pointSizeF() - 0.5);
    }
}

}  // namespace

BotonDia::BotonDia(QWidget* parent) : QPushButton(QStringLiteral("."), parent) {
    setCheckable(true);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void BotonDia::setColorTexto(const QColor& color) {
    if (colorTexto_ == color) return;
    colorTexto_ = color;
    update();
}

// A raised light cell; the chosen day (or one held down) sunk and darker.
void BotonDia::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect borde = rect().adjusted(0, 0, -1, -1);
    const bool hundido = isChecked() || isDown();
    QColor cara(240, 240, 240);
    if (hundido) cara = QColor(208, 208, 208);
    else if (!isEnabled()) cara = QColor(247, 247, 247);
    p.fillRect(rect(), cara);
    p.setPen(hundido ? QColor(96, 96, 96) : QColor(172, 172, 172));
    p.drawRect(borde);
    if (hundido) {
        p.setPen(QColor(140, 140, 140));
        p.drawLine(borde.topLeft() + QPoint(1, 1), borde.topRight() + QPoint(-1, 1));
        p.drawLine(borde.topLeft() + QPoint(1, 1), borde.bottomLeft() + QPoint(1, -1));
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(64, 64, 64), 1, Qt::DotLine));
        p.drawRect(borde.adjusted(2, 2, -2, -2));
    }
    const QRect lugar = rect().adjusted(2, 1, -2, -1);
    p.setFont(LetraQueCabe(font(), text(), lugar));
    p.setPen(colorTexto_);
    p.drawText(lugar.translated(hundido ? 1 : 0, hundido ? 1 : 0), Qt::AlignCenter, text());
}

void BotonDia::mouseDoubleClickEvent(QMouseEvent* event) {
    QPushButton::mouseDoubleClickEvent(event);
    emit dobleClick();
}

void BotonDia::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enter();
        return;
    }
    QPushButton::keyPressEvent(event);
}

CalendarioBusqueda::CalendarioBusqueda(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Calendar"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, Qt::white);
    setPalette(fondo);
    setFixedSize(Px(2775), Px(3255));

    CmbMes = new QComboBox(this);
    CmbMes->setObjectName(QStringLiteral("CmbMes"));
    CmbMes->setGeometry(PxRect(120, 240, 1335, 315));
    CmbAño = new QComboBox(this);
    CmbAño->setObjectName(QStringLiteral("CmbAño"));
    CmbAño->setGeometry(PxRect(1680, 240, 975, 315));
    connect(CmbMes, &QComboBox::activated, this, [this] { emit mesAnioElegido(); });
    connect(CmbAño, &QComboBox::activated, this, [this] { emit mesAnioElegido(); });

    // Headings from the regional setting's first day of the week, as the
    // days below them; the labels keep the indexes they always had (0 Monday).
    const char* const nombres[] = {"L", "Ma", "Mi", "J", "V", "S", "D"};
    for (int i = 0; i < 7; ++i) {
        QLabel* l = new QLabel(QString::fromLatin1(nombres[i]), this);
        l->setObjectName(QStringLiteral("LblDesc_%1").arg(i));
        const int columna = ColumnaDelDia(static_cast<Qt::DayOfWeek>(i + 1), PrimerDiaDeLaSemana());
        l->setGeometry(PxRect(240 + 360 * columna, 720, 300, 225));
        l->setAttribute(Qt::WA_TranslucentBackground);
        LblDesc[static_cast<size_t>(i)] = l;
    }

    grupo_ = new QButtonGroup(this);
    QFont letra(QStringLiteral("Arial"));
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    for (int i = 0; i < kCeldasAlmanaque; ++i) {
        auto* b = new BotonDia(this);
        b->setObjectName(QStringLiteral("OptDia_%1").arg(i));
        b->setGeometry(PxRect(120 + 360 * (i % 7), 960 + 360 * (i / 7), 360, 360));
        b->setFont(letra);
        grupo_->addButton(b, i);
        connect(b, &QPushButton::clicked, this, [this, i] { emit diaClick(i); });
        connect(b, &BotonDia::dobleClick, this, [this, i] { emit diaDobleClick(i); });
        connect(b, &BotonDia::enter, this, [this, i] { emit diaEnter(i); });
        OptDia[static_cast<size_t>(i)] = b;
    }
}

void CalendarioBusqueda::MuestraCeldas(const std::array<CeldaDia, kCeldasAlmanaque>& celdas) {
    MarcaDia(-1);
    for (size_t i = 0; i < celdas.size(); ++i) {
        BotonDia* b = OptDia[i];
        b->setText(celdas[i].caption);
        b->setEnabled(celdas[i].habilitada);
        b->setColorTexto(celdas[i].color);
    }
}

void CalendarioBusqueda::MarcaDia(int indice) {
    grupo_->setExclusive(false);
    for (BotonDia* b : OptDia) b->setChecked(false);
    if (indice >= 0 && indice < kCeldasAlmanaque) OptDia[static_cast<size_t>(indice)]->setChecked(true);
    grupo_->setExclusive(true);
}

int CalendarioBusqueda::DiaMarcado() const { return grupo_->checkedId(); }

void CalendarioBusqueda::EnnegreceVacias() {
    for (BotonDia* b : OptDia)
        if (b->text() == u'.') b->setColorTexto(Qt::black);
}

}  // namespace qz
