#pragma once

#include "tests/core/DemoCopyFixture.h"

#include "core/Globals.h"

namespace qz {

// The session's globals as a new run of the program finds them.
inline void ReiniciaSesion() {
    gUsuarioLogeado.clear();
    gClaveUsuario.clear();
    gUsuarioValidado.clear();
    gEsAdministrador = false;
    gCaja = QStringLiteral("1");
    gParametroAdicional.clear();
    gMenu.clear();
    gTablaConfiguracion.clear();
    gTimeOut = 45;
}

// A copy of the demo database with nothing open yet, as the start-up finds it.
class StartupTest : public DemoCopyTest {
protected:
    void Reinicia() override {
        DemoCopyTest::Reinicia();
        ReiniciaSesion();
    }
};

}  // namespace qz
