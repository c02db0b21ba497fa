#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

namespace qz {

// What the list and tree lookups share: the members the engine sets before
// showing one and reads once it hides, and "Cancelar" (also Esc), which
// hides it with nothing chosen. The window's close box hides it leaving the
// results as they stand.
class DialogoConsulta : public QDialog {
    Q_OBJECT
public:
    explicit DialogoConsulta(QWidget* parent = nullptr);

    QString sql;            // the statement to run
    QString CampoDevuelto;  // the column whose value comes back in ValorDevuelto
    std::optional<QStringList> CmpsDevueltos;  // further columns wanted; nothing after a cancel
    bool CheckBoxes = false;                    // check mode: rows or nodes carry check boxes
    QString gConnString;                        // stored only
    QString ValorDevuelto;                      // "" when nothing was chosen
    QString FiltroInicial;                      // first text of the first search box
    QString CampoBusqueda;                      // stored only
    bool OrdenarPorLwv = false;                 // the list sorts its rows itself
    std::optional<QStringList> Valores;         // values of the ticked rows or returned columns
    std::optional<QStringList> Cantidades;      // always empty
    bool UsaCantidades = false;                 // the quantity keys work on the quantity column

    void cmdCancelar_Click();

protected:
    // The modifiers that count for the keys (the keypad flag does not).
    static Qt::KeyboardModifiers Modificadores(const QKeyEvent* evento);
    void keyPressEvent(QKeyEvent* evento) override;
    // Keys the dialog sees before the focused control; true when taken.
    virtual bool teclaPrevia(QKeyEvent*) { return false; }
    // The window's own placing and first focus when it opens.
    virtual void alAbrir() {}
    void showEvent(QShowEvent* evento) override;
};

}  // namespace qz
