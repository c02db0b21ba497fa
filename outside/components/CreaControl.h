#pragma once

#include "outside/components/FormLayout.h"

#include <QString>
#include <QWidget>

#include <utility>

namespace qz {

// A control of a form built in code: its name (the one the suite's forms
// gave it), its place in twips, and whatever its constructor takes before
// the parent (a caption, for labels and buttons).
template <class Control, class... Args>
Control* CreaControl(QWidget* padre, const QString& nombre, QRect twips, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., padre);
    control->setObjectName(nombre);
    control->setGeometry(PxRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return control;
}

}  // namespace qz
