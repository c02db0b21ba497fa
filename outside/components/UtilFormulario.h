#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QWidget;

namespace qz {

// Helpers for the fields of a form. A field carries its bound column name and
// its Tag as the properties "DataField" and "Tag" (dynamic, or declared as
// CampoTexto declares its DataField); its key filter as "FiltroTecla".
class UtilFormulario {
public:
    enum class Filtro { Ninguno, Numero, Entero, Fecha, Mayusculas };

    // The index of the control bound to `nombre` (case ignored); -1 when no
    // control is, which the caller must check before indexing.
    template <class Control>
    int IndiceControl(const QString& nombre, const std::vector<Control*>& controles) const {
        for (std::size_t i = 0; i < controles.size(); ++i) {
            if (controles[i] && EstaLigadoA(controles[i], nombre))
                return static_cast<int>(i);
        }
        return -1;
    }

    // Enter confirms a field: the main keyboard's key, the keypad's, or the
    // character code 13.
    bool EsTeclaEnter(int tecla) const;

    // Moves the focus to the next control that takes it with Tab, as Enter
    // does in the suite's forms. `desde` defaults to the focused widget.
    void AvanzaFoco(int tecla, QWidget* desde = nullptr) const;

    // The typed character after the control's filter: the same, another
    // (upper case), or 0 to cancel it. Control characters (below 32) always
    // pass, so editing keys keep working. Controls without a filter take
    // every character.
    int FiltraTecla(const QObject* control, int caracter) const;
    static void AsignaFiltro(QObject* control, Filtro filtro);

    // Forms size and fill their fields themselves; kept for the callers.
    template <class Control>
    void InicializaCampos(const std::vector<Control*>&, const QString&, const QString&) const {}

private:
    static bool EstaLigadoA(const QObject* control, const QString& nombre);
};

// The program-wide instance, created on first use.
UtilFormulario& gUtilFormulario();

} // namespace qz
