/*
 * Pins down how statements written in the suite's usual dialect are made to run on Oracle.
 * TranslateToOracle rewrites one statement text, leaving quoted texts untouched, and raises
 * VbError for a text it cannot read. DescartaNoOracle empties statements Oracle cannot run.
 * EjecutaScriptOracle splits a script into statements, turns transaction statements and IF NOT
 * EXISTS guards into calls on an OracleScriptTarget, and adds up the rows each execution reports.
 * RecordingTarget implements that target by logging each call, and can be told how guards answer
 * and which execution throws.
 */
#include "db/OracleDialect.h"

#include "base/VbError.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qz {
namespace {

struct Case {
    const char* name;
    const char* input;
    const char* expected;
};

// Expected texts are compared blank for blank. TOP n is cut out leaving its blanks, and ROWNUM <=
// n is joined with AND to an existing WHERE or put as a new WHERE before GROUP BY or ORDER BY. LEN
// becomes LENGTH only after a blank and with at most four blanks before its parenthesis. A
// day/month/year literal is padded, loses any time of day and is wrapped in TO_DATE once, while
// texts that are no date stay. Empty-text comparisons become IS NULL only after the WHERE.
const Case kCases[] = {
    {"one word LEN in any case", "len", "LENGTH"},
    {"other one-word texts unchanged", "Codigo", "Codigo"},
    {"TOP before ORDER BY without WHERE", "SELECT TOP 10 a FROM T ORDER BY a",
     "SELECT  a FROM T    WHERE ROWNUM <= 10  ORDER BY a"},
    {"TOP joined to an existing WHERE", "SELECT TOP 1 * FROM T WHERE a = 1",
     "SELECT  * FROM T WHERE a = 1  AND ROWNUM <= 1  "},
    {"GROUP BY and ORDER BY kept in order", "SELECT TOP 5 a, COUNT(*) FROM T GROUP BY a ORDER BY a",
     "SELECT  a, COUNT(*) FROM T    WHERE ROWNUM <= 5  GROUP BY a ORDER BY a "},
    {"a name ending in top is no row limit", "SELECT laptop FROM T", "SELECT laptop FROM T"},
    {"LEN after a blank, up to four blanks before the parenthesis",
     "SELECT LEN(a), LEN    (b),LEN(c), (LEN(d)) FROM T",
     "SELECT LENGTH(a), LENGTH(b),LEN(c), (LEN(d)) FROM T"},
    {"brackets become double quotes outside texts", "SELECT [a b] FROM [T] WHERE x = '[y]'",
     "SELECT \"a b\" FROM \"T\" WHERE x = '[y]'"},
    {"day/month/year literal", "SELECT * FROM T WHERE f = '3/2/2024'",
     "SELECT * FROM T WHERE f = TO_DATE('03/02/2024','DD/MM/YYYY')"},
    {"time of day dropped", "SELECT * FROM T WHERE f = '03/02/2024 10:30'",
     "SELECT * FROM T WHERE f = TO_DATE('03/02/2024','DD/MM/YYYY')"},
    {"an existing TO_DATE wrapped once", "SELECT * FROM T WHERE f = TO_DATE('03/02/2024','DD/MM/YYYY')",
     "SELECT * FROM T WHERE f = TO_DATE('03/02/2024','DD/MM/YYYY')"},
    {"a text that is no date stays", "SELECT * FROM T WHERE a = '1/2' OR b = 'x/y/z'",
     "SELECT * FROM T WHERE a = '1/2' OR b = 'x/y/z'"},
    {"CHARINDEX arguments swapped for InStr", "SELECT CHARINDEX('-', codigo) FROM T",
     "SELECT InStr(codigo,'-') FROM T"},
    {"CHARINDEX with a start position", "SELECT Charindex('a', x, 2) FROM T", "SELECT InStr(x,'a',2) FROM T"},
    {"nested CHARINDEX and SUBSTRING", "SELECT CHARINDEX(',', SUBSTRING(x, CHARINDEX('-', x), 5)) FROM T",
     "SELECT InStr(SUBSTR(x, InStr(x,'-'), 5),',') FROM T"},
    {"CONVERT with style 103", "SELECT CONVERT(NVARCHAR,fecha,103) FROM T",
     "SELECT TO_CHAR(fecha,'DD/MM/YYYY') FROM T"},
    {"CONVERT with a length is left alone", "SELECT CONVERT(NVARCHAR(10),fecha,103) FROM T",
     "SELECT CONVERT(NVARCHAR(10),fecha,103) FROM T"},
    {"CONVERT to INT", "SELECT CONVERT(INT, x) FROM T", "SELECT TO_NUMBER( x) FROM T"},
    {"empty-text tests after the WHERE only", "SELECT a = '' FROM T WHERE b = '' AND c='' AND d = 'x'''",
     "SELECT a = '' FROM T WHERE b  IS NULL  AND c IS NULL  AND d = 'x'''"},
    {"ISNULL, SUBSTRING and GETDATE", "SELECT ISNULL(a,0), SUBSTRING(b,1,2), GETDATE() FROM T WHERE x = 'getdate()'",
     "SELECT NVL(a,0), SUBSTR(b,1,2), SYSDATE FROM T WHERE x = 'getdate()'"},
    {"quoted texts untouched", "SELECT ' LEN ( [x] ISNULL( CHARINDEX(a,b) top 5 ' FROM T",
     "SELECT ' LEN ( [x] ISNULL( CHARINDEX(a,b) top 5 ' FROM T"},
};

TEST(OracleDialect, TranslatesTheSuitesSql) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateToOracle(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

// An unterminated quoted text and a TOP without its count both raise VbError with kErrInvalidCall.
TEST(OracleDialect, RaisesInvalidArgumentForTextsItCannotRead) {
    for (const char* text : {"SELECT * FROM T WHERE a = 'abc", "SELECT TOP 5"}) {
        SCOPED_TRACE(text);
        try {
            TranslateToOracle(QString::fromUtf8(text));
            // Reached only when the translation returns instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, kErrInvalidCall);
        }
    }
}

TEST(OracleDialect, DiscardsWhatOracleCannotRun) {
    QString nocount = QStringLiteral("set nocount on");
    // The argument is taken by reference: a statement that cannot run on Oracle is emptied in
    // place as well as returned empty.
    EXPECT_EQ(DescartaNoOracle(nocount), QString());
    EXPECT_TRUE(nocount.isEmpty());
    QString insert = QStringLiteral("INSERT INTO T VALUES ('IF NOT EXISTS')");
    // Text inside quotes is not read as a guard, so the statement comes back whole.
    EXPECT_EQ(DescartaNoOracle(insert), insert);
}

// Records what the runner asked of the connection.
class RecordingTarget : public OracleScriptTarget {
public:
    // Each call is logged as a tag plus its text, so one list comparison checks both the order and
    // the content of the calls.
    QStringList calls;
    // The answer ReturnsRows gives for every guard query; true means the NOT EXISTS guard fails.
    bool guardRowsExist = false;
    int failOnExecution = 0;  // 1-based execution that throws; 0 none
    int executions = 0;

    void BeginTrans() override { calls << QStringLiteral("BEGIN"); }
    void CommitTrans() override { calls << QStringLiteral("COMMIT"); }
    void RollbackTrans() override { calls << QStringLiteral("ROLLBACK"); }
    int32_t Execute(const QString& statement) override {
        // The count rises before the comparison, so a failOnExecution of 2 throws on the second
        // call, and that statement is never logged.
        if (++executions == failOnExecution) throw VbError(-2147217900, QStringLiteral("bad"));
        calls << QStringLiteral("EXEC ") + statement;
        // Every execution reports two rows, so each expected total is two per EXEC entry.
        return 2;
    }
    bool ReturnsRows(const QString& query) override {
        calls << QStringLiteral("ASK ") + query;
        return guardRowsExist;
    }
    void ReportSkipped(const QString& guard, const QString& statement) override {
        // Only the skipped statement is logged; the guard text is not.
        calls << QStringLiteral("SKIP ") + statement;
    }
    void ClearNoResultNotice() override { calls << QStringLiteral("CLEAR"); }
};

struct ScriptCase {
    const char* name;
    const char* script;
    bool guardRowsExist;
    QStringList expectedCalls;
    int32_t expectedRows;
};

// Scripts split at line breaks outside quotes. BEGIN and COMMIT TRANSACTION become transaction
// calls, and SET NOCOUNT and GO separators are dropped. A guard IF NOT EXISTS (q) is asked as
// SELECT 1 FROM DUAL WHERE EXISTS (q). A guard whose condition cannot be read, or whose statement
// is a procedure call, has that statement reported as skipped. Every run ends by clearing the
// no-result notice.
const ScriptCase kScripts[] = {
    {"transaction and two inserts one by one", "BEGIN TRANSACTION\rINSERT INTO T VALUES (1)\rINSERT INTO T VALUES (2)",
     false,
     {"BEGIN", "EXEC INSERT INTO T VALUES (1)", "EXEC INSERT INTO T VALUES (2)", "CLEAR"}, 4},
    {"commit alone", "COMMIT TRANSACTION", false, {"COMMIT", "CLEAR"}, 0},
    {"rollback trans", "ROLLBACK TRAN", false, {"EXEC ROLLBACK TRAN", "CLEAR"}, 2},
    {"quoted texts are neither split nor normalised", "INSERT INTO T VALUES ('a\r\nUPDATE b COMMIT GO ')", false,
     {"EXEC INSERT INTO T VALUES ('a\r\nUPDATE b COMMIT GO ')", "CLEAR"}, 2},
    {"a GO at the very end stays with the last statement", "INSERT INTO T VALUES (1)\r\nGO", false,
     {"EXEC INSERT INTO T VALUES (1) GO", "CLEAR"}, 2},
    {"batch separators and NOCOUNT dropped", "SET NOCOUNT ON\r\nGO\r\nDELETE FROM T\r\nGO\r\nDELETE FROM U", false,
     {"EXEC DELETE FROM T", "EXEC DELETE FROM U", "CLEAR"}, 4},
    {"a guard that holds runs its statement",
     "IF NOT EXISTS (SELECT * FROM T WHERE a = 1) INSERT INTO T VALUES (1)", false,
     {"ASK SELECT 1 FROM DUAL WHERE EXISTS (SELECT * FROM T WHERE a = 1)", "EXEC INSERT INTO T VALUES (1)", "CLEAR"},
     2},
    {"a guard that fails skips its statement only",
     "IF NOT EXISTS (SELECT * FROM T WHERE a = 1) INSERT INTO T VALUES (1) UPDATE T SET a = 2", true,
     {"ASK SELECT 1 FROM DUAL WHERE EXISTS (SELECT * FROM T WHERE a = 1)", "EXEC UPDATE T SET a = 2", "CLEAR"}, 2},
    {"a guard that cannot be read leaves its statement out, reported", "IF NOT EXIST X INSERT INTO T VALUES (1)",
     false, {"SKIP INSERT INTO T VALUES (1)", "CLEAR"}, 0},
    {"only a query runs nothing", "SELECT * FROM T", false, {"CLEAR"}, 0},
    // The guard's own statement goes on after the condition: it guards that
    // text, never the next statement, and is dropped with a report.
    {"a guard of a procedure call leaves the next statement alone",
     "IF NOT EXISTS (SELECT 1 FROM T WHERE a = 1) EXEC sp_x\r\nINSERT INTO U VALUES (5)", true,
     {"SKIP EXEC sp_x", "EXEC INSERT INTO U VALUES (5)", "CLEAR"}, 2},
    {"the same when the guard would hold",
     "IF NOT EXISTS (SELECT 1 FROM T WHERE a = 1) EXEC sp_x INSERT INTO U VALUES (5)", false,
     {"SKIP EXEC sp_x", "EXEC INSERT INTO U VALUES (5)", "CLEAR"}, 2},
};

TEST(OracleScript, RunsTheScriptStatementByStatement) {
    for (const ScriptCase& c : kScripts) {
        SCOPED_TRACE(c.name);
        // A fresh target per case keeps calls and the execution count from carrying over.
        RecordingTarget target;
        target.guardRowsExist = c.guardRowsExist;
        QString script = QString::fromUtf8(c.script);
        // The runner adds to rows rather than resetting it, so it starts at zero here.
        int32_t rows = 0;
        EjecutaScriptOracle(script, rows, target);
        EXPECT_EQ(target.calls, c.expectedCalls);
        EXPECT_EQ(rows, c.expectedRows);
    }
}

TEST(OracleScript, AFailureLeavesTheScriptFromTheFailingStatementOn) {
    RecordingTarget target;
    target.failOnExecution = 2;
    QString script = QStringLiteral("INSERT INTO T VALUES (1)\r\nINSERT INTO T VALUES (2)\r\nINSERT INTO T VALUES (3)");
    // Starting at 5, the one successful insert adds 2, giving the 7 expected below.
    int32_t rows = 5;
    EXPECT_THROW(EjecutaScriptOracle(script, rows, target), VbError);
    // After the throw the script holds the failing statement and those after it, with their line
    // break turned into a blank.
    EXPECT_EQ(script, QStringLiteral("INSERT INTO T VALUES (2) INSERT INTO T VALUES (3)"));
    EXPECT_EQ(rows, 7);
}

}  // namespace
}  // namespace qz
