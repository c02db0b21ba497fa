#pragma once

#include <QPoint>
#include <QString>

#include <vector>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace qz {

class BusquedaCodigo;

// What a form calls from the key release of each of its code fields: opens
// the search control over the field, searches again in the open control, or
// does nothing, by the field's Tag and the key (a VB key code, see
// KeyCodeVb). Before the call the host sets the control's gConnString and
// Buscar. Modo "0" places the control through the field's containers, "1"
// at the field's own place, anything else at the corner.
void ActivarBusquedaCodigo(BusquedaCodigo& ctl, QLineEdit& Txt, int KeyCode, const QString& Modo);

// The key of a key event as the suite's key handlers number it: letters and
// digits by their upper-case character, the keypad's digits 96-105 and its
// operators 106-111, F1 112 to F24, Enter 13, Esc 27, the arrows 37-40...
int KeyCodeVb(const QKeyEvent& evento);

// Keys that open or refresh the search: F5, blank, digits, letters, the
// keypad and F1 to F11, Delete and Backspace.
bool TeclaDeBusqueda(int KeyCode);

// Tags whose fields never open the search.
bool TagSinBusqueda(const QString& tag);

// The containers a field is nested in, as the placement reads them: the
// offset of each one read (nearest first, at most five levels), and whether
// the walk stopped at a level without a container.
struct CadenaContenedores {
    std::vector<QPoint> posiciones;
    bool terminoSinContenedor = false;
};
CadenaContenedores ContenedoresDe(const QWidget& campo);

// Where the control goes for a field at `campo` in mode "0": the field's
// place plus the containers' offsets, less the outermost one read (the form's
// own place on the screen), and a little above the field.
QPoint PosicionPorContenedores(QPoint campo, const CadenaContenedores& cadena);

// The control's width for a field: the field's when wider than the control's
// usual width, else the usual width (narrower for a date).
int AnchoBusqueda(int anchoCampo, const QString& tag);

}  // namespace qz
