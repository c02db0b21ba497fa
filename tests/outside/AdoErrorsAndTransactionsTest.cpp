/*
 * Exercises the ADO-style data layer over an embedded SQLite file. It checks how refused
 * statements fill a connection's Errors list with SQL Server native numbers, how the layer's own
 * errors read in Spanish, and how transactions opened by BeginTrans or by BEGIN TRANSACTION batch
 * text are committed, rolled back or dropped on close. Each test builds a fresh AdoTestDatabase
 * and opens connections from its connection string. Failures arrive as VbError exceptions, while
 * the details are read afterwards from Errors(). The last tests add concurrency: a raw sqlite3
 * handle holding an exclusive lock, and a forked process calling allocateNumbers alongside the
 * parent.
 */
#include "AdoTestDatabase.h"
#include "tests/outside/SqliteEnglish.h"

#include "base/VbError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace qz::ado {
namespace {

using test::AdoTestDatabase;

// Runs a text the way the batch runner does: failures are read from the list.
void runIgnoringErrors(Connection& cn, const QString& text) {
    // The VbError is swallowed so that only the connection's Errors collection carries the
    // outcome. Callers must read it before the next operation, because that operation starts with
    // an empty list.
    try {
        cn.Execute(text);
    } catch (const VbError&) {
    }
}

TEST(AdoErrors, RefusedRowsCarrySqlServerNumbers) {
    AdoTestDatabase db;
    auto cn = db.open();
    struct Case { const char* name; const char* sql; int native; };
    // Each case breaks a different rule of the AdoTestDatabase schema: '   1' is already a
    // TA_CAJAS key, '  99' is no box, Cantidad -1 fails the CHECK, and Descripcion is NOT NULL.
    // The CHECK case expects the same native 547 as the foreign key case.
    const Case cases[] = {
        {"duplicate key", "INSERT INTO TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', 'otra')", 2627},
        {"foreign key", "INSERT INTO MV_MOVS (Id, IdCajas) VALUES (10, '  99')", 547},
        {"check", "INSERT INTO MV_MOVS (Id, IdCajas, Cantidad) VALUES (11, '   1', -1)", 547},
        {"missing value", "INSERT INTO TA_CAJAS (IdCajas) VALUES ('   5')", 515},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            cn->Execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "the statement was accepted";
        } catch (const VbError& e) {
            // Whatever the broken rule, the exception carries the one number
            // kErrIntegrityViolation; only the Errors list tells the cases apart.
            EXPECT_EQ(e.number, kErrIntegrityViolation);
        }
        // Each refusal leaves exactly two entries: first the constraint error with the case's
        // native number and SQLSTATE 23000, then a statement-terminated entry whose description is
        // in Spanish.
        ASSERT_EQ(cn->Errors().Count(), 2);
        EXPECT_EQ(cn->Errors().Item(0).NativeError(), c.native);
        EXPECT_EQ(cn->Errors().Item(0).SQLState(), QStringLiteral("23000"));
        EXPECT_EQ(cn->Errors().Item(1).NativeError(), kNativeStatementTerminated);
        EXPECT_EQ(cn->Errors().Item(1).Description(), QStringLiteral("Se terminó la instrucción."));
    }
    // A successful statement resets the list. Text errors such as an unknown column or table then
    // give a single entry, with the layer's own number instead of a constraint pair.
    cn->Execute(QStringLiteral("SELECT 1"));
    EXPECT_EQ(cn->Errors().Count(), 0);  // the next operation starts with an empty list
    runIgnoringErrors(*cn, QStringLiteral("SELECT NoHay FROM TA_CAJAS"));
    ASSERT_EQ(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).Number(), kErrCommandText);
    runIgnoringErrors(*cn, QStringLiteral("SELECT * FROM NO_EXISTE"));
    EXPECT_EQ(cn->Errors().Item(0).Number(), kErrNoSuchTable);
    // Clear empties the list without running a statement.
    cn->Errors().Clear();
    EXPECT_EQ(cn->Errors().Count(), 0);
}

