#pragma once

namespace qz {

// Qt's own texts (standard buttons, file and colour dialogs, the editing
// menu) in Spanish whatever the machine's language: Qt's Spanish
// translations, and over them the buttons as the suite's Windows
// workstations word them ("Anular", "Omitir"). Called once at start-up,
// after the application object exists. False when Qt's Spanish
// translations are not installed; the standard buttons are Spanish anyway.
bool InstalaTraduccionesQt();

// Takes them out again (tests).
void QuitaTraduccionesQt();

}  // namespace qz
