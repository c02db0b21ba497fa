#include "core/StatusBar.h"

#include <QBoxLayout>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace qz {

namespace {

// Qt leaves 3 pixels above the panels and 2 below; the suite's bars are 255
// twips high, which holds a panel's text and border with 2 on each side.
constexpr int kMargenPaneles = 2;

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    reloj_ = new QTimer(this);
    reloj_->setInterval(60 * 1000);
    connect(reloj_, &QTimer::timeout, this, &StatusBar::muestraFecha);
}

void StatusBar::AgregaPanel(const QString& key, double share, bool estiloFecha) {
    auto* label = new QLabel(this);
    label->setObjectName(key.isEmpty() ? QStringLiteral("Panel%1").arg(paneles_.size() + 1) : key);
    label->setMinimumWidth(0);
    addWidget(label, qMax(1, qRound(share * 100)));
    ajustaMargenes();
    paneles_.push_back({key, label, estiloFecha, 0});
    if (estiloFecha) {
        muestraFecha();
        reloj_->start();
    }
}

QLabel* StatusBar::Panel(int posicion) const {
    if (posicion < 1 || posicion > CantidadPaneles()) return nullptr;
    return paneles_[static_cast<std::size_t>(posicion - 1)].label;
}

QLabel* StatusBar::Panel(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    for (const Entrada& e : paneles_)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.label;
    return nullptr;
}

void StatusBar::FijaAncho(int posicion, int ancho) {
    if (posicion < 1 || posicion > CantidadPaneles()) return;
    Entrada& e = paneles_[static_cast<std::size_t>(posicion - 1)];
    // The width is measured on a bar that may not be laid out yet; the panels
    // keep sharing the room by the stretch they were added with, which is the
    // same proportion, so the bar follows the window as it is resized.
    e.ancho = ancho;
}

int StatusBar::Ancho(int posicion) const {
    if (posicion < 1 || posicion > CantidadPaneles()) return 0;
    return paneles_[static_cast<std::size_t>(posicion - 1)].ancho;
}

// The bar lays its panels out again whenever their size may change: a new
// font, a panel added.
bool StatusBar::event(QEvent* event) {
    const bool atendido = QStatusBar::event(event);
    if (event->type() == QEvent::LayoutRequest) ajustaMargenes();
    return atendido;
}

void StatusBar::ajustaMargenes() {
    auto* caja = qobject_cast<QBoxLayout*>(layout());
    if (!caja) return;
    bool cambio = false;
    for (int i = 0; i < caja->count(); ++i) {
        QSpacerItem* espacio = caja->itemAt(i)->spacerItem();
        if (!espacio || espacio->sizeHint().height() == kMargenPaneles) continue;
        espacio->changeSize(0, kMargenPaneles, QSizePolicy::Minimum, QSizePolicy::Fixed);
        cambio = true;
    }
    if (cambio) caja->invalidate();
}

void StatusBar::muestraFecha() {
    const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (const Entrada& e : paneles_)
        if (e.fecha) e.label->setText(hoy);
}

}  // namespace qz
