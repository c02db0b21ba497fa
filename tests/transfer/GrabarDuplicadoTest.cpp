// A voucher number that stays taken however often it is renumbered: the
// command gives up after three saves, tells the cashier, and nothing of the
// transfer reaches the database.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

#include "base/Text.h"
#include "tests/support/OdbcDrivers.h"

#include <sqlite3.h>

#include <string>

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

// An entry refused as a duplicate after the save's check, three times: each
// refused save leaves its error row on either road to the file, with the
// batch as the server received it (both texts around the check, the
// tables' own names), stamped with the program, the moment, the workstation
// and the cashier; a tolerated duplicate leaves its description blank.
class DuplicadoPorCamino : public GrabarDuplicado, public ::testing::WithParamInterface<bool> {
protected:
    void PreparaBase() override {
        if (!GetParam()) return;
        const QString falla = test::PreparaCaminoSqliteOdbc(carpeta.path());
        ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    }
    QString Conexion() const override {
        return QStringLiteral("@Server=%1; @DbName=").arg(GetParam() ? u"QZODBC" : u"SQLITE") + ruta +
               QStringLiteral("; ");
    }
};

TEST_P(DuplicadoPorCamino, EachRefusedSaveLeavesTheTextTheServerReceivedInItsErrorRow) {
    CargaCajaDestino();
    Ejecuta(QStringLiteral("DELETE FROM AUX_ERR"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER AsientoTomado BEFORE INSERT ON MV_ASIENTOS "
                           "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: MV_ASIENTOS.Secuencia'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    dialogos.answer(vbOK);
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!"));

    auto filas = Consulta(QStringLiteral("SELECT Proceso, fecha, Error, Descripcion, sql, PC, Usuario FROM AUX_ERR"));
    int vistas = 0;
    for (; !filas->EOF_(); filas->MoveNext(), ++vistas) {
        SCOPED_TRACE(vistas);
        const QString sql = CStr(filas->Fields(QStringLiteral("sql")).Value());
        EXPECT_TRUE(sql.startsWith(QStringLiteral("BEGIN TRANSACTION \r\r\r"))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE ("))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QStringLiteral("INSERT INTO MV_ASIENTOS ("))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(u'@')) << sql.toStdString();
        EXPECT_EQ(CLng(filas->Fields(QStringLiteral("Error")).Value()), 2627);
        EXPECT_EQ(CStr(filas->Fields(QStringLiteral("Descripcion")).Value()), QString(250, u' '));
        EXPECT_EQ(CStr(filas->Fields(QStringLiteral("Usuario")).Value()), QStringLiteral("CAJERO"));
        for (const char* sellada : {"Proceso", "fecha", "PC"})
            EXPECT_FALSE(VbTrim(CStr(filas->Fields(QLatin1String(sellada)).Value())).isEmpty()) << sellada;
    }
    EXPECT_EQ(vistas, 3);  // the save and its two renumberings
}

INSTANTIATE_TEST_SUITE_P(Caminos, DuplicadoPorCamino, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& camino) {
                             return std::string(camino.param ? "SqliteOdbcDriver" : "EmbeddedEngine");
                         });

}  // namespace
}  // namespace qz
