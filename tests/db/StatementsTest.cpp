/*
 * Runs statements and reads through the global gDB() against the test database, which SetUp fills
 * with the MA_CUENTAS table, a view SS_MA_CUENTAS and two rows. It checks how statement texts are
 * rewritten before they run, that failures land in the connection's error list without a message
 * box, and how recordsets are opened and closed. One test opens a second DB_Dll on the same file
 * and installs connection hooks to see which instance a lost-connection road is asked for; the
 * fixture's dialogs object records and answers every box.
 */
#include "DbFixture.h"

#include "base/Program.h"
#include "base/StepRunner.h"
#include "db/ConnectionHooks.h"
#include "outside/data/ado/Recordset.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <thread>

namespace qz {
namespace {

class Statements : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Run(QStringLiteral("CREATE TABLE MA_CUENTAS (Codigo varchar(10) NOT NULL PRIMARY KEY, Nombre varchar(30) NULL)"));
        // The view leaves out code '2', so a count through it is 1 while the table holds 2.
        Run(QStringLiteral("CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE Codigo <> '2'"));
        Run(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Nombre) VALUES ('1', 'Caja')"));
        Run(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Nombre) VALUES ('2', 'Reservada')"));
    }

    // Returns the first column of the query's first row as an int, for counts.
    static int Count(const QString& sql) {
        const auto rs = gDB().gCnn->Execute(sql);
        return CInt(rs->Fields(0).Value());
    }
};

TEST_F(Statements, StatementsReachTheTablesAndComeBackRewritten) {
    QString sql = QStringLiteral("INSERT INTO @ADMIN_MA_CUENTAS (Codigo, Nombre) VALUES ('3', 'Banco')");
    int32_t rows = 0;
    // The text is passed by reference and comes back as it was run, without the @ADMIN_ prefix.
    gDB().EjecutaConsultaSQL(sql, &rows);
    EXPECT_EQ(sql, QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Nombre) VALUES ('3', 'Banco')"));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(gDB().gCnn->Errors().Count(), 0);
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(Statements, QueriesOfUsersWhoAreNotAdministratorsReadTheSynonyms) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE 1=1");
    const auto rs = std::make_shared<ado::Recordset>();
    // For a user who is not an administrator the table name is swapped for its SS_ view, so row
    // '2' is hidden.
    gDB().AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QStringLiteral("SELECT COUNT(*) FROM SS_MA_CUENTAS WHERE 1=1"));
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(CInt(rs->Fields(0).Value()), 1);

    // As an administrator the table is read as written and both rows count.
    gDB().gEsAdmin = true;
    QString again = QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE 1=1");
    gDB().AbrirRecordset(again, rs);  // reopening closes it first
    EXPECT_EQ(CInt(rs->Fields(0).Value()), 2);
}

// The window events pending when a read opens after a pause run before it returns.
TEST_F(Statements, AReadAfterAPauseLetsPendingWindowEventsRun) {
    const auto rs = std::make_shared<ado::Recordset>();
    bool ran = false;
    // Posted to the event queue before the read; it runs only if the read processes pending
    // events.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    // Waiting one pump interval makes the read come after a pause, which is when it processes
    // events.
    std::this_thread::sleep_for(std::chrono::milliseconds(kEventPumpIntervalMs));
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE Codigo = '1'"), rs);
    EXPECT_TRUE(ran);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Nombre")).Value()), QStringLiteral("Caja"));
}

struct FailureCase {
    const char* name;
    const char* sql;
    int32_t nativeError;
    bool leavesTransactionOpen;
};

