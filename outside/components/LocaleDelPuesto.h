#pragma once

#include <QLocale>

namespace qz {

// The regional form the program works in: numbers typed and shown, amounts
// printed, month and day names of the calendar. The program is made for
// Argentine workstations: a machine that names no regional setting (the C or
// POSIX locale, or nothing set at all) works as Spanish (Argentina); a
// machine set to any other locale keeps its own.
QLocale LocaleDelPuesto(const QLocale& sistema);

// Makes that locale the program's: the default of every QLocale() (and so of
// the widgets created afterwards) and the one the number reader uses. Called
// once at start-up, before any window is created.
void AplicaLocaleDelPuesto(const QLocale& sistema = QLocale::system());

}  // namespace qz
