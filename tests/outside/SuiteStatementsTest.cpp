/*
 * Runs the shared statement tables and a few built batches through the ADO-style layer against a
 * demo database, built once per suite in a temporary folder. SuiteStatementsTest opens a new
 * connection on that file for each test, so reads see only the demo's content. SuiteWritesTest
 * copies the file before each test and connects to the copy, so one test's writes never reach the
 * shared file or another test. Failures surface as VbError, and the tests read the connection's
 * Errors collection for native numbers and descriptions.
 */
#include "base/ProgramFolder.h"
#include "base/Variant.h"
#include "base/VbError.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Command.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/LedgerQueries.h"
#include "tests/outside/SuiteStatements.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The program's own statements, written as its procedures send them (SQL
// Server's dialect, dates as dd/mm/yyyy), run through the layer against the
// demo database: each must translate, run, and find what the demo holds.
namespace qz::demo {
namespace {

// Passed to CreateDemoDatabase; it is the same day as the 14/03/2026 upper bound used by the
// balance statements.
const QDate kToday(2026, 3, 14);

class SuiteStatementsTest : public ::testing::Test {
protected:
    // The program folder is set before the database is created inside it. SuiteWritesTest inherits
    // this static setup, so its suite builds its own folder and demo file.
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        SetProgramFolderForTest(folder_->path());
        path_ = folder_->filePath(QStringLiteral("DEMO.db"));
        CreateDemoDatabase(path_, kToday, [](const QString& p) { return FuncionesGenerales().CodificaTexto(p); });
    }
    // Undoes SetUpTestSuite in reverse: the program folder is cleared, then the temporary
    // directory goes with the database inside it.
    static void TearDownTestSuite() {
        SetProgramFolderForTest({});
        delete folder_;
    }
    // A new connection for every test, so no cursor or error state carries over from the previous
    // test.
    void SetUp() override {
        cn_ = std::make_shared<ado::Connection>();
        cn_->Open(EmbeddedConnectionString(path_));
    }

    // Forward-only and read-only by default; the edit test passes a dynamic cursor with optimistic
    // locking instead.
    std::shared_ptr<ado::Recordset> open(const QString& sql, int cursor = ado::adOpenForwardOnly,
                                         int lock = ado::adLockReadOnly) {
        auto rs = std::make_shared<ado::Recordset>();
        rs->Open(sql, cn_, cursor, lock, -1);
        return rs;
    }
    // Counts from the current row to the end. A field read does not move the cursor, so the read
    // test's first row is still counted after its value is checked.
    static long countRows(ado::Recordset& rs) {
        long n = 0;
        for (; !rs.EOF_(); rs.MoveNext())
            ++n;
        return n;
    }
    // One line per connection error, native number and then description, appended to failure
    // messages.
    QString errorsText() {
        QString text;
        for (const auto& e : cn_->Errors().All())
            text += QString::number(e.NativeError()) + QStringLiteral(": ") + e.Description() + '\n';
        return text;
    }

    // Static, so every test of a suite shares one folder; path_ is the DEMO.db file inside it.
    static QTemporaryDir* folder_;
    static QString path_;
    std::shared_ptr<ado::Connection> cn_;
};

QTemporaryDir* SuiteStatementsTest::folder_ = nullptr;
QString SuiteStatementsTest::path_;

TEST_F(SuiteStatementsTest, ReadsRunAndFindWhatTheDemoHolds) {
    for (const auto& c : kReads) {
        SCOPED_TRACE(c.name);
        try {
            auto rs = open(QString::fromUtf8(c.sql));
            // The field check is skipped when rows is 0, so zero-row cases never fail on EOF. A
            // missing first row fails only this case, and continue lets the remaining cases run.
            // Likewise, VbError is caught per case.
            if (*c.field && c.rows != 0) {
                if (rs->EOF_()) {
                    ADD_FAILURE() << "no row";
                    continue;
                }
                const Variant v = rs->Fields(QString::fromUtf8(c.field)).Value();
                if (*c.firstValue) {
                    EXPECT_EQ(CStr(v), QString::fromUtf8(c.firstValue));
                }
            }
            const long n = countRows(*rs);
            if (c.rows == kSome)
                EXPECT_GT(n, 0);
            else
                EXPECT_EQ(n, c.rows);
        } catch (const VbError& e) {
            ADD_FAILURE() << e.description.toStdString() << "\n" << errorsText().toStdString();
        }
    }
}

// What the form and the list dialog read of a field: its ADO type and size.
// Sums of money stay money, as the server's SUM of a money column does.
TEST_F(SuiteStatementsTest, FieldsCarryTheServersTypesAndSizes) {
    struct FieldCase {
        const char* sql;
        const char* field;
        int type;
        long size;
    };
    // SUM over the money amount, grouped by currency and rate. Both the sum and the rate must come
    // back as Currency values, not as floating point.
    const QString balance = QStringLiteral(
        "SELECT SUM(MV_ASIENTOS.IMPORTE) AS ImporteD, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION FROM MV_ASIENTOS "
        "GROUP BY MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION");
    // Defined sizes the callers rely on: 8 for money, 16 for timestamps, 2 for booleans and small
    // integers, 200 for the detail text.
    const FieldCase cases[] = {
        {"SELECT TOP 1 * FROM MV_ASIENTOS", "Importe", ado::adCurrency, 8},
        {"SELECT TOP 1 * FROM MV_ASIENTOS", "Detalle", ado::adVarChar, 200},
        {"SELECT TOP 1 * FROM MV_ASIENTOS", "Fecha", ado::adDBTimeStamp, 16},
        {"SELECT TOP 1 * FROM MV_ASIENTOS", "MES_OPERATIVO", ado::adInteger, 4},
        {"SELECT TOP 1 * FROM MV_ASIENTOS", "ESRESUMEN", ado::adBoolean, 2},
        {"SELECT TOP 1 * FROM V_TA_CPTE", "TALONARIO", ado::adSmallInt, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto rs = open(QString::fromUtf8(c.sql));
        EXPECT_EQ(rs->Fields(QString::fromUtf8(c.field)).Type(), c.type);
        EXPECT_EQ(rs->Fields(QString::fromUtf8(c.field)).DefinedSize(), c.size);
    }
    auto rs = open(balance);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields("ImporteD").Value().type(), VarType::Currency);
    EXPECT_EQ(rs->Fields("ImporteD").Type(), ado::adCurrency);
    EXPECT_EQ(rs->Fields("Cotizacion").Value().type(), VarType::Currency);
    // Same money rule through the text BalanceTotalsQuery builds for box '   1', credit side 'H',
    // read under the alias ImporteH.
    rs = open(BalanceTotalsQuery(QStringLiteral("   1"), QStringLiteral("01/01/2026"), QStringLiteral("14/03/2026"), 'H'));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields("ImporteH").Value().type(), VarType::Currency);
}