TEST_F(Statements, FailuresStayInTheErrorListWithoutAMessage) {
    const FailureCase cases[] = {
        {"duplicate key", "INSERT INTO MA_CUENTAS (Codigo, Nombre) VALUES ('1', 'Otra')", 2627, false},
        {"missing value", "INSERT INTO MA_CUENTAS (Nombre) VALUES ('Sin codigo')", 515, false},
        {"batch in a transaction", "BEGIN TRANSACTION\r\nINSERT INTO MA_CUENTAS (Codigo) VALUES ('4')\r\n"
                                   "INSERT INTO MA_CUENTAS (Codigo) VALUES ('1')", 2627, true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString sql = QString::fromUtf8(c.sql);
        gDB().EjecutaConsultaSQL(sql);
        ASSERT_GE(gDB().gCnn->Errors().Count(), 1);
        EXPECT_EQ(gDB().gCnn->Errors().Item(0).NativeError(), c.nativeError);
        // In the batch the first insert ran inside the transaction before the duplicate failed;
        // rolling back undoes it, and a statement that runs without errors leaves the list empty.
        if (c.leavesTransactionOpen) {
            gDB().EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
            EXPECT_EQ(gDB().gCnn->Errors().Count(), 0);
        }
    }
    // Nothing from the failures stayed: still the two rows from SetUp.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), 2);
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(Statements, AStatementOnAClosedConnectionIsReportedInTheList) {
    gDB().gCnn->Close();
    QString sql = QStringLiteral("COMMIT TRANSACTION");
    gDB().EjecutaConsultaSQL(sql);
    // The closed connection yields exactly one error entry and no box.
    ASSERT_EQ(gDB().gCnn->Errors().Count(), 1);
    EXPECT_NE(gDB().gCnn->Errors().Item(0).Number(), 0);
    EXPECT_EQ(dialogs.count(), 0);
}

// The suite judges the failures of every instance by the main connection's
// error list; the reconnection it then asks for is the failing instance's own.
TEST_F(Statements, AnotherInstancesFailureIsJudgedByTheMainConnectionsList) {
    std::vector<std::pair<DB_Dll*, RoadAVariant>> roads;
    ConnectionHooks hooks;
    // Records each call to road A with its instance and variant, and answers that the caller
    // handles the failure itself.
    hooks.roadA = [&](DB_Dll& db, RoadAVariant variant, int16_t&) {
        roads.emplace_back(&db, variant);
        return RoadAOutcome::OwnHandling;
    };
    const ConnectionHooks previous = SetConnectionHooks(hooks);
    DB_Dll other;
    other.gServidor = QStringLiteral("SQLITE");
    other.gDBName = path;
    // A second instance opened on the same database file.
    other.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(other.gOpenFlag);

    other.EjecutaConsultaSQL(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo) VALUES ('1')"));
    EXPECT_EQ(other.gCnn->Errors().Item(0).NativeError(), 2627);
    EXPECT_TRUE(roads.empty());  // the main list is empty: no lost connection

    // An entry with the lost-connection native error, put only on the main list, makes the other
    // instance's next failures count as a lost connection.
    gDB().gCnn->Errors().Append(ado::Error(ado::kErrUnspecified, QStringLiteral("enlace caido"), QString(),
                                           QStringLiteral("08S01"), ado::kNativeLostConnection));
    other.EjecutaConsultaSQL(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo) VALUES ('1')"));
    // Answers the box the lookup shows after road A gives up.
    dialogs.answer(vbAbort);
    // A lookup on a missing table fails too and takes road A with the reconnect-counting variant.
    EXPECT_FALSE(other.ExisteEnTabla(QStringLiteral("no_existe"), QStringLiteral("1")));
    ASSERT_EQ(roads.size(), 2u);
    // Both calls name the failing instance, not gDB(): the statement counts failed tries, the
    // lookup counts reconnects.
    EXPECT_EQ(roads[0], std::make_pair(&other, RoadAVariant::CountsFailedTries));
    EXPECT_EQ(roads[1], std::make_pair(&other, RoadAVariant::CountsReconnects));
    EXPECT_EQ(dialogs.count(), 1);  // the lookup's own box after the road gave up
    SetConnectionHooks(previous);
}

TEST_F(Statements, ClosingARecordsetWithAPendingEditCancelsIt) {
    const auto rs = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE Codigo = '1'"), rs, nullptr, 2, 3);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    // Editing a field leaves an edit pending on the open recordset.
    rs->Fields(QStringLiteral("Nombre")).setValue(Variant("Cambiada"));
    // Closing cancels the pending edit, so the table keeps 'Caja'.
    gDB().CierraRecordset(rs);
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    gDB().CierraRecordset(rs);  // closed already: nothing happens
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_EQ(CStr(gDB().DatosTabla("MA_CUENTAS", "1", "Nombre")), QStringLiteral("Caja"));
}

TEST_F(Statements, OpeningWithoutAConnectionShowsTheErrorAndLeavesTheRecordsetClosed) {
    gDB().gCnn->Close();
    // With the connection closed and no connection string on it or in gConnString, reopening has
    // nothing to use.
    gDB().gCnn->setConnectionString(QString());
    gDB().gConnString.clear();
    // One abort for each box: AsegurarConexion's, then AbrirRecordset's.
    dialogs.answer(vbAbort).answer(vbAbort);
    const auto rs = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS"), rs);
    // The recordset stays closed after both boxes.
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_TRUE(dialogs.shown()[0].title.contains(QStringLiteral("AsegurarConexion")));
    EXPECT_TRUE(dialogs.shown()[1].prompt.contains(QStringLiteral("No hay conexión con la base de datos.")));
    EXPECT_TRUE(dialogs.shown()[1].title.contains(QStringLiteral("AbrirRecordset")));
}

}  // namespace
}  // namespace qz
