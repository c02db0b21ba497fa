// A voucher number that stays taken however often it is renumbered: the
// command gives up after three saves, tells the cashier, and nothing of the
// transfer reaches the database.
#include "tests/transfer/FormularioRemesa.h"

namespace qz {
namespace {

class GrabarDuplicado : public FormularioRemesa {
protected:
    static int UltimoNumero() {
        return CLng(Valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1")));
    }
};

TEST_F(GrabarDuplicado, ThreeDuplicatesInARowStopWithTheMessageAndWriteNothing) {
    const QString numero = Texto("NUMERO");
    CargaCajaDestino();
    const int filas = Cuenta(QStringLiteral("MV_ASIENTOS"));
    const int controles = Cuenta(QStringLiteral("V_MV_CTROL_CPTE"));
    const int ultimo = UltimoNumero();
    const int lineas = form().MSFlexGrid2->Rows();
    // Every control row is refused as the server refuses a duplicate key.
    Ejecuta(QStringLiteral("CREATE TRIGGER NumeroTomado BEFORE INSERT ON V_MV_CTROL_CPTE "
                           "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: V_MV_CTROL_CPTE.NUMERO'); END"));

    dialogos.answer(vbOK);
    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!"));
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filas);
    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CTROL_CPTE")), controles);
    EXPECT_EQ(UltimoNumero(), ultimo);
    EXPECT_TRUE(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")).empty());
    // The form stays open with the transfer, ready for another try.
    EXPECT_FALSE(form().Grabando);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().MSFlexGrid2->Rows(), lineas);
    EXPECT_FALSE(ImportesGrilla().empty());
}

// Once the number is free again the same form saves the transfer whole,
// once, and the number the renumbering gave is told then.
TEST_F(GrabarDuplicado, AfterTheMessageTheNextSaveWritesTheWholeEntry) {
    CargaCajaDestino();
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    int lineas = 0;
    for (int fila = 1; fila < form().MSFlexGrid2->Rows(); ++fila)
        if (form().ImporteCelda(form().MSFlexGrid2, fila, kColImporte) != Currency()) ++lineas;
    Ejecuta(QStringLiteral("CREATE TRIGGER NumeroTomado BEFORE INSERT ON V_MV_CTROL_CPTE "
                           "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: V_MV_CTROL_CPTE.NUMERO'); END"));
    dialogos.answer(vbOK);
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(dialogos.allAnswersUsed());

    Ejecuta(QStringLiteral("DROP TRIGGER NumeroTomado"));
    const QString numero = Texto("NUMERO");
    const int filas = Cuenta(QStringLiteral("MV_ASIENTOS"));
    dialogos.answer(vbNo).answer(vbOK);
    form().UtilKit1_click(QStringLiteral("GRABAR"));

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("El numero asignado es: 0001 %1X").arg(numero));
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filas + 2 * lineas);
    EXPECT_EQ(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
    EXPECT_EQ(Asiento(numero, QStringLiteral("H"), QStringLiteral("   2")), moviendo);
    EXPECT_EQ(UltimoNumero(), numero.toInt() + 1);
}

}  // namespace
}  // namespace qz
