// A box's balances are the exact sums of its rows, however many and however
// large, and an amount is bounded by what the box holds as the save writes
// it; on the embedded engine and over the SQLite ODBC driver.
#include "tests/transfer/CajaPorCamino.h"

#include "base/Text.h"


#include <map>
#include <string>
#include <vector>

namespace qz {
namespace {

const QString kCaja = QStringLiteral("   5");
// The ledger's own vouchers: not transfers, whose numbers the form proposes.
const char* const kOtroTipo = "RECA";

Currency Pesos(const char* texto) { return *Currency::parsePlain(QString::fromLatin1(texto)); }

// The same movement written `veces` times.
void Repite(std::vector<Movimiento>& libro, int veces, const Movimiento& m) {
    for (int i = 0; i < veces; ++i) libro.push_back(m);
}

class SaldosExactos : public CajaPorCamino {
protected:
    // Each line's account and amount; its balance column must hold the same.
    std::map<std::string, Currency> Lineas() {
        std::map<std::string, Currency> lineas;
        FlexGrid* grilla = form().MSFlexGrid2;
        for (int fila = 1; fila < grilla->Rows(); ++fila) {
            const QString cuenta = grilla->TextMatrix(fila, kColCuenta);
            if (cuenta.isEmpty()) continue;
            const Currency importe = form().ImporteCelda(grilla, fila, kColImporte);
            EXPECT_EQ(form().ImporteCelda(grilla, fila, kColSaldoActual), importe) << cuenta.toStdString();
            lineas[cuenta.toStdString()] = importe;
        }
        return lineas;
    }

    // An amount typed over a line's, as the cashier types it, and confirmed.
    void EscribeEnLinea(const QString& cuenta, const QString& importe) {
        FlexGrid* grilla = form().MSFlexGrid2;
        int fila = 1;
        while (fila < grilla->Rows() && grilla->TextMatrix(fila, kColCuenta) != cuenta) ++fila;
        ASSERT_LT(fila, grilla->Rows()) << cuenta.toStdString();
        grilla->setFocus();
        grilla->setRow(fila);
        grilla->setCol(kColImporte);
        Escribe(importe);
        Tecla(Qt::Key_Return);
        const QString plano = QString(importe).remove(u'.').replace(u',', u'.');
        ASSERT_EQ(form().ImporteCelda(grilla, fila, kColImporte), *Currency::parsePlain(plano));
    }