// Each write runs on its own copy of the demo database.
class SuiteWritesTest : public SuiteStatementsTest {
protected:
    // Replaces the base SetUp. A leftover copy is removed first because QFile::copy does not
    // overwrite an existing file.
    void SetUp() override {
        copy_ = folder_->filePath(QStringLiteral("COPIA.db"));
        QFile::remove(copy_);
        ASSERT_TRUE(QFile::copy(path_, copy_));
        cn_ = std::make_shared<ado::Connection>();
        cn_->Open(EmbeddedConnectionString(copy_));
    }
    // Returns the first column of the first row as a long, so the query must return at least one
    // row.
    long count(const QString& sql) {
        auto rs = cn_->Execute(sql);
        return CLng(rs->Fields(0).Value());
    }
    // As the statement batches go out: the transaction and the statements in
    // one text, CR between them, the COMMIT (or, after a failure, the
    // ROLLBACK) on its own.
    bool runBatch(const QStringList& statements) {
        // Blank items are dropped, and each kept one is prefixed with CR. SaveBatch's six items
        // therefore become "BEGIN TRANSACTION \r\r", then CR plus the counter text, CR plus the
        // debit row, CR plus the credit row, and a final CR, all in one Execute.
        QString body;
        for (const auto& s : statements)
            if (!s.trimmed().isEmpty()) body += '\r' + s;
        try {
            cn_->Execute(QStringLiteral("BEGIN TRANSACTION \r\r") + body + '\r');
            cn_->Execute(QStringLiteral("COMMIT TRANSACTION"));
            return true;
        } catch (const VbError&) {
            // The errors are copied before ROLLBACK, which is another Execute on the same
            // connection.
            lastErrors_ = cn_->Errors().All();
            cn_->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
            return false;
        }
    }
    QString copy_;
    std::vector<ado::Error> lastErrors_;
};

// The first save takes number 52 and moves the counter to 53. The second reuses 52 with entry 91
// and must fail with two errors in order. It leaves no entry-91 rows and the counter still at 53,
// so the rollback also undid the UPDATE that ran before the failing insert.
TEST_F(SuiteWritesTest, SaveWritesItsRowsAndADuplicateNumberUndoesTheWholeBatch) {
    ASSERT_TRUE(runBatch(SaveBatch(QStringLiteral("00000052"), 90)));
    EXPECT_EQ(count("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ'"), 53);
    auto rs = cn_->Execute("SELECT Fecha, Fechahora_Grabacion, Moneda, Importe, Cotizacion, [DEBE-HABER] "
                           "FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND NUMERO = '00000052' ORDER BY Secuencia");
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields("Fecha").Value().type(), VarType::Date);
    EXPECT_EQ(CDate(rs->Fields("Fecha").Value()), QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
    EXPECT_EQ(CDate(rs->Fields("Fechahora_Grabacion").Value()), QDateTime(QDate(2026, 3, 14), QTime(18, 5, 9)));
    EXPECT_EQ(CLng(rs->Fields("Moneda").Value()), 2);
    EXPECT_EQ(rs->Fields("Importe").Value().type(), VarType::Currency);
    // The Currency 1500.5 prints as "1500.5", with no trailing zeros.
    EXPECT_EQ(CStr(rs->Fields("Importe").Value()), QStringLiteral("1500.5"));
    EXPECT_EQ(CStr(rs->Fields("Debe-Haber").Value()), QStringLiteral("D"));

    // Another workstation took number 52 first: the control row refuses it.
    EXPECT_FALSE(runBatch(SaveBatch(QStringLiteral("00000052"), 91)));
    ASSERT_EQ(lastErrors_.size(), 2u);
    EXPECT_EQ(lastErrors_[0].NativeError(), 2627);
    EXPECT_EQ(lastErrors_[1].NativeError(), 3621);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND [NUMERO ASIENTO] = 91"), 0);
    EXPECT_EQ(count("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ'"), 53);
}

