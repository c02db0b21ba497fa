#pragma once

#include "base/VbError.h"

#include <QApplication>
#include <QString>

#include <functional>

namespace qz {

// What the program does with an error that no procedure trapped and that
// would leave an event handler: `rutina` names the object whose event raised it.
using UltimaGuardia = std::function<void(const VbError& error, const QString& rutina)>;

// The program's application object. An error that escapes an event handler
// goes to the last guard, once it is set, and the event loop goes on: the
// transfer being typed stays on the form. Ending the program is not an error.
// Without a guard an error travels on as it would without this class.
class Aplicacion : public QApplication {
public:
    Aplicacion(int& argc, char** argv);

    bool notify(QObject* receptor, QEvent* evento) override;

    // Returns the guard it replaces; an empty one removes the guard.
    static UltimaGuardia FijaUltimaGuardia(UltimaGuardia guardia);

    // The key press whose delivery is under way, by a number of its own that
    // every key press entering the program gets, however alike two are; 0
    // outside any. The same event handed on (from the window to the focus
    // widget, or up to parents that the control left it to) keeps it; a key
    // pressed in a window opened meanwhile gets its own.
    static quint64 TeclaEnCurso();

private:
    bool entrega(QObject* receptor, QEvent* evento);
};

}  // namespace qz
