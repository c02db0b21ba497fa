/*
 * Tests the two ways a batch of SQL is cut into statements: SplitBatch on the text and
 * SplitBatchTokens on the tokens of TokenizeSql. The table of cases shows where a cut falls: at a
 * word that starts a statement, at ';' or at a GO line. No cut falls inside quotes, comments,
 * parentheses, an IF/ELSE guard or a BEGIN...END body, nor within INSERT...SELECT or UNION ALL
 * SELECT. The second test joins each token statement back into text and demands the text road's
 * result.
 */
#include "outside/data/dialect/BatchSplitter.h"

#include "tests/outside/QtPrinters.h"

#include <gtest/gtest.h>

namespace qz::sql {
namespace {

// One case: a name shown by SCOPED_TRACE when it fails, the batch, and the statements expected in
// order.
struct Case {
    const char* name;
    const char* batch;
    QStringList statements;
};

TEST(BatchSplitter, SplitsAtStatementStartsOutsideQuotesAndParentheses) {
    // Cases where a statement word does not cut: SELECT after INSERT's column list or after UNION
    // ALL, SET inside ON DELETE SET NULL, and the statement after IF or ELSE; a second SET after
    // UPDATE ... SET does cut.
    const Case cases[] = {
        {"save batch with carriage returns",
         "BEGIN TRANSACTION \r\r\rINSERT INTO T (a) VALUES ('x')\rINSERT INTO T (a) VALUES ('INSERT; DELETE FROM T')\r"
         " UPDATE C SET N =  124 WHERE K = 'PGFP'\r\n INSERT INTO V_MV_CTROL_CPTE (TC) VALUES ('PGFP')\r\n",
         {"BEGIN TRANSACTION", "INSERT INTO T (a) VALUES ('x')", "INSERT INTO T (a) VALUES ('INSERT; DELETE FROM T')",
          "UPDATE C SET N =  124 WHERE K = 'PGFP'", "INSERT INTO V_MV_CTROL_CPTE (TC) VALUES ('PGFP')"}},
        {"INSERT ... SELECT stays whole", "INSERT INTO T (a) SELECT a FROM U WHERE a IN (SELECT b FROM V) SELECT * FROM T",
         {"INSERT INTO T (a) SELECT a FROM U WHERE a IN (SELECT b FROM V)", "SELECT * FROM T"}},
        {"semicolons, one inside quotes", "DELETE FROM T WHERE a = ';'; SELECT 1;", {"DELETE FROM T WHERE a = ';'", "SELECT 1"}},
        {"closing stamp", "ALTER TABLE MV_ASIENTOS DISABLE TRIGGER ALL UPDATE MV_ASIENTOS SET OrdenDeCompra = '12' "
                          "WHERE IDCajas = '1' ALTER TABLE MV_ASIENTOS ENABLE TRIGGER ALL ",
         {"ALTER TABLE MV_ASIENTOS DISABLE TRIGGER ALL", "UPDATE MV_ASIENTOS SET OrdenDeCompra = '12' WHERE IDCajas = '1'",
          "ALTER TABLE MV_ASIENTOS ENABLE TRIGGER ALL"}},
        {"UNION ALL SELECT", "SELECT a FROM T UNION ALL SELECT b FROM U", {"SELECT a FROM T UNION ALL SELECT b FROM U"}},
        {"guard keeps its statement", "IF NOT EXISTS (SELECT * FROM T WHERE a = 1) INSERT INTO T (a) VALUES (1) INSERT INTO T (a) VALUES (2)",
         {"IF NOT EXISTS (SELECT * FROM T WHERE a = 1) INSERT INTO T (a) VALUES (1)", "INSERT INTO T (a) VALUES (2)"}},
        {"guard with ELSE", "IF @x = 1 UPDATE T SET a = 1 ELSE UPDATE T SET a = 2 SELECT 1",
         {"IF @x = 1 UPDATE T SET a = 1 ELSE UPDATE T SET a = 2", "SELECT 1"}},
        {"ON DELETE SET NULL, view query, GO",
         "CREATE TABLE A (x int REFERENCES B(y) ON DELETE SET NULL ON UPDATE CASCADE)\nCREATE VIEW V AS SELECT * FROM A\nGO\nDROP VIEW V",
         {"CREATE TABLE A (x int REFERENCES B(y) ON DELETE SET NULL ON UPDATE CASCADE)", "CREATE VIEW V AS SELECT * FROM A",
          "DROP VIEW V"}},
        {"UPDATE then SET", "UPDATE T SET a = 1 SET NOCOUNT OFF", {"UPDATE T SET a = 1", "SET NOCOUNT OFF"}},
        {"keywords in comments", "-- DELETE everything\nSELECT 1 /* INSERT */", {"-- DELETE everything\nSELECT 1 /* INSERT */"}},
        {"trigger body", "CREATE TRIGGER tr AFTER INSERT ON T BEGIN UPDATE U SET n = n + 1; DELETE FROM W; END INSERT INTO T VALUES (1)",
         {"CREATE TRIGGER tr AFTER INSERT ON T BEGIN UPDATE U SET n = n + 1; DELETE FROM W; END", "INSERT INTO T VALUES (1)"}},
        {"CASE ... END inside a guard block", "IF 1 = 1 BEGIN SELECT CASE WHEN a = 1 THEN 2 END FROM T END SELECT 3",
         {"IF 1 = 1 BEGIN SELECT CASE WHEN a = 1 THEN 2 END FROM T END", "SELECT 3"}},
        {"unterminated quote runs to the end", "SELECT 'abc INSERT", {"SELECT 'abc INSERT"}},
        {"nothing but blanks", " \r\n ; ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each statement comes out without surrounding blanks and ';', and a batch of only blanks
        // and ';' gives an empty list.
        EXPECT_EQ(SplitBatch(QString::fromUtf8(c.batch)), c.statements);
    }
}

// The token road must trim as the text road does, also where the last token
// itself ends in blanks (a line comment before CR LF, an unclosed quote).
TEST(BatchSplitter, TokenRoadTrimsAStatementWhoseLastTokenEndsInBlanks) {
    const char* const batches[] = {
        "SELECT 1 -- note\r\n",
        "SELECT 1 -- note\r\nSELECT 2 -- other\r\n",
        "INSERT INTO T (a) VALUES ('x') /* c */ \r\n",
        "SELECT 'abc   \r\n",
        "UPDATE T SET a = 'unclosed \r\n \t",
    };
    for (const char* batch : batches) {
        SCOPED_TRACE(batch);
        const QString text = QString::fromUtf8(batch);
        QStringList joined;
        for (const QVector<SqlToken>& statement : SplitBatchTokens(TokenizeSql(text))) {
            QString s;
            // Token texts are joined with nothing between, so the token road must itself drop the
            // blanks that end a statement, even where they belong to its last token, as the CR LF
            // after "-- note" or the blanks after "'abc", for the join to equal SplitBatch.
            for (const SqlToken& token : statement) s += token.text;
            joined << s;
        }
        EXPECT_EQ(joined, SplitBatch(text));
    }
}

}  // namespace
}  // namespace qz::sql
