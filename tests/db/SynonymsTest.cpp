/*
 * Table-driven checks of RewriteSynonyms and RewriteForExecution: each Case pairs an input SQL
 * text and a SynonymContext with the exact text expected back, and each TEST walks its whole
 * table. The first table fixes which table names gain the SS_ prefix, in which surrounding
 * characters a name is recognised, how the @admin_ prefix and quoted texts are treated, and how
 * the context's flags and program name change the result. The second table fixes that text
 * prepared for execution keeps the table names and only drops the prefix, unless it drops and
 * creates outside quotes with no delete, when it goes through the synonyms as in the first table.
 */
#include "db/Synonyms.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// The other contexts each differ from kUser in one field: kConfidential in the second flag, kAdmin
// in the first, and the last two in the program name, which alone decides cases such as
// V_TA_DEPOSITO and V_TA_FAMILIAS below.
const SynonymContext kUser{false, false, QStringLiteral("qzremes")};
const SynonymContext kConfidential{false, true, QStringLiteral("qzremes")};
const SynonymContext kAdmin{true, false, QStringLiteral("qzremes")};
const SynonymContext kVexismov{false, false, QStringLiteral("VexisMov")};
const SynonymContext kOtherProgram{false, false, QStringLiteral("contab")};

// Cases point at the namespace-scope contexts above, so the tables can be plain constant arrays
// without copying a SynonymContext into each row.
struct Case {
    const char* name;
    const SynonymContext* context;
    const char* input;
    const char* expected;
};

// Recognition depends on the characters around a name, not only on the name: "FROM MA_CUENTAS x"
// is rewritten, but the same name at the very end of the text, after a line break or tab, or after
// a lone comma before a blank is left as written.
const Case kCases[] = {
    {"administrator only loses the prefix", &kAdmin, "SELECT * FROM @admin_MA_CUENTAS a, MA_CUENTAS ",
     "SELECT * FROM MA_CUENTAS a, MA_CUENTAS "},
    {"between blanks", &kUser, "SELECT * FROM MA_CUENTAS WHERE x=1", "SELECT * FROM SS_MA_CUENTAS WHERE x=1"},
    {"lower case name gets the upper-case synonym", &kUser, "SELECT * FROM ma_cuentas WHERE x=1",
     "SELECT * FROM SS_MA_CUENTAS WHERE x=1"},
    {"column after blank, parenthesis and comma", &kUser, "SELECT MA_CUENTAS.a,MA_CUENTAS.b,(MA_CUENTAS.c) FROM X",
     "SELECT SS_MA_CUENTAS.a,SS_MA_CUENTAS.b,(SS_MA_CUENTAS.c) FROM X"},
    {"report formula brace", &kUser, "{MA_CUENTAS.Codigo} = '1'", "{SS_MA_CUENTAS.Codigo} = '1'"},
    {"brace only for MA_CUENTAS", &kUser, "{V_TA_CAJAS.Codigo}", "{V_TA_CAJAS.Codigo}"},
    {"name ending the text is not recognised", &kUser, "SELECT * FROM MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
    {"line break, tab and comma-blank are no context", &kUser, "FROM\nMA_CUENTAS \tV_TA_CAJAS ,V_TA_CAJAS x",
     "FROM\nMA_CUENTAS \tV_TA_CAJAS ,V_TA_CAJAS x"},
    {"asientos keeps every table without confidentiality", &kUser,
     "SELECT * FROM MV_ASIENTOS a JOIN MA_CUENTAS c ON 1=1", "SELECT * FROM MV_ASIENTOS a JOIN MA_CUENTAS c ON 1=1"},
    {"asientos redirected with confidentiality", &kConfidential,
     "SELECT * FROM MV_ASIENTOS a JOIN MA_CUENTAS c ON 1=1",
     "SELECT * FROM SS_MV_ASIENTOS a JOIN SS_MA_CUENTAS c ON 1=1"},
    {"a prefix keeps MA_CUENTAS and its table, others redirected", &kUser,
     "SELECT * FROM MA_CUENTAS , @Admin_V_TA_Cajas , AC_CUENTASDIARIO x",
     "SELECT * FROM MA_CUENTAS , V_TA_Cajas , SS_AC_CUENTASDIARIO x"},
    {"deposits stay for VEXISMOV in any case", &kVexismov, "FROM V_TA_DEPOSITO , V_TA_CAJAS x",
     "FROM V_TA_DEPOSITO , SS_V_TA_CAJAS x"},
    {"families stay for this program", &kUser, "FROM V_TA_FAMILIAS x", "FROM V_TA_FAMILIAS x"},
    {"families redirected for other programs", &kOtherProgram, "FROM V_TA_FAMILIAS x", "FROM SS_V_TA_FAMILIAS x"},
    {"cost-centre synonym spelt with its extra underscore", &kUser,
     "FROM AC_CUENTASDIARIO_CCOSTO , AC_CUENTASDIARIO x",
     "FROM SS_AC_CUENTAS_DIARIO_CCOSTO , SS_AC_CUENTASDIARIO x"},
    {"quoted texts stay as written", &kUser,
     "INSERT INTO T VALUES (' MA_CUENTAS ', '@Admin_x', 'MV_ASIENTOS') SELECT * FROM MA_CUENTAS x",
     "INSERT INTO T VALUES (' MA_CUENTAS ', '@Admin_x', 'MV_ASIENTOS') SELECT * FROM SS_MA_CUENTAS x"},
    {"doubled apostrophes stay inside their text", &kUser, "WHERE a = 'it''s  MA_CUENTAS ' AND MA_CUENTAS.b=1",
     "WHERE a = 'it''s  MA_CUENTAS ' AND SS_MA_CUENTAS.b=1"},
    {"empty text", &kUser, "", ""},
};

// SCOPED_TRACE tags any failure with the case name, and EXPECT_EQ lets the loop go on, so one run
// reports every case that differs.
TEST(Synonyms, RewritesTheSevenTablesForUsersWhoAreNotAdministrators) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RewriteSynonyms(QString::fromUtf8(c.input), *c.context), QString::fromUtf8(c.expected));
    }
}

