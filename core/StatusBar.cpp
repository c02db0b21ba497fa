#include "core/StatusBar.h"

#include <QDate>
#include <QLabel>
#include <QTimer>

namespace qz {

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

void StatusBar::muestraFecha() {
    const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (const Entrada& e : paneles_)
        if (e.fecha) e.label->setText(hoy);
}

}  // namespace qz
