/*
 * Checks the audit rows that RegistraAccionCpte writes to V_MV_CPTEACCIONES and the error rows
 * that RegistraErrorAux writes to AUX_ERR. Each test runs on a fresh copy of the demo database
 * from CoreTest and reads the rows back with plain SQL, comparing them column by column. The cases
 * cover the action code chosen from the flags, texts cut to column sizes, apostrophes kept as
 * typed, and a complement that must be taken as a number.
 */
#include "CoreFixture.h"

#include "core/Auditoria.h"

namespace qz {
namespace {

class AuditoriaTest : public CoreTest {};

TEST_F(AuditoriaTest, VoucherActionRows) {
    struct Case {
        const char* name;
        bool alta, modifica, esError;
        const char* accion;
    };
    // The action code follows a priority: the error flag gives "ER" whatever else is set, then the
    // added flag gives "A", then modified gives "M", and with no flag set the row is "B".
    const Case kCases[] = {
        {"error wins", true, true, true, "ER"},
        {"added wins over modified", true, true, false, "A"},
        {"modified", false, true, false, "M"},
        {"deleted", false, false, false, "B"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QString complemento = QStringLiteral("3");
        RegistraAccionCpte(QStringLiteral("RE"), QStringLiteral("0001-00000001"), complemento, c.alta, c.modifica,
                           QStringLiteral("texto"), QStringLiteral("11101"), c.esError);
        // Rows pile up across the cases, so ordering by rowid descending reads the one just
        // written.
        EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT Tipo_accion FROM V_MV_CPTEACCIONES ORDER BY rowid DESC"))),
                  QString::fromLatin1(c.accion));
    }
}

TEST_F(AuditoriaTest, FailedLoginRowKeepsApostrophesAndCutsLongTexts) {
    gUsuarioLogeado = QStringLiteral("D'ANGELO");
    QString complemento;
    RegistraAccionCpte(QString(), QString(), complemento, true, false,
                       QStringLiteral("Intento de inicio de sesion fallido ") + QString(300, u'x'),
                       QStringLiteral("O'Cuenta-muy-larga-de-veinte"), false);
    // An empty complement comes back as "0", and with no voucher type the row's TC holds four
    // blanks.
    EXPECT_EQ(complemento, QStringLiteral("0"));
    EXPECT_TRUE(gCampos.empty());
    auto rs = Consulta(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES"));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("TC")).Value()), QStringLiteral("    "));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("IdComprobante")).Value()), QString());
    EXPECT_EQ(CLng(rs->Fields(QStringLiteral("IdComplemento")).Value()), 0);
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Tipo_accion")).Value()), QStringLiteral("A"));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Usuario")).Value()), QStringLiteral("D'ANGELO"));
    // The 336-character text (36 characters of words plus 300 x) is cut to 255, and the account is
    // cut to its first 15 characters.
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("SYSTEMUSER")).Value()).size(), 255);
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Cuenta")).Value()), QStringLiteral("O'Cuenta-muy-la"));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("ProcesoLote")).Value()), QString());
    EXPECT_EQ(rs->Fields(QStringLiteral("FECHAHORA")).Value().type(), VarType::Date);
    EXPECT_EQ(CDate(rs->Fields(QStringLiteral("FECHAHORA")).Value()).date(), QDate::currentDate());
}

TEST_F(AuditoriaTest, ComplementIsReadAsANumber) {
    // Only the leading number may be used; the text after it must not run as a statement, so the
    // users table keeps its rows.
    QString complemento = QStringLiteral("1); DELETE FROM TA_USUARIOS; --");
    RegistraAccionCpte(QStringLiteral("RE"), QStringLiteral("1"), complemento, true, false, QString(), QString(), false);
    EXPECT_GT(Cuenta(QStringLiteral("TA_USUARIOS")), 0);
}

TEST_F(AuditoriaTest, ErrorRowCutsTheDescription) {
    RegistraErrorAux(QStringLiteral("BEGIN TRANSACTION ") + QString(400, u'x'), 547, QString(300, u'd'));
    auto rs = Consulta(QStringLiteral("SELECT * FROM AUX_ERR"));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(CLng(rs->Fields(QStringLiteral("Error")).Value()), 547);
    // The 300-character description is cut to 250, while the statement is kept whole: 18
    // characters of "BEGIN TRANSACTION " plus 400 x make 418.
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Descripcion")).Value()), QString(250, u'd'));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("sql")).Value()).size(), 418);
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("fecha")).Value()).size(), 14);
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Usuario")).Value()), QStringLiteral("ADMIN"));
}

}  // namespace
}  // namespace qz