// Execution cases: an insert keeps MA_CUENTAS itself, and the drop-and-create rewrite is switched
// off by any DELETE; words inside quoted data count for neither.
const Case kExecutionCases[] = {
    {"insert reaches the table itself", &kUser, "INSERT INTO MA_CUENTAS (a) VALUES (1)",
     "INSERT INTO MA_CUENTAS (a) VALUES (1)"},
    {"prefix removed in any case", &kUser, "INSERT INTO @ADMIN_MA_CUENTAS (a) VALUES (1)",
     "INSERT INTO MA_CUENTAS (a) VALUES (1)"},
    {"drop and create without delete goes through the synonyms", &kUser,
     "DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM MA_CUENTAS x",
     "DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM SS_MA_CUENTAS x"},
    {"with a delete it does not", &kUser, "DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM MA_CUENTAS x DELETE FROM Y",
     "DROP VIEW V1 CREATE VIEW V1 AS SELECT * FROM MA_CUENTAS x DELETE FROM Y"},
    {"words inside quoted data decide nothing", &kUser,
     "INSERT INTO MA_CUENTAS (a) VALUES ('create and drop')",
     "INSERT INTO MA_CUENTAS (a) VALUES ('create and drop')"},
};

// Same loop as the first test, over the execution table and RewriteForExecution.
TEST(Synonyms, StatementsOnlyLoseThePrefixUnlessTheyDropAndCreate) {
    for (const Case& c : kExecutionCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RewriteForExecution(QString::fromUtf8(c.input), *c.context), QString::fromUtf8(c.expected));
    }
}

}  // namespace
}  // namespace qz
