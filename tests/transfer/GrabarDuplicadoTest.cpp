// A voucher number that stays taken however often it is renumbered: the
// command gives up after three saves, tells the cashier, and nothing of the
// transfer reaches the database.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

namespace qz {
namespace {

QString digitos(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

class GrabarDuplicado : public FormularioRemesa {
protected:
    static int UltimoNumero() {
        return CLng(Valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1")));
    }
    // A voucher saved by another workstation: its entry and its control row.
    void TomaNumero(int n) {
        EjecutaEnLibro(ruta, {QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha,MES_OPERATIVO,[numero asiento],Cuenta,Secuencia,"
                                             "[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,IdCajas,ESRESUMEN) "
                                             "VALUES ('%1','1',%2,'11101',1,N'D',1,'1','RMCJ','0001','%3','X','OTRO','   4',0)")
                                  .arg(FechaDmy(QDate::currentDate())).arg(900000 + n).arg(digitos(n)),
                              QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('RMCJ','0001','%1','X')")
                                  .arg(digitos(n))});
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

// Another workstation saves the voucher being saved, and then the next one
// the form proposes once cleared: the entry is saved under the number the
// renumbering gave, and that is the number told, once; the proposal that
// moved on for the next transfer is no number assigned.
TEST_F(GrabarDuplicado, TheNumberToldIsTheNumberSaved) {
    CargaCajaDestino();
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    const int numero = Texto("NUMERO").toInt();
    const auto tomaNumero = [&](int n) { TomaNumero(n); };
    bool primero = false;
    bool siguiente = false;
    {
        const AlEnviarSentencia otroPuesto([&](const QString& sql) {
            if (!primero && form().Grabando && sql.startsWith(QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS"))) {
                primero = true;
                tomaNumero(numero);
            } else if (primero && !siguiente && !form().Grabando && sql.contains(QStringLiteral("ta_comprobantes"))) {
                // The cleared form has just proposed the next number.
                siguiente = true;
                tomaNumero(numero + 2);
            }
        });
        dialogos.answer(vbNo).answer(vbOK);
        form().UtilKit1_click(QStringLiteral("GRABAR"));
    }

    ASSERT_TRUE(primero);
    ASSERT_TRUE(siguiente);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 2);
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("El numero asignado es: 0001 %1X").arg(digitos(numero + 1)));
    EXPECT_EQ(Asiento(digitos(numero + 1), QStringLiteral("D"), QStringLiteral("   4")), moviendo);
    EXPECT_EQ(Texto("NUMERO"), digitos(numero + 3));
}

// The program assigned another number (the one proposed was taken), and the
// save then failed: no number is told, the transfer was not saved. The
// number waits for the save that uses it, and is told then, once; a reset
// forgets it with the transfer it was for.
class NumeroAsignado : public GrabarDuplicado {
protected:
    // A save that fails after the program assigned a number; the number.
    QString FallaConNumeroAsignado() {
        CargaCajaDestino();
        const int numero = Texto("NUMERO").toInt();
        TomaNumero(numero);
        Ejecuta(QStringLiteral("CREATE TRIGGER DiscoLleno BEFORE INSERT ON MV_ASIENTOS "
                               "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        dialogos.answer(vbOK);
        form().UtilKit1_click(QStringLiteral("GRABAR"));
        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.count(), 1);
        EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("disco lleno"))) << dialogos.lastPrompt().toStdString();
        EXPECT_EQ(Texto("NUMERO"), digitos(numero + 1));
        Ejecuta(QStringLiteral("DROP TRIGGER DiscoLleno"));
        return Texto("NUMERO");
    }
};

TEST_F(NumeroAsignado, IsToldOnceTheTransferIsSavedUnderIt) {
    const QString asignado = FallaConNumeroAsignado();
    dialogos.answer(vbNo).answer(vbOK);
    form().UtilKit1_click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("El numero asignado es: 0001 %1X").arg(asignado));
    EXPECT_FALSE(Asiento(asignado, QStringLiteral("D"), QStringLiteral("   4")).empty());
}

TEST_F(NumeroAsignado, IsForgottenByAReset) {
    FallaConNumeroAsignado();
    form().UtilKit1_click(QStringLiteral("NUEVO"));
    CargaCajaDestino();
    const QString propuesto = Texto("NUMERO");
    dialogos.answer(vbNo);
    form().UtilKit1_click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
    EXPECT_FALSE(Asiento(propuesto, QStringLiteral("D"), QStringLiteral("   4")).empty());
}

}  // namespace
}  // namespace qz
