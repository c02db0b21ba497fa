/*
 * Runs the voucher services against the demo database opened by the core fixture. It covers number
 * proposals from voucher books, number validation, the numbering update, entry numbers,
 * reconciliation checks and cheque-account classes. Propone wraps Obtener_Nro_Comprobante, which
 * fills branch, number and letter as out-parameters and sets gTalonario to the book it drew from.
 * The fixture zeroes gTalonario before and after each test. Most expectations are read from the
 * database itself, so they hold while the demo data keeps its shape.
 */
#include "tests/core/CoreFixture.h"
#include "tests/entries/RenglonRemesa.h"

#include "entries/ActualizaNumeracion.h"
#include "entries/ComprobantesSql.h"
#include "entries/Conciliaciones.h"
#include "entries/MediosDePago.h"
#include "entries/NumeroAsiento.h"
#include "entries/NumeroComprobante.h"
#include "entries/Talonarios.h"
#include "entries/ValidaComprobante.h"

namespace qz {
namespace {

// The demo database holds what the voucher services need: books, letters,
// numbered movements, fiscal years and a finished reconciliation.
class ComprobantesDeLaDemo : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        gTalonario = 0;
    }
    void TearDown() override {
        gTalonario = 0;
        CoreTest::TearDown();
    }

    static QString Propone(const QString& tc) {
        QString sucursal, numero, letra;
        bool modifica = false;
        Obtener_Nro_Comprobante(tc, sucursal, numero, letra, modifica, true, QString(), gUnidadNegocio, false);
        // The result has the form "0001-00000051X": branch, dash, number and letter.
        return sucursal + u'-' + numero + letra;
    }
};

