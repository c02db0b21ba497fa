// The reads made while a LecturaDeUnEstado lives see one state of the
// database, whatever another workstation commits meanwhile, and the read
// transaction ends however the reads end, leaving the connection free to
// save.
#include "tests/db/DbFixture.h"

#include "base/VbError.h"
#include "db/LecturaDeUnEstado.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/DemoDatabase.h"

#include <memory>

namespace qz {
namespace {

class LecturaDeUnEstadoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        Run(QStringLiteral("CREATE TABLE MOVIMIENTOS (IMPORTE INT)"));
        Run(QStringLiteral("INSERT INTO MOVIMIENTOS (IMPORTE) VALUES (1)"));
        otroPuesto->Open(demo::EmbeddedConnectionString(path));
    }
    void TearDown() override {
        if (otroPuesto->State() == ado::adStateOpen) otroPuesto->Close();
        DbTest::TearDown();
    }
    static int Filas() {
        auto rs = gDB().gCnn->Execute(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOS"));
        return CLng(rs->Fields(0).Value());
    }
    void OtroPuestoGraba() { otroPuesto->Execute(QStringLiteral("INSERT INTO MOVIMIENTOS (IMPORTE) VALUES (2)")); }

    std::shared_ptr<ado::Connection> otroPuesto = std::make_shared<ado::Connection>();
};

TEST_F(LecturaDeUnEstadoTest, ItsReadsSeeOneStateAndTheSaveAfterItIsFree) {
    {
        const LecturaDeUnEstado unEstado(gDB());
        EXPECT_EQ(Filas(), 1);
        OtroPuestoGraba();  // not held by the read
        EXPECT_EQ(Filas(), 1);
    }
    EXPECT_EQ(Filas(), 2);
    // The program's own save takes the write lock as ever.
    gDB().gCnn->BeginTrans();
    Run(QStringLiteral("INSERT INTO MOVIMIENTOS (IMPORTE) VALUES (3)"));
    gDB().gCnn->CommitTrans();
    EXPECT_EQ(Filas(), 3);
}

TEST_F(LecturaDeUnEstadoTest, ItEndsWhenTheReadsFail) {
    try {
        const LecturaDeUnEstado unEstado(gDB());
        EXPECT_EQ(Filas(), 1);
        gDB().gCnn->Execute(QStringLiteral("SELECT NADA FROM NO_EXISTE"));
        ADD_FAILURE() << "the read did not fail";
    } catch (const VbError&) {
    }
    OtroPuestoGraba();
    EXPECT_EQ(Filas(), 2);
    EXPECT_FALSE(gDB().gCnn->ChangeMark() == std::nullopt);
}

}  // namespace
}  // namespace qz
