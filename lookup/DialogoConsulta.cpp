/*
 * Base behaviour of the lookup dialogs: each opens over the active window when given no parent,
 * centres itself on its parent's window on each show made by code, then leaves placing and focus
 * to alAbrir. Esc without modifiers cancels, emptying the results before rejecting.
 */
#include "lookup/DialogoConsulta.h"

#include "outside/components/FormLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>

namespace qz {

DialogoConsulta::DialogoConsulta(QWidget* parent) : QDialog(parent ? parent : QApplication::activeWindow()) {
    setWindowTitle(QStringLiteral("Consulta..."));
    // Sized by its border: a grip in the corner would lie over the last button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// The chosen value becomes "" and both optional lists become nothing, so a caller can tell a
// cancel from an empty selection.
void DialogoConsulta::cmdCancelar_Click() {
    ValorDevuelto.clear();
    CmpsDevueltos.reset();
    Valores.reset();
    done(QDialog::Rejected);
}

Qt::KeyboardModifiers DialogoConsulta::Modificadores(const QKeyEvent* evento) {
    return evento->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

void DialogoConsulta::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape && Modificadores(evento) == Qt::NoModifier) {
        cmdCancelar_Click();
        return;
    }
    if (teclaPrevia(evento)) return;
    QDialog::keyPressEvent(evento);
}

void DialogoConsulta::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // A spontaneous show comes from the window system, not from code; re-centring then would move
    // a window the user already placed.
    if (evento->spontaneous()) return;
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    else CenterOnScreen(*this);
    alAbrir();
}

}  // namespace qz
