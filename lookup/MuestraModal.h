#pragma once

#include <functional>

class QDialog;

namespace qz {

// Shows a lookup dialog modally; returns once the dialog has hidden itself.
void MuestraModal(QDialog& dialogo);

// Tests stand in for the user: the function gets the dialog shown (not
// modal) and drives it; the dialog is hidden afterwards if it is still up.
// An empty function restores the real modal show.
using MostradorModal = std::function<void(QDialog&)>;
void SetModalShowForTest(MostradorModal mostrador);

}  // namespace qz
