#include "outside/components/FormLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qz {

void CenterOnScreen(QWidget& form) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    form.move(free.x() + (free.width() - form.width()) / 2, free.y() + (free.height() - form.height()) / 2);
}

}  // namespace qz
