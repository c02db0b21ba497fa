#pragma once

// A window looked at as the cashier sees it: in the faces and selection
// colours the program installs at start-up, checked for captions cut and
// texts hard to read.
#include "tests/support/ColoresIlegibles.h"
#include "tests/support/RotulosCortados.h"

#include "base/ColoresDelSuite.h"
#include "base/LetrasDelSuite.h"

#include <string>

namespace qz::test {

// Installs the program's faces and colours while it lives; build it before
// the windows it is to apply to.
class AparienciaDelPrograma {
public:
    AparienciaDelPrograma() {
        InstalaLetrasDelSuite();
        InstalaColoresDelSuite();
    }
    ~AparienciaDelPrograma() {
        QuitaColoresDelSuite();
        QuitaLetrasDelSuite();
    }
    AparienciaDelPrograma(const AparienciaDelPrograma&) = delete;
    AparienciaDelPrograma& operator=(const AparienciaDelPrograma&) = delete;
};

// What a window shows cut or hard to read, one line each; empty when nothing.
inline std::string Defectos(QWidget& ventana) {
    return (RotulosCortados(ventana) + ColoresIlegibles(ventana)).join(u'\n').toStdString();
}

}  // namespace qz::test
