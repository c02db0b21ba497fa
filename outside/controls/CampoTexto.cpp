#include "outside/controls/CampoTexto.h"

#include "base/Program.h"

#include <QApplication>
#include <QKeyEvent>

namespace qz {

CampoTexto::CampoTexto(QWidget* parent) : QLineEdit(parent) {}

QString CampoTexto::DataField() const { return dataField_.toString(); }
void CampoTexto::setDataField(const QString& campo) { dataField_ = campo; }
QString CampoTexto::Tag() const { return property("Tag").toString(); }
void CampoTexto::setTag(const QString& tag) { setProperty("Tag", tag); }

void CampoTexto::keyPressEvent(QKeyEvent* event) {
    cancelada_ = false;
    emit KeyDown(event->key(), event->modifiers());
    if (cancelada_) {
        event->accept();
        return;
    }
    const QString texto = event->text();
    // Ctrl with a letter is a command of the box (select all, copy, paste),
    // whatever text the platform gives it.
    const bool comando = event->modifiers() & Qt::ControlModifier;
    if (filtroTecla && !comando && texto.size() == 1 && texto.at(0).unicode() >= 32) {
        const int caracter = filtroTecla(texto.at(0).unicode());
        if (caracter == 0) {
            event->accept();
            return;
        }
        if (caracter != texto.at(0).unicode()) {
            insert(QString(QChar(static_cast<char16_t>(caracter))));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CampoTexto::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) emit KeyUp(event->key(), event->modifiers());
}

void CampoTexto::focusInEvent(QFocusEvent* event) {
    focoDeVuelta_ = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    QLineEdit::focusInEvent(event);
    emit GotFocus();
}

// The control that takes the focus decides, as in the suite's forms: one
// marked "CausesValidation" false (or inside one, such as a field's own
// search control) leaves the field unchecked until the user really leaves it.
bool CampoTexto::CausaValidacion(const QWidget* destino) {
    for (const QWidget* w = destino; w; w = w->parentWidget()) {
        const QVariant marca = w->property("CausesValidation");
        if (marca.isValid() && !marca.toBool()) return false;
    }
    return true;
}

void CampoTexto::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason razon = event->reason();
    if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason &&
        CausaValidacion(QApplication::focusWidget())) {
        // The check runs inside the key or click that moved the focus: its
        // reads let no window event through, or the click's release would
        // reach the control clicked before its press.
        const EventPumpPause sinEventos;
        emit Validate();
    }
    emit LostFocus();
}

void CampoTexto::mousePressEvent(QMouseEvent* event) {
    emit MouseDown();
    QLineEdit::mousePressEvent(event);
}

}  // namespace qz
