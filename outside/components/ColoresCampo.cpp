#include "outside/components/ColoresCampo.h"

#include <QWidget>

namespace qz {

QColor ColorWindows(int32_t color) {
    const auto valor = static_cast<uint32_t>(color);
    return QColor(static_cast<int>(valor & 0xFF), static_cast<int>((valor >> 8) & 0xFF),
                  static_cast<int>((valor >> 16) & 0xFF));
}

// Only while the field is enabled: a disabled one keeps the look that says so.
void PintaCampo(QWidget* campo, int32_t fondo, int32_t letra) {
    campo->setStyleSheet(QStringLiteral("*:enabled { background-color: %1; color: %2; }")
                             .arg(ColorWindows(fondo).name(), ColorWindows(letra).name()));
}

void PintaCampoNormal(QWidget* campo) { PintaCampo(campo, 0xFFFFFF, 0); }

}  // namespace qz
