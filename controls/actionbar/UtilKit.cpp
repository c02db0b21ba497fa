#include "controls/actionbar/UtilKit.h"

#include <QColor>
#include <QPalette>

#include <array>

namespace qz {

namespace {

// Normal back colour, active back colour and active bar colour per style.
struct Paleta {
    QColor fondo;
    QColor fondoActivo;
    QColor barraActiva;
};
const std::array<Paleta, 5> kPaletas{{
    {QColor(0xF3, 0xF3, 0xF3), QColor(0xE0, 0xE0, 0xE0), QColor(0x80, 0x80, 0x80)},
    {QColor(0xDF, 0xEB, 0xF7), QColor(0xC2, 0xD9, 0xF0), QColor(0x2B, 0x57, 0x9A)},
    {QColor(0xE9, 0xF5, 0xEA), QColor(0xC8, 0xE6, 0xC9), QColor(0x2E, 0x7D, 0x32)},
    {QColor(0xFD, 0xF1, 0xE3), QColor(0xF8, 0xD9, 0xB5), QColor(0xC5, 0x62, 0x0E)},
    {QColor(0x3A, 0x3A, 0x3A), QColor(0x50, 0x50, 0x50), QColor(0x9A, 0xC8, 0xFF)},
}};

}  // namespace

UtilKit::UtilKit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UtilKit1"));
    setAutoFillBackground(true);
    setMinimumHeight(48);
    ApplyColorStyle(estilo_);
}

// The bar's own resolution (from the INI file, per user and database) comes
// with the bar; until then it resolves to the default style.
qint16 UtilKit::ResuelveEstilo() const { return 2; }

void UtilKit::setTheme(qint16 valor) {
    theme_ = valor;
    ApplyColorStyle(ResuelveEstilo());
    themeCambiado_ = true;
}

void UtilKit::ApplyColorStyle(qint16 estilo) {
    if (estilo < 1 || estilo > 5) estilo = 2;
    estilo_ = estilo;
    const Paleta& p = kPaletas[static_cast<std::size_t>(estilo - 1)];
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, p.fondo);
    paleta.setColor(QPalette::Highlight, p.barraActiva);
    paleta.setColor(QPalette::Button, p.fondoActivo);
    setPalette(paleta);
    update();
}

}  // namespace qz