// The data components' own errors reach the cashier's error boxes: they
// read in Spanish, as the suite's Spanish workstations show them.
TEST(AdoErrors, TheComponentsOwnErrorsReadInSpanish) {
    // The number expected when a connection string names no server; it is written out here because
    // no named constant is used for it.
    constexpr int kErrBadInitString = -2147217805;
    AdoTestDatabase db;
    auto cn = db.open();
    // cerrada and rs are never opened, so they reach the closed-object errors. cn is open, so
    // opening it again and committing with no transaction reach their own errors.
    auto cerrada = std::make_shared<Connection>();
    auto rs = std::make_shared<Recordset>();
    struct Case {
        const char* name;
        int number;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"a closed recordset read", adErrObjectClosed, [&] { rs->Fields(0).Value(); }},
        {"a closed connection used", adErrInvalidConnection, [&] { cerrada->Execute(QStringLiteral("SELECT 1")); }},
        {"an open connection opened", adErrObjectOpen, [&] { cn->Open(cn->ConnectionString()); }},
        {"a commit without a transaction", kErrNoTransaction, [&] { cn->CommitTrans(); }},
        {"an error past the list", adErrItemNotFound, [&] { cn->Errors().Item(7); }},
        {"a connection string without a server", kErrBadInitString, [&] { cerrada->Open(QStringLiteral("PROVIDER=SQLOLEDB;")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            ADD_FAILURE() << "went through";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, c.number);
            // A description holding any of these English fragments fails the case, so a correct
            // number paired with an untranslated text is still caught.
            for (const char* english : {"Operation", "not allowed", "closed", "cannot", "string", "transaction", "Item"})
                EXPECT_FALSE(e.description.contains(QLatin1String(english))) << e.description.toStdString();
        }
    }
}

TEST(AdoTransactions, RolledBackBatchLeavesNothing) {
    AdoTestDatabase db;
    auto cn = db.open();
    // The batch runner's road: the batch opens the transaction, a statement
    // fails, the runner reads the list and sends the ROLLBACK text.
    runIgnoringErrors(*cn, QStringLiteral("BEGIN TRANSACTION \r\r\r"
                                          "UPDATE TA_CONTADOR SET Valor = Valor + 1 WHERE Clave = 'N'\r"
                                          "INSERT INTO NUMEROS (Numero, Proceso) VALUES (1, 0)\r"
                                          "INSERT INTO TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', 'dup')\r"
                                          "INSERT INTO NUMEROS (Numero, Proceso) VALUES (2, 0)\r"));
    // At least one entry is required rather than an exact count. Only the first entry is pinned to
    // the duplicate TA_CAJAS key.
    ASSERT_GE(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), kNativeDuplicateKey);
    // Until it is rolled back the failed transaction refuses further writes
    // and a COMMIT: half a batch is never kept.
    runIgnoringErrors(*cn, QStringLiteral("INSERT INTO NUMEROS (Numero, Proceso) VALUES (3, 0)"));
    // A write sent while the failed transaction is still open is refused with native 3930, and its
    // text must also be free of engine English.
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), 3930);
    EXPECT_EQ(qz::test::SqliteEnglishIn(cn->Errors().Item(0).Description()), QString());
    // After ROLLBACK, both the counter update and the NUMEROS insert that ran before the failure
    // are gone: NUMEROS is empty and Valor is back to 0.
    cn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("NUMEROS")), 0);
    auto counter = cn->Execute(QStringLiteral("SELECT Valor FROM TA_CONTADOR"));
    EXPECT_EQ(CLng(counter->Fields(0).Value()), 0);

    // Numero 5 is inserted twice, so the primary key refuses the second insert. The COMMIT sent
    // afterwards is refused with native 3998 and nothing of the batch remains.
    runIgnoringErrors(*cn, QStringLiteral("BEGIN TRANSACTION INSERT INTO NUMEROS (Numero, Proceso) VALUES (5, 0) "
                                          "INSERT INTO NUMEROS (Numero, Proceso) VALUES (5, 0)"));
    runIgnoringErrors(*cn, QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), 3998);
    EXPECT_EQ(qz::test::SqliteEnglishIn(cn->Errors().Item(0).Description()), QString());
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("NUMEROS")), 0);

    // A batch that ends its own transaction is undone at once.
    runIgnoringErrors(*cn, QStringLiteral("BEGIN TRAN INSERT INTO NUMEROS (Numero, Proceso) VALUES (6, 0) "
                                          "INSERT INTO MV_MOVS (Id, IdCajas) VALUES (1, 'nada') COMMIT TRAN"));
    // 'nada' is no TA_CAJAS key, so the foreign key refuses the insert before the batch's own
    // COMMIT TRAN can keep row 6.
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), kNativeConstraint);
    // This plain insert must succeed and be the only row. That shows row 6 was undone and no
    // refused transaction was left open to swallow later work.
    cn->Execute(QStringLiteral("INSERT INTO NUMEROS (Numero, Proceso) VALUES (7, 0)"));
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("NUMEROS")), 1);
}

TEST(AdoTransactions, CommittedBatchAndClosingUndoesOpenWork) {
    AdoTestDatabase db;
    auto cn = db.open();
    // The explicit COMMIT that follows keeps row 1 and the counter value 1 from this batch.
    cn->Execute(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO NUMEROS (Numero, Proceso) VALUES (1, 0)\r"
                               "UPDATE TA_CONTADOR SET Valor = 1 WHERE Clave = 'N'\r"));
    cn->Execute(QStringLiteral("COMMIT TRANSACTION"));
    // Close runs with a BeginTrans still pending; after reopening, only the committed row is
    // counted, so the pending row 2 was dropped.
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO NUMEROS (Numero, Proceso) VALUES (2, 0)"));
    cn->Close();
    cn->Open(db.connectionString());
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("NUMEROS")), 1);
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO NUMEROS (Numero, Proceso) VALUES (2, 0)"));
    // RollbackTrans likewise discards row 2, leaving the count at 1.
    cn->RollbackTrans();
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("NUMEROS")), 1);
}

