#include "controls/search/CalendarioBusqueda.h"

#include "outside/components/FormLayout.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

namespace qz {

namespace {

void PintaTexto(QWidget* w, const QColor& color) {
    QPalette paleta = w->palette();
    for (const auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        paleta.setColor(grupo, QPalette::ButtonText, color);
    w->setPalette(paleta);
}

}  // namespace

BotonDia::BotonDia(QWidget* parent) : QPushButton(QStringLiteral("."), parent) {
    setCheckable(true);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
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

    // Headings Sunday first; the labels keep the indexes they always had.
    const char* const nombres[] = {"L", "Ma", "Mi", "J", "V", "S", "D"};
    const int izquierdas[] = {600, 960, 1320, 1680, 2040, 2400, 240};
    for (int i = 0; i < 7; ++i) {
        QLabel* l = new QLabel(QString::fromLatin1(nombres[i]), this);
        l->setObjectName(QStringLiteral("LblDesc_%1").arg(i));
        l->setGeometry(PxRect(izquierdas[i], 720, 300, 225));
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
        PintaTexto(b, celdas[i].color);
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
        if (b->text() == u'.') PintaTexto(b, Qt::black);
}

}  // namespace qz
