#include "DbFixture.h"

#include "base/Program.h"
#include "base/StepRunner.h"
#include "db/ConnectionHooks.h"
#include "db/EnganchesAcceso.h"
#include "db/RegistroConexion.h"
#include "outside/data/ado/Recordset.h"
#include "tests/support/BrokenLinkVfs.h"

#include <sqlite3.h>

namespace qz {
namespace {

// The database object with the program's own recovery roads (quiet reopens,
// questions, the reconnect dialog), on a file system whose link to the
// database can be broken.
class Roads : public DbTest {
protected:
    void SetUp() override {
        previous = SetConnectionHooks({});
        contexto = ContextoAccesoActual();
        DbTest::SetUp();
        InstalaAccesoYReconexion();
        const ConnectionHooks installed = CurrentConnectionHooks();
        // Bounded, so that a road that would reconnect for ever fails the test instead.
        ConnectionHooks counted = installed;
        counted.roadB = [this, installed](DB_Dll& db, int32_t number, int16_t& counter, const QString& routine) {
            return ++roadBCalls > 5 ? int32_t{0} : installed.roadB(db, number, counter, routine);
        };
        SetConnectionHooks(counted);
        Run(QStringLiteral("CREATE TABLE MOVS (Id int NOT NULL PRIMARY KEY, Nota varchar(20) NULL)"));
        Run(QStringLiteral("INSERT INTO MOVS (Id, Nota) VALUES (1, 'uno') INSERT INTO MOVS (Id, Nota) VALUES (2, 'dos')"));
        SomeoneElseWrites();
        opensBefore = vfs.DatabaseOpens();
        externalOpens = 0;
    }
    // Another workstation's write, all of it in the file: the object must
    // read the file again for its next statement.
    void SomeoneElseWrites() {
        vfs.Heal();
        const int before = vfs.DatabaseOpens();
        sqlite3* other = nullptr;
        sqlite3_open(path.toUtf8().constData(), &other);
        sqlite3_exec(other, "UPDATE MOVS SET Nota = upper(Nota); PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr,
                     nullptr);
        sqlite3_close(other);
        externalOpens += vfs.DatabaseOpens() - before;
    }
    void TearDown() override {
        DbTest::TearDown();
        SetConnectionHooks(previous);
        ContextoAccesoActual() = contexto;
    }
    int Reconnections() const { return vfs.DatabaseOpens() - opensBefore - externalOpens; }

    test::BrokenLinkVfs vfs;  // installed before the object opens its connection
    ThrowOnEndProgram noEnd;  // a road that gives up fails the test instead of ending it
    ConnectionHooks previous;
    ContextoAcceso contexto;
    int roadBCalls = 0;
    int opensBefore = 0;
    int externalOpens = 0;
};

TEST_F(Roads, AReadFailingForAnOrdinaryReasonReachesItsBoxOnceAndNeverReconnects) {
    dialogs.answer(vbAbort);
    const auto rs = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(QStringLiteral("SELECT zeroblob(2000000000) AS z"), rs);
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(dialogs.shown()[0].title.contains(QStringLiteral("AbrirRecordset")));
    EXPECT_TRUE(dialogs.shown()[0].prompt.contains(QStringLiteral("supera el tamaño máximo")));
    EXPECT_EQ(Reconnections(), 0);
    EXPECT_TRUE(gDB().gOpenFlag);
}

TEST_F(Roads, ALostLinkIsRecoveredQuietly) {
    vfs.Break();
    const auto rs = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(QStringLiteral("SELECT Nota FROM MOVS WHERE Id = 2"), rs);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(CStr(rs->Fields(0).Value()), QStringLiteral("DOS"));
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_EQ(Reconnections(), 1);

    SomeoneElseWrites();
    vfs.Break();
    EXPECT_EQ(CStr(gDB().DatosTabla(QStringLiteral("MOVS"), QStringLiteral("1"), QStringLiteral("Nota"),
                                    QStringLiteral("Id"), Variant(int32_t{3}))),
              QStringLiteral("UNO"));
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_EQ(Reconnections(), 2);
}

// Reconnecting that does not cure the failure: the same error at once after
// a successful reconnection goes to the procedure's own handling.
TEST_F(Roads, TheSameErrorRightAfterAReconnectionStopsTheRetries) {
    vfs.BreakData(20);
    dialogs.answer(vbAbort);
    const auto rs = std::make_shared<ado::Recordset>();
    try {
        gDB().AbrirRecordset(QStringLiteral("SELECT Nota FROM MOVS WHERE Id = 2"), rs);
    } catch (const ProgramEnded&) {
        for (const auto& d : dialogs.shown()) ADD_FAILURE() << d.title.toStdString() << ": " << d.prompt.toStdString();
    }
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(dialogs.shown()[0].title.contains(QStringLiteral("AbrirRecordset")));
    EXPECT_TRUE(dialogs.shown()[0].prompt.contains(path));
    EXPECT_EQ(Reconnections(), 1);

    SomeoneElseWrites();
    vfs.BreakData(20);
    gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE MOVS SET Nota = 'x' WHERE Id = 1"));
    ASSERT_GE(gDB().gCnn->Errors().Count(), 1);
    EXPECT_EQ(gDB().gCnn->Errors().Item(0).NativeError(), ado::kNativeLostConnection);
    EXPECT_EQ(dialogs.count(), 1);  // the statement runner reports through the list only
    EXPECT_EQ(Reconnections(), 2);

    SomeoneElseWrites();
    vfs.BreakData(20);
    dialogs.answer(vbAbort);
    EXPECT_FALSE(gDB().ExisteEnTabla(QStringLiteral("MOVS"), QStringLiteral("1"), QStringLiteral("Id"), {},
                                     Variant(int32_t{3})));
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(Reconnections(), 3);
}

// A connection text that cannot be read takes the road of any connection
// failure: the Yes/No box, the login dialog, and a flag that tells the truth.
class ConnectionText : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        gDB().gCnn->Close();
        gDB().gServidor.clear();  // the login dialog's server box left untouched
        ConnectionHooks hooks;
        hooks.loginDialog = [this](const LoginRequest& request) -> std::optional<LoginAnswer> {
            requests.push_back(request);
            if (!answer) return std::nullopt;
            return answer;
        };
        previous = SetConnectionHooks(hooks);
    }
    void TearDown() override {
        SetConnectionHooks(previous);
        DbTest::TearDown();
    }
    ConnectionHooks previous;
    std::vector<LoginRequest> requests;
    std::optional<LoginAnswer> answer;
};

