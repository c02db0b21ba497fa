/*
 * Runs lookup dialogs modally with exec, unless a test has stored a function in the shared static
 * holder. In that case the dialog is shown modelessly and the function drives it.
 */
#include "lookup/MuestraModal.h"

#include <QDialog>

namespace qz {

namespace {

MostradorModal& Mostrador() {
    static MostradorModal mostrador;
    return mostrador;
}

}  // namespace

void MuestraModal(QDialog& dialogo) {
    if (!Mostrador()) {
        dialogo.exec();
        return;
    }
    dialogo.show();
    Mostrador()(dialogo);
    if (dialogo.isVisible()) dialogo.hide();
}

void SetModalShowForTest(MostradorModal mostrador) { Mostrador() = std::move(mostrador); }

}  // namespace qz
