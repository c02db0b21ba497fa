#pragma once

namespace qz {

// The selection colours of the windows no skin paints (the login, the date
// dialog, the message and input boxes): white on the blue of the suite's
// Windows XP workstations. Qt's own lighter blue leaves white text hard to
// read. Called once at start-up, after the application object exists.
void InstalaColoresDelSuite();

// Takes the application's colours back (tests).
void QuitaColoresDelSuite();

}  // namespace qz