    // "Grabar" with the witness declined; true when the save asked about it.
    bool Graba() {
        dialogos.answer(vbNo);
        form().UtilKit1_click(QStringLiteral("GRABAR"));
        return dialogos.allAnswersUsed() &&
               dialogos.lastPrompt() == QStringLiteral("¿Desea visualizar un testigo de la Remesa?");
    }
};

struct Caso {
    const char* nombre;
    std::vector<Movimiento> libro;
    std::map<std::string, Currency> lineas;  // account: amount and balance
    const char* escrito;                      // typed over the first line: its exact balance
};

std::vector<Caso> Casos() {
    std::vector<Caso> casos;
    {
        // A cent beside billions, and an account whose billions net to nothing.
        Caso c{"a cent among billions", {}, {{"11105", Pesos("0.01")}}, "0,01"};
        c.libro.push_back({"11105", 'D', "0.01", "1", "1", kOtroTipo, -20});
        Repite(c.libro, 100, {"11105", 'D', "1234567890.12", "1", "1", kOtroTipo, -10});
        c.libro.push_back({"11105", 'H', "123456789012.00", "1", "1", kOtroTipo});
        Repite(c.libro, 100, {"11106", 'D', "987654321.07", "1", "1", kOtroTipo, -5});
        c.libro.push_back({"11106", 'H', "98765432107.00", "1", "1", kOtroTipo});
        casos.push_back(std::move(c));
    }
    {
        // The debits add up to 16 significant digits.
        Caso c{"a turnover of ten trillion", {}, {{"11101", Pesos("150000.07")}, {"11105", Pesos("0.01")}}, "150.000,07"};
        c.libro.push_back({"11101", 'D', "150000.07", "1", "1", kOtroTipo, -20});
        Repite(c.libro, 100, {"11101", 'D', "123456789012.34", "1", "1", kOtroTipo, -10});
        c.libro.push_back({"11101", 'H', "12345678901234.00", "1", "1", kOtroTipo});
        c.libro.push_back({"11105", 'D', "0.01", "1", "1", kOtroTipo});
        casos.push_back(std::move(c));
    }
    {
        // Tenths, which binary fractions never hold exactly.
        Caso c{"tenths", {}, {{"11101", Pesos("0.3")}}, "0,30"};
        Repite(c.libro, 3, {"11101", 'D', "0.1", "1", "1", kOtroTipo});
        Repite(c.libro, 10, {"11104", 'D', "0.1", "1", "1", kOtroTipo});
        c.libro.push_back({"11104", 'H', "1", "1", "1", kOtroTipo});
        casos.push_back(std::move(c));
    }
    return casos;
}

// The lines and their balances are the exact sums, no line stands for an
// account that holds exactly nothing, the total is exact; the exact balance
// typed and every other line as loaded save as they read, and leave the box
// holding exactly nothing.
TEST_P(SaldosExactos, EveryFigureIsTheExactSumOfTheRows) {
    for (const Caso& caso : Casos()) {
        SCOPED_TRACE(caso.nombre);
        const int cuadros = dialogos.count();
        EscribeLibro(ruta, kCaja, caso.libro);
        form().CargaCaja();
        ASSERT_EQ(dialogos.count(), cuadros) << dialogos.lastPrompt().toStdString();
        EXPECT_EQ(Lineas(), caso.lineas);
        Currency total;
        for (const auto& [cuenta, importe] : caso.lineas) total += importe;
        EXPECT_EQ(form().TotalImporte, total);

        EscribeEnLinea(QString::fromStdString(caso.lineas.begin()->first), QString::fromLatin1(caso.escrito));
        const QString numero = Texto("NUMERO");
        ASSERT_TRUE(Graba()) << dialogos.lastPrompt().toStdString();
        EXPECT_EQ(Asentado(numero, "H", kCaja), caso.lineas);
        EXPECT_EQ(Asentado(numero, "D", QStringLiteral("   4")), caso.lineas);

        form().Campo(QStringLiteral("CajaOrigen"))->setText(QStringLiteral("5"));
        form().CargaCaja();
        EXPECT_TRUE(Lineas().empty());
        EXPECT_EQ(dialogos.count(), cuadros + 1) << dialogos.lastPrompt().toStdString();
    }
}

// Another workstation moves money out of the box between the load and the
// save: the save refuses what no longer fits, naming the account and what
// it holds now, and writes nothing; what still fits saves.
TEST_P(SaldosExactos, TheBoundIsWhatTheBoxHoldsWhenTheSaveWrites) {
    EscribeLibro(ruta, kCaja, {{"11101", 'D', "1000", "1", "1", kOtroTipo, -3}});
    form().CargaCaja();
    ASSERT_EQ(Lineas(), (std::map<std::string, Currency>{{"11101", Pesos("1000")}}));
    EscribeEnLinea(QStringLiteral("11101"), QStringLiteral("800"));
    const QString numero = Texto("NUMERO");
    const QString contador = CStr(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1"));

    // Another workstation's transfer of 300 out of the box, an entry of its own.
    QStringList otroPuesto = InsertaMovimientos(kCaja, {{"11101", 'H', "300", "1", "1", kOtroTipo}});
    EjecutaEnLibro(ruta, otroPuesto.replaceInStrings(QStringLiteral("'PRUEBA'"), QStringLiteral("'OTRO'")));
    dialogos.answer(vbOK);
    form().UtilKit1_click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt().toStdString(),
              QStringLiteral("No se grabó la remesa: la cuenta 11101 de la caja 5 tiene ahora un saldo de 700,00 a la "
                             "Fecha contable %1, y los importes de la remesa en esa cuenta lo superan: otra operación "
                             "movió la caja después de que se cargaron sus saldos. Presione \"Cargar\" para cargar los "
                             "saldos actuales de la caja y vuelva a grabar.")
                  .arg(FechaDmy(QDate::currentDate()))
                  .toStdString());
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("TC = 'RMCJ' AND NUMERO = '%1'").arg(numero)), 0);
    EXPECT_EQ(CStr(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1")), contador);
    EXPECT_EQ(Texto("NUMERO"), numero);

    // What the box still holds saves, on the same number.
    EscribeEnLinea(QStringLiteral("11101"), QStringLiteral("700"));
    ASSERT_TRUE(Graba()) << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(Asentado(numero, "H", kCaja), (std::map<std::string, Currency>{{"11101", Pesos("700")}}));
}

// Another workstation saves in the moment between the save's first look at
// the box and its transaction: the look inside the transaction, where no
// other save can come between it and the write, refuses it.
TEST_P(SaldosExactos, AWriteJustBeforeTheTransactionIsWeighedInsideIt) {
    EscribeLibro(ruta, kCaja, {{"11101", 'D', "1000", "1", "1", kOtroTipo, -3}});
    form().CargaCaja();
    EscribeEnLinea(QStringLiteral("11101"), QStringLiteral("800"));
    const QString numero = Texto("NUMERO");
    const QString contador = CStr(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1"));
    bool escrito = false;
    {
        const AlEnviarSentencia otroPuesto([&](const QString& sql) {
            if (escrito || !sql.startsWith(QStringLiteral("BEGIN TRANSACTION"))) return;
            escrito = true;
            QStringList filas = InsertaMovimientos(kCaja, {{"11101", 'H', "300", "1", "1", kOtroTipo}});
            EjecutaEnLibro(ruta, filas.replaceInStrings(QStringLiteral("'PRUEBA'"), QStringLiteral("'OTRO'")));
        });
        dialogos.answer(vbOK);
        form().UtilKit1_click(QStringLiteral("GRABAR"));
    }
    ASSERT_TRUE(escrito);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(
        QStringLiteral("No se grabó la remesa: la cuenta 11101 de la caja 5 tiene ahora un saldo de 700,00")))
        << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("TC = 'RMCJ' AND NUMERO = '%1'").arg(numero)), 0);
    EXPECT_EQ(CStr(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1")), contador);
}

// Another workstation's save lands between the load's line sums and the
// accounts' "Saldo Actual": the grid shows one state of the box, the one
// before that save, each line beside its own balance; the save then weighs
// the amounts against what the box holds after it.
TEST_P(SaldosExactos, ASaveBetweenTheLoadsReadsIsInNoneOfThem) {
    EscribeLibro(ruta, kCaja, {{"11101", 'D', "1000", "1", "1", kOtroTipo, -3}});
    bool escrito = false;
    {
        const AlEnviarSentencia otroPuesto([&](const QString& sql) {
            if (escrito || !sql.contains(QStringLiteral("AND MV_ASIENTOS.CUENTA = "))) return;
            escrito = true;
            QStringList filas = InsertaMovimientos(kCaja, {{"11101", 'H', "1000", "1", "1", kOtroTipo}});
            EjecutaEnLibro(ruta, filas.replaceInStrings(QStringLiteral("'PRUEBA'"), QStringLiteral("'OTRO'")));
        });
        form().CargaCaja();
    }
    ASSERT_TRUE(escrito);
    EXPECT_EQ(Lineas(), (std::map<std::string, Currency>{{"11101", Pesos("1000")}}));

    EscribeEnLinea(QStringLiteral("11101"), QStringLiteral("800"));
    dialogos.answer(vbOK);
    form().UtilKit1_click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(
        QStringLiteral("No se grabó la remesa: la cuenta 11101 de la caja 5 tiene ahora un saldo de 0,00")))
        << dialogos.lastPrompt().toStdString();
}

// The save reads the box's balances again only when something was written
// to the database after the load read them: a write before the load (another
// workstation's save a moment earlier) is in what the load read.
TEST_P(SaldosExactos, TheSaveReadsTheBalancesAgainOnlyWhenSomethingWasWrittenSinceTheLoad) {
    EscribeLibro(ruta, kCaja, {{"11101", 'D', "1000", "1", "1", kOtroTipo, -3}});
    int otro = 0;
    const auto otroPuestoGraba = [&] {
        QStringList filas = InsertaMovimientos(kCaja, {{"11105", 'D', "1", "1", "1", kOtroTipo}});
        EjecutaEnLibro(ruta, filas.replaceInStrings(QStringLiteral("'PRUEBA'"), QStringLiteral("'OTRO%1'").arg(++otro)));
    };
    const auto carga = [&] {
        form().Campo(QStringLiteral("CajaOrigen"))->setText(QStringLiteral("5"));
        form().CargaCaja();
        EscribeEnLinea(QStringLiteral("11101"), QStringLiteral("10"));
    };
    const auto lecturasAlGrabar = [&] {
        int lecturas = 0;
        const AlEnviarSentencia cuenta([&](const QString& sql) {
            if (sql.contains(QStringLiteral("ESRESUMEN"))) ++lecturas;
        });
        EXPECT_TRUE(Graba()) << dialogos.lastPrompt().toStdString();
        return lecturas;
    };

    form().CargaCaja();
    otroPuestoGraba();
    carga();
    EXPECT_EQ(lecturasAlGrabar(), 0);

    carga();
    otroPuestoGraba();
    EXPECT_EQ(lecturasAlGrabar(), 1);  // the accounts moved, both their sides, in one read
}

INSTANTIATE_TEST_SUITE_P(Caminos, SaldosExactos, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& camino) {
                             return camino.param ? std::string("SqliteOdbcDriver") : std::string("EmbeddedEngine");
                         });

}  // namespace
}  // namespace qz
