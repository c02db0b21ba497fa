#pragma once

#include "tests/core/DemoCopyFixture.h"

#include "core/Globals.h"
#include "core/StatementBatch.h"

namespace qz {

// A copy of the demo database with the shared database object open on it
// and the administrator logged in.
class CoreTest : public DemoCopyTest {
protected:
    void SetUp() override {
        DemoCopyTest::SetUp();
        Conecta();
        gUsuarioLogeado = QStringLiteral("ADMIN");
    }

    void Reinicia() override {
        DemoCopyTest::Reinicia();
        gUsuarioLogeado.clear();
        gTablaConfiguracion.clear();
        gCampos.clear();
        gTimeOut = 45;
        gUtilizarFechaDia = false;
        gCantidadDecimales.clear();
        gUnidadNegocio = QStringLiteral("   1");
        gColorFondo = 0xFFFFFF;
        gColorLetra = 0;
    }
};

}  // namespace qz