// Each number is read and written back inside one transaction, alternating
// the program's two roads: BeginTrans around separate statements, and a
// BEGIN TRANSACTION batch followed by its COMMIT text.
bool allocateNumbers(const QString& connectionString, int process, int howMany) {
    try {
        auto cn = std::make_shared<Connection>();
        cn->Open(connectionString);
        for (int i = 0; i < howMany; ++i) {
            // Even iterations read Valor, add one, write it back and insert it under
            // BeginTrans/CommitTrans. Odd iterations do the increment and the insert in SQL inside
            // one batch followed by its COMMIT text.
            if (i % 2 == 0) {
                cn->BeginTrans();
                auto rs = cn->Execute(QStringLiteral("SELECT Valor FROM TA_CONTADOR WHERE Clave = 'N'"));
                // The read and the update are separate statements. If both processes read the same
                // Valor, they would insert the same Numero; the NUMEROS primary key refuses the
                // second insert, which ends this function with false.
                const int next = CLng(rs->Fields(0).Value()) + 1;
                cn->Execute(QStringLiteral("UPDATE TA_CONTADOR SET Valor = %1 WHERE Clave = 'N'").arg(next));
                cn->Execute(QStringLiteral("INSERT INTO NUMEROS (Numero, Proceso) VALUES (%1, %2)").arg(next).arg(process));
                cn->CommitTrans();
            } else {
                cn->Execute(QStringLiteral("BEGIN TRANSACTION \r\r\r"
                                           "UPDATE TA_CONTADOR SET Valor = Valor + 1 WHERE Clave = 'N'\r"
                                           "INSERT INTO NUMEROS (Numero, Proceso) "
                                           "SELECT Valor, %1 FROM TA_CONTADOR WHERE Clave = 'N'\r")
                                .arg(process));
                cn->Execute(QStringLiteral("COMMIT TRANSACTION"));
            }
        }
        return true;
    } catch (const VbError& e) {
        fprintf(stderr, "process %d: %s\n", process, e.what());
        return false;
    }
}

// Another connection holds the file's lock for a moment (a commit, a
// checkpoint, here an exclusive transaction): the opening waits for it, as a
// statement would, instead of failing at once with "database is locked".
TEST(AdoTransactions, OpeningWaitsForALockAnotherConnectionHolds) {
    AdoTestDatabase db;
    sqlite3* other = nullptr;
    // A second, raw handle on the same file takes an exclusive lock that is still held when cn
    // opens.
    ASSERT_EQ(sqlite3_open(db.file().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The lock is released after 300 ms, so Open succeeds only if it waits at least that long
    // instead of failing at once.
    std::thread releases([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    auto cn = std::make_shared<Connection>();
    EXPECT_NO_THROW(cn->Open(db.connectionString()));
    // The join makes sure the raw handle is closed before cn counts rows. The 2 is the pair of
    // boxes seeded by AdoTestDatabase.
    releases.join();
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("TA_CAJAS")), 2);
}

TEST(AdoTransactions, TwoProcessesAllocateNumbersWithoutLosingOne) {
    AdoTestDatabase db;
    constexpr int kEach = 40;
    // The child shares the same database file through the copied connection string. It leaves with
    // _exit, so the copied AdoTestDatabase destructor, which would remove the temporary directory,
    // never runs in the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(allocateNumbers(db.connectionString(), 2, kEach) ? 0 : 1);
    const bool parentOk = allocateNumbers(db.connectionString(), 1, kEach);
    int status = 0;
    // The parent waits for the child before checking, so all of the child's commits are in the
    // file.
    waitpid(child, &status, 0);
    EXPECT_TRUE(parentOk);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto cn = db.open();
    // With 40 numbers per process, 80 rows must exist and MAX must also be 80, so the numbers ran
    // from 1 to 80 with none lost or repeated; both process ids 1 and 2 must appear.
    auto rs = cn->Execute(QStringLiteral("SELECT COUNT(*), MAX(Numero), COUNT(DISTINCT Proceso) FROM NUMEROS"));
    EXPECT_EQ(CLng(rs->Fields(0).Value()), 2 * kEach);
    EXPECT_EQ(CLng(rs->Fields(1).Value()), 2 * kEach);
    EXPECT_EQ(CLng(rs->Fields(2).Value()), 2);
}

}  // namespace
}  // namespace qz::ado
