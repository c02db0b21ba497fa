#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace qz {

// The skin file of a skin number, after the program folder, and the INI
// file argument it is loaded with.
struct ArchivoSkin {
    QString ruta;  // "Styles/Vista.qss"...
    QString ini;   // the variant of a skin kept as a folder, else empty
};
ArchivoSkin SkinDeEstilo(int16_t estilo);

// The skin number the workstation's user chose for the current database: the
// key "Styles" of the section USER_DBStyles of kx000tm.ini, 4 when missing.
int16_t EstiloDelUsuario();

// The action bar's colour theme for a skin number.
int16_t TemaDeEstilo(int16_t estilo);

// The workstation user's look for the current database (kx000tm.ini): the
// skin into the form's "SkinFramework1", the font on the standard controls,
// with `plano` the flat look, and the matching theme for every action bar.
// Each setting that fails is left as designed; nothing is reported.
void AplicaSkinFormulario(QWidget* formulario, bool plano);

// The form's icon and the flat-toolbar setting of its bars.
void AsignaIconoFormulario(QWidget* formulario);

}  // namespace qz
