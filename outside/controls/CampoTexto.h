#pragma once

#include <QLineEdit>

#include <functional>

namespace qz {

// A text box as the suite's forms use it: bound to a column name (DataField)
// with a Tag naming its lookup table, raising the key and focus events of
// the form's handlers, and a Validate event when the user moves the focus to
// another control of the window (not when a message box or a popup takes it).
class CampoTexto : public QLineEdit {
    Q_OBJECT
    // Declared, not dynamic: a form looks its fields up by it, and a declared
    // property is found without going through every property of a line edit.
    // A QVariant, so that a field never bound reads as no value at all.
    Q_PROPERTY(QVariant DataField MEMBER dataField_)

public:
    explicit CampoTexto(QWidget* parent = nullptr);

    QString DataField() const;
    void setDataField(const QString& campo);
    QString Tag() const;
    void setTag(const QString& tag);
    // Whether leaving the field validates it; the form clears it once the
    // field was confirmed with Enter.
    bool CausesValidation = true;

    // Sees each typed character before the box takes it and returns the one
    // to insert, or 0 to drop it.
    std::function<int(int)> filtroTecla;
    // Whether moving the focus to `destino` checks the field being left.
    static bool CausaValidacion(const QWidget* destino);

    // Set by a KeyDown handler that took the key for itself.
    void cancelaTecla() { cancelada_ = true; }

    // The focus the field has came back with its window (after a message
    // box, say) or from a popup: the user did not enter the field anew.
    bool focoDeVuelta() const { return focoDeVuelta_; }

signals:
    void GotFocus();
    void LostFocus();
    void Validate();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void MouseDown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QVariant dataField_;
    bool cancelada_ = false;
    bool focoDeVuelta_ = false;
};

}  // namespace qz
