// A transfer whose amounts the database file would keep as others is
// refused before anything is written, and the boxes load as before; what the
// file keeps is saved and read back exactly. On the embedded engine and over
// the SQLite ODBC driver.
#include "tests/transfer/CajaPorCamino.h"

#include "base/Text.h"


#include <map>
#include <string>
#include <vector>

namespace qz {
namespace {

const QString kCaja = QStringLiteral("   5");
const QString kDestino = QStringLiteral("   4");
const char* const kOtroTipo = "RECA";

Currency Pesos(const char* texto) { return *Currency::parsePlain(QString::fromLatin1(texto)); }

class ImportesGuardados : public CajaPorCamino {
protected:
    // The box's lines as loaded: what each account moves, exact. A load that
    // showed a message fails the test.
    std::map<std::string, Currency> Carga(const QString& caja) {
        const int cuadros = dialogos.count();
        form().Campo(QStringLiteral("CajaOrigen"))->setText(VbTrim(caja));
        form().CargaCaja();
        EXPECT_EQ(dialogos.count(), cuadros) << dialogos.lastPrompt().toStdString();
        std::map<std::string, Currency> lineas;
        FlexGrid* grilla = form().MSFlexGrid2;
        for (int fila = 1; fila < grilla->Rows(); ++fila)
            if (!grilla->TextMatrix(fila, kColCuenta).isEmpty())
                lineas[grilla->TextMatrix(fila, kColCuenta).toStdString()] += form().ImporteCelda(grilla, fila, kColImporte);
        return lineas;
    }

    // An amount typed over the line of the account and confirmed with Enter.
    void EscribeEnLinea(const char* cuenta, const char* importe) {
        FlexGrid* grilla = form().MSFlexGrid2;
        int fila = 1;
        while (fila < grilla->Rows() && grilla->TextMatrix(fila, kColCuenta) != QLatin1String(cuenta)) ++fila;
        ASSERT_LT(fila, grilla->Rows()) << cuenta;
        grilla->setFocus();
        grilla->setRow(fila);
        grilla->setCol(kColImporte);
        Escribe(QString::fromLatin1(importe));
        Tecla(Qt::Key_Return);
    }


    QString Contador() { return CStr(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1")); }
};

// A line left as the box loaded it, the top of money's range typed, and
// lines that each fit but add up to 16 digits: "Grabar" says why, and neither a
// row, a control row nor the counter's advance is written; both boxes load
// as before.
TEST_P(ImportesGuardados, AnAmountTheFileWouldKeepAsAnotherIsRefusedBeforeAnythingIsWritten) {
    struct Caso {
        const char* nombre;
        std::vector<Movimiento> libro;
        const char* cuenta;
        const char* escrito;  // typed over the account's line; none: left as loaded
        const char* mensaje;  // how F2's refusal begins
    };
    const Caso casos[] = {
        {"a line left as loaded",
         {{"11105", 'D', "500000000000000", "1", "1", kOtroTipo}, {"11105", 'D', "0.37", "1", "1", kOtroTipo}},
         "11105",
         nullptr,
         "Importe incorrecto en la cuenta 11105: 500.000.000.000.000,37 tiene más cifras de las que la base de datos "
         "guarda exactas, y se grabaría como otro importe. La base de datos guarda exactos los importes de hasta 15 "
         "cifras"},
        {"money's largest typed",
         {{"11101", 'D', "922337203685477", "1", "1", kOtroTipo}, {"11101", 'D', "0.5807", "1", "1", kOtroTipo}},
         "11101",
         "922.337.203.685.477,5807",
         "Importe incorrecto en la cuenta 11101: 922.337.203.685.477,5807 tiene más cifras"},
        {"a total of sixteen digits",
         {{"11101", 'D', "99999999999.9999", "1", "1", kOtroTipo}, {"11105", 'D', "0.0002", "1", "1", kOtroTipo}},
         "11101",
         nullptr,
         "No se grabó la remesa: el total de los importes, 100.000.000.000,0001, tiene más cifras"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EscribeLibro(ruta, kCaja, caso.libro);
        const std::map<std::string, Currency> destino = Carga(kDestino);
        const std::map<std::string, Currency> origen = Carga(kCaja);
        const QString numero = Texto("NUMERO");
        const QString contador = Contador();
        const int filas = Cuenta(QStringLiteral("MV_ASIENTOS"));
        const int controles = Cuenta(QStringLiteral("V_MV_CTROL_CPTE"));

        if (caso.escrito) {
            // Refused as it is typed, too: the line keeps the amount it had.
            dialogos.answer(vbOK);
            EscribeEnLinea(caso.cuenta, caso.escrito);
            EXPECT_TRUE(dialogos.lastPrompt().startsWith(QString::fromUtf8(caso.mensaje)))
                << dialogos.lastPrompt().toStdString();
        }
        dialogos.answer(vbOK);
        form().UtilKit1_click(QStringLiteral("GRABAR"));
        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_TRUE(dialogos.lastPrompt().startsWith(QString::fromUtf8(caso.mensaje))) << dialogos.lastPrompt().toStdString();

        EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filas);
        EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CTROL_CPTE")), controles);
        EXPECT_EQ(Contador(), contador);
        EXPECT_EQ(Texto("NUMERO"), numero);
        EXPECT_EQ(Carga(kDestino), destino);
        EXPECT_EQ(Carga(kCaja), origen);
    }
}

// The largest amounts the file keeps, each moved whole: the rows hold them,
// and both boxes load their exact sums.
TEST_P(ImportesGuardados, WhatTheFileKeepsIsSavedAndReadBackExactly) {
    const char* const casos[] = {"9999999999999.99", "99999999999.9999", "999999999999.999", "99999999999999.9",
                                 "123456789012345"};
    for (const char* importe : casos) {
        SCOPED_TRACE(importe);
        EscribeLibro(ruta, kCaja, {{"11101", 'D', importe, "1", "1", kOtroTipo}});
        const Currency antes = Carga(kDestino)["11101"];
        const std::map<std::string, Currency> moviendo{{"11101", Pesos(importe)}};
        ASSERT_EQ(Carga(kCaja), moviendo);
        const QString numero = Texto("NUMERO");

        dialogos.answer(vbNo);
        form().UtilKit1_click(QStringLiteral("GRABAR"));
        ASSERT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
        EXPECT_EQ(Asentado(numero, "H", kCaja), moviendo);
        EXPECT_EQ(Asentado(numero, "D", kDestino), moviendo);
        EXPECT_TRUE(Carga(kCaja).empty());
        EXPECT_EQ(Carga(kDestino)["11101"], antes + Pesos(importe));
    }
}

INSTANTIATE_TEST_SUITE_P(Caminos, ImportesGuardados, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& camino) {
                             return camino.param ? std::string("SqliteOdbcDriver") : std::string("EmbeddedEngine");
                         });

}  // namespace
}  // namespace qz