// Expects the layer to split ClosingStamp's single text on its own, inside the transaction
// runBatch opens.
TEST_F(SuiteWritesTest, ClosingStampRunsAsOneTextOfThreeStatements) {
    const QString stamp = ClosingStamp();
    ASSERT_TRUE(runBatch({stamp}));
    // Both vouchers' debit and credit rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MV_ASIENTOS WHERE OrdenDeCompra = '1'"), 4);
}

TEST_F(SuiteWritesTest, WritesOfTheProgramRunOrFailWithTheServersNumbers) {
    for (const auto& c : kWrites) {
        SCOPED_TRACE(c.name);
        // Starts at -2 so that a call which reports nothing differs both from any real count and
        // from the refusal marker -1.
        long affected = -2;
        try {
            cn_->Execute(QString::fromUtf8(c.sql), &affected);
        } catch (const VbError&) {
            affected = -1;
            // ASSERT ends the whole test, because a refusal that leaves no error cannot be checked
            // further.
            ASSERT_GE(cn_->Errors().Count(), 1);
            EXPECT_EQ(cn_->Errors().Item(0).NativeError(), c.nativeError);
        }
        EXPECT_EQ(affected, c.affected);
        if (*c.check) {
            EXPECT_EQ(count(QString::fromUtf8(c.check)), 1);
        }
    }
}

// Looks up 'CFONDO' although the demo key is 'CFondo'; the final count uses 'cfondo' and
// 'CLetra2', expecting both comparisons to ignore case.
TEST_F(SuiteWritesTest, RecordsetEditsOfTheSettingsAndTheErrorTrace) {
    // A setting written back (GrabaDfg): the existing row, then a missing key.
    auto rs = open("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'CFONDO'", ado::adOpenDynamic,
                   ado::adLockOptimistic);
    ASSERT_FALSE(rs->EOF_());
    rs->Fields("VALOR").setValue(Variant(QStringLiteral("16774000")));
    rs->Update();
    rs = open("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'CLETRA2'", ado::adOpenDynamic,
              ado::adLockOptimistic);
    EXPECT_TRUE(rs->EOF_());
    rs->AddNew();
    rs->Fields("CLAVE").setValue(Variant(QStringLiteral("CLETRA2")));
    rs->Fields("GRUPO").setValue(Variant(QStringLiteral("DATOS")));
    rs->Fields("VALOR").setValue(Variant(QStringLiteral("0")));
    rs->Fields("PoliticaNegocio").setValue(Variant(false));
    rs->Update();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ta_configuracion WHERE (CLAVE = 'cfondo' AND VALOR = '16774000') OR "
                    "CLAVE = 'CLetra2'"),
              2);

    // A refused batch leaves its trace.
    rs = open("select  top 1 * from AUX_ERR  with(nolock) ", ado::adOpenDynamic, ado::adLockOptimistic);
    rs->AddNew();
    rs->Fields("Proceso").setValue(Variant(QStringLiteral("QZREMES")));
    // The stamp is written as text in the program's two-digit-year form; the count then finds it
    // by that same text.
    rs->Fields("fecha").setValue(Variant(QStringLiteral("14/03/26 10:15")));
    rs->Fields("Error").setValue(Variant(2627));
    rs->Fields("Descripcion").setValue(Variant(QStringLiteral("2627 : Violation of PRIMARY KEY")));
    // The whole save batch, joined with CR, is stored as the trace's statement text.
    rs->Fields("sql").setValue(Variant(SaveBatch(QStringLiteral("00000052"), 90).join('\r')));
    rs->Update();
    EXPECT_EQ(count("SELECT COUNT(*) FROM AUX_ERR WHERE fecha = '14/03/26 10:15' AND Error = 2627"), 1);
}

// The parameter 'cajero ' keeps its trailing space while only the column is trimmed, so the match
// expects the comparison to ignore trailing spaces and case, as the task lookup read does.
TEST_F(SuiteWritesTest, SellerOfAUserTravelsAsAParameter) {
    ado::Command cmd;
    cmd.setActiveConnection(cn_);
    cmd.setCommandText("SELECT * FROM ta_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) = ?");
    cmd.Parameters().Append(ado::Command::CreateParameter("NOMBRE", ado::adVarChar, ado::adParamInput, 50,
                                                          Variant(QStringLiteral("cajero "))));
    auto rs = cmd.Execute();
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(CStr(rs->Fields("IdCaja").Value()), QStringLiteral("   2"));
}

}  // namespace
}  // namespace qz::demo
