#pragma once

#include <QString>

namespace qz {

// The forms were laid out in twips for Tahoma and MS Sans Serif at 8.25
// points, the faces of the suite's Windows workstations. Debian's fonts-wine
// ships a Tahoma of the same metrics; loaded from that folder as the
// program's own faces, they keep every caption inside the place it was
// designed for. Without them the faces are drawn in DejaVu Sans Condensed,
// which is close enough at the design size.
inline const QString kCarpetaLetrasWine = QStringLiteral("/usr/share/wine/fonts");

// Loads the faces (once), points the names the suite uses at them and makes
// Tahoma 8.25 the default of every control. Called once at start-up, after
// the application object exists. False when the faces are missing and the
// fallback is used.
bool InstalaLetrasDelSuite(const QString& carpeta = kCarpetaLetrasWine);

// Takes the names and the default font back (tests).
void QuitaLetrasDelSuite();

// The size a control is given when the workstation's look asks for `cara` at
// `puntos`. Windows drew its dialogs in Segoe UI 9 where it had drawn them in
// Tahoma 8: where the machine lacks Segoe UI and the suite's faces stand in,
// they are drawn at the design size that Segoe UI 9 took the place of. Any
// other face, and any face before the suite's faces are installed, keeps the
// size asked for.
double TamanoEnEstePuesto(const QString& cara, double puntos);

}  // namespace qz