TEST_F(ConnectionText, YesClearsTheListAsksForTheConnectionAndOpensIt) {
    answer = LoginAnswer{path, QStringLiteral("SQLITE"), 0};
    dialogs.answer(vbYes);
    gDB().OpenServerADODB(false, 3, QString(), true, true);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_EQ(dialogs.shown()[0].buttons, vbYesNo | vbCritical);
    EXPECT_TRUE(dialogs.shown()[0].prompt.contains(QStringLiteral("escriba en \"Servidor\" el nombre del servidor")));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].servidor, QString());
    EXPECT_TRUE(gDB().gConnString.contains(QStringLiteral("Server=SQLITE;")));
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gCnn->State(), ado::adStateOpen);
    EXPECT_EQ(gDB().gCnn->Errors().Count(), 0);
}

TEST_F(ConnectionText, CancellingTheLoginLeavesTheFlagDown) {
    dialogs.answer(vbYes);
    gDB().OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_NE(gDB().gCnn->State(), ado::adStateOpen);
}

TEST_F(ConnectionText, NoLeavesTheFlagDown) {
    gDB().gDBName = QStringLiteral("../fuera/EMPRESA");  // a name with path parts
    gDB().gServidor = QStringLiteral("SQLITE");
    dialogs.answer(vbNo);
    gDB().OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(gDB().gOpenFlag);
}

// A date kept as text is found by the trimmed text key; the date-key roads
// take only a value that reads as a date and never paste anything else.
class DateKeys : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Run(QStringLiteral("CREATE TABLE CLAVES (Clave varchar(20) NOT NULL, Valor varchar(20) NULL)"));
        Run(QStringLiteral("INSERT INTO CLAVES (Clave, Valor) VALUES ('31/01/2024', 'enero')"));
        Run(QStringLiteral("CREATE TABLE DIAS (Fecha datetime NOT NULL, Nota varchar(10) NULL)"));
        Run(QStringLiteral("INSERT INTO DIAS (Fecha, Nota) VALUES ('31/01/2024', 'fin')"));
    }
};

TEST_F(DateKeys, ATextKeyThatLooksLikeADateIsFound) {
    EXPECT_EQ(CStr(gDB().DatosTabla(QStringLiteral("CLAVES"), QStringLiteral(" 31/01/2024"), QStringLiteral("Valor"),
                                    QStringLiteral("Clave"))),
              QStringLiteral("enero"));
    EXPECT_TRUE(gDB().ExisteEnTabla(QStringLiteral("CLAVES"), QStringLiteral("31/01/2024"), QStringLiteral("Clave")));
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(DateKeys, TheDateRoadsTakeOnlyDates) {
    const Variant date(int32_t{7});
    struct Case {
        const char* value;
        bool found;
    };
    const Case cases[] = {
        {"'31/01/2024'", true}, {" 31/01/2024 ", true}, {"'31/01/2024 00:00'", true}, {"'30/01/2024'", false},
        {"0 OR 1=1", false},    {"'31/01/2024' OR 1=1", false}, {"Fecha", false},   {"'32/01/2024'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(gDB().ExisteEnTabla(QStringLiteral("DIAS"), value, QStringLiteral("Fecha"), {}, date), c.found);
        EXPECT_EQ(gDB().ExisteEnTablaST(QStringLiteral("DIAS"), value, QStringLiteral("Fecha"), {}, date), c.found);
    }
    EXPECT_EQ(dialogs.count(), 0);
}

}  // namespace
}  // namespace qz