TEST_F(ComprobantesDeLaDemo, UnaRemesaSeNumeraControlaYGraba) {
    // X_ULTIMO_NRO holds the number the book proposes next. The proposal equals it, and after the
    // committed update it is one higher.
    const int siguiente = CLng(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ'"));
    const QString numero = ConDigitos(siguiente, 8);
    EXPECT_EQ(Propone("RMCJ"), "0001-" + numero + "X");
    // The first book of RMCJ served the proposal.
    EXPECT_EQ(gTalonario, 1);

    QString letra = "X", mensaje, otroNumero = numero, mes, asiento, propuesto;
    EXPECT_TRUE(FechaOperativaValida(kHoy));
    EXPECT_TRUE(ProponeNumeroComprobante("RMCJ", "0001", letra, propuesto, false, QString()));
    EXPECT_TRUE(ValidaNumeroComprobante("RMCJ", "0001", numero, letra, mensaje, "14/03/2026")) << qPrintable(mensaje);
    // The proposed number passes validation and is not a duplicate for that branch and letter.
    EXPECT_TRUE(ValidaComprobanteDuplicado("RMCJ", "0001", otroNumero, letra, mensaje, mes, asiento, "14/03/2026"));

    QString sql;
    // The statement built here comes back in sql and goes first in the batch below.
    ASSERT_TRUE(ActualizaNumeracionComprobante("RMCJ", "CONTABLE", "0001", " " + QString::number(siguiente + 1), letra,
                                               true, sql, true, false));
    // The expected entry number is the highest AS entry of month 3, period 6, plus one.
    const int nroAsiento = ObtieneNumeroAsiento(Variant("3"), Variant("6"), Variant("AS"));
    EXPECT_EQ(nroAsiento, CLng(Valor("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE MES_OPERATIVO = 3 AND "
                                     "PERIODO = 6 AND TIPO_REG = 'AS'")) + 1);
    const ListaSentencias lote = {
        sql, QString(),
        InsertRemesa({.fecha = "14/03/2026", .asiento = nroAsiento, .cuenta = "11101"}), QString(),
        InsertRemesa({.fecha = "14/03/2026", .asiento = nroAsiento, .cuenta = "11101", .secuencia = 2, .debeHaber = "H"}),
        QString()};
    // Cash account 11101 falls in no finished reconciliation, so the check passes without a
    // message box.
    EXPECT_TRUE(ValidaCuentasConc(lote, true, false));
    // Starts true, so the expectation below proves the call cleared it.
    bool huboError = true;
    int32_t nativo = 0;
    QString enviado, error;
    GActualizarDatoScript(lote, huboError, nativo, true, false, enviado, error, true);
    EXPECT_FALSE(huboError) << qPrintable(error);

    // Running the batch advanced the book by one.
    EXPECT_EQ(Propone("RMCJ"), "0001-" + ConDigitos(siguiente + 1, 8) + "X");
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(ComprobantesDeLaDemo, LibrosYMovimientosNumerados) {
    // The proforma transfers' first book is used up.
    EXPECT_EQ(Propone("PGFP"), "0001-00000051X");
    // The first book is used up, so the proposal came from the second.
    EXPECT_EQ(gTalonario, 2);
    // The point of sale numbered four proforma collections.
    EXPECT_EQ(Propone("CBFP"), "0001-00000005X");
    // The point of sale's four collections are counted in the movement view.
    EXPECT_EQ(Cuenta("V_MV_CPTE", "TC = 'CBFP'"), 4);
    EXPECT_GT(Cuenta("MV_VIAJES"), 0);
    EXPECT_GT(Cuenta("V_MV_STOCK"), 0);
    EXPECT_GT(Cuenta("C_MV_CPTE"), 0);
    // The business unit is stored padded to four characters.
    EXPECT_EQ(Cuenta("V_TA_CPTE", "CODIGO = 'FC' AND UNEGOCIO = '   2'"), 1);
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(ComprobantesDeLaDemo, ElCentroDeCostoGuardaNumerosDeAsiento) {
    ASSERT_GT(Cuenta("MV_ASIENTOSCCOSTO"), 0);
    // The smallest month and period in the cost-center table are taken, so the span already holds
    // entries. The next number there is the highest AS entry plus one.
    const int mes = CLng(Valor("SELECT MIN(MES_OPERATIVO) FROM MV_ASIENTOSCCOSTO"));
    const int periodo = CLng(Valor("SELECT MIN(PERIODO) FROM MV_ASIENTOSCCOSTO"));
    const int mayor = CLng(Valor(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE MES_OPERATIVO = %1 "
                                                "AND PERIODO = %2 AND TIPO_REG = 'AS'")
                                     .arg(mes)
                                     .arg(periodo)));
    EXPECT_EQ(ObtieneNumeroAsiento(Variant(int32_t{mes}), Variant(int32_t{periodo}), Variant("AS")), mayor + 1);
}

TEST_F(ComprobantesDeLaDemo, ElBancoConciliadoNoSeMueve) {
    // Scripted reply to the warning the refusal shows.
    dialogos.answer(vbOK);
    // This row falls inside finished reconciliation 1 of bank account 11201. The check refuses it
    // and shows the message below.
    EXPECT_FALSE(ValidaCuentasConc({InsertRemesa({.fecha = "15/12/2025", .cuenta = "11201", .periodo = "5"})}, true,
                                   false));
    EXPECT_EQ(dialogos.lastPrompt(),
              "La cuenta 11201 se encuentra en la Conciliación Nro 1 (01/12/2025 - 31/12/2025) la misma se encuentra "
              "finalizada, por lo que su acción será cancelada.  Para completarla deberá solicitar la apertura "
              "momentanea de dicha conciliación");
    // The next month's reconciliation is still open.
    EXPECT_TRUE(ValidaCuentasConc({InsertRemesa({.fecha = "15/01/2026", .cuenta = "11201"})}, true, false));
}

TEST_F(ComprobantesDeLaDemo, LosValoresDiferidosNoSeParten) {
    // 11106 and 11103 are cheque accounts that EsCuentaChequePropio does not flag. 11201 does not
    // pass that pair of checks. 11101 is no cheque account at all.
    EXPECT_TRUE(EsCuentaCheque("11106") && !EsCuentaChequePropio("11106"));
    EXPECT_TRUE(EsCuentaCheque("11103") && !EsCuentaChequePropio("11103"));
    EXPECT_FALSE(EsCuentaCheque("11201") && !EsCuentaChequePropio("11201"));
    EXPECT_FALSE(EsCuentaCheque("11101"));
    EXPECT_EQ(CStr(Valor("SELECT CodigoOpcional FROM MA_CUENTAS WHERE CODIGO = '11106'")), "VADIF");
}

}  // namespace
}  // namespace qz
