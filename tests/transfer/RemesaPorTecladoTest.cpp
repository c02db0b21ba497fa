// A transfer as a cashier makes it: the form started on a copy of the demo
// database, driven by keys only, and what reached the database.
#include "tests/transfer/FormularioRemesa.h"

namespace qz {
namespace {

class RemesaPorTeclado : public FormularioRemesa {};

TEST_F(RemesaPorTeclado, SavesOneBalancedEntryWithTheCounterAdvance) {
    const QString numero = Texto("NUMERO");
    ASSERT_EQ(numero.size(), 8);
    CargaCajaDestino();
    EscribeImportePrimeraLinea(QStringLiteral("1000,5"));
    EXPECT_EQ(form().ImporteCelda(form().MSFlexGrid2, 1, kColImporte), Currency::parsePlain(QStringLiteral("1000.5")).value());
    const std::map<QString, qint64> moviendo = ImportesGrilla();

    dialogos.answer(vbNo);  // no receipt of the entry
    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
    EXPECT_EQ(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
    EXPECT_EQ(Asiento(numero, QStringLiteral("H"), QStringLiteral("   2")), moviendo);
    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CTROL_CPTE"),
                     QStringLiteral("TC = 'RMCJ' AND SUCURSAL = '0001' AND NUMERO = '%1' AND LETRA = 'X'").arg(numero)),
              1);
    // The book keeps the number that comes next.
    EXPECT_EQ(CLng(Valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1"))),
              numero.toInt() + 1);
    // The form is ready for the next transfer, with the next number.
    EXPECT_EQ(Texto("NUMERO"), QStringLiteral("%1").arg(numero.toInt() + 1, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(form().MSFlexGrid2->TextMatrix(1, kColCuenta), QString());
}

// Another workstation took the proposed number meanwhile (its control row and
// the book's advance are there): the save is refused by the database,
// renumbered and saved again, and the cashier is told.
TEST_F(RemesaPorTeclado, ANumberTakenMeanwhileIsRenumberedAndTold) {
    const QString numero = Texto("NUMERO");
    CargaCajaDestino();
    {
        auto otroPuesto = std::make_shared<ado::Connection>();
        otroPuesto->Open(demo::EmbeddedConnectionString(ruta));
        otroPuesto->Execute(
            QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('RMCJ','0001','%1','X')").arg(numero));
        otroPuesto->Execute(
            QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = %1 WHERE CODIGO = 'RMCJ' AND TALONARIO = 1").arg(numero.toInt() + 1));
        otroPuesto->Close();
    }
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    const QString siguiente = QStringLiteral("%1").arg(numero.toInt() + 1, 8, 10, QLatin1Char('0'));

    dialogos.answer(vbNo).answer(vbOK);
    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("El numero asignado es: 0001 %1X").arg(siguiente));
    EXPECT_TRUE(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")).empty());
    EXPECT_EQ(Asiento(siguiente, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
    EXPECT_EQ(Asiento(siguiente, QStringLiteral("H"), QStringLiteral("   2")), moviendo);
}

// Each header rule refuses what a cashier may type wrong, with its message,
// and keeps the focus on the field.
TEST_F(RemesaPorTeclado, HeaderRulesRefuseWhatCannotBeSaved) {
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"CajaDestino", "2", "Caja Destino debe ser distinto a Caja Origen"},
        {"CajaDestino", "99", "Caja inexistente en Tablas"},
        {"FechaDesde", "10/12/025", "La Fecha Ingresada no es válida!!!"},
        {"Fecha", "31/02/2026", "La Fecha Ingresada no es válida!!!"},
        {"TC", "ZZZ", "El Tipo de Comprobante informado es inexistente!!!"},
        {"Detalle", "", "Debe Informar el Concepto!!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        CampoTexto* campo = form().Campo(QString::fromLatin1(c.campo));
        campo->setEnabled(true);
        campo->setFocus();
        campo->setText(QString::fromUtf8(c.texto));
        dialogos.answer(vbOK);
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.lastPrompt(), QString::fromUtf8(c.mensaje));
        EXPECT_TRUE(form().HuboError);
        EXPECT_EQ(QApplication::focusWidget(), campo);
    }
}

// An amount above what the line holds is refused and the line keeps its own.
TEST_F(RemesaPorTeclado, AnAmountAboveTheBalanceIsRefused) {
    CargaCajaDestino();
    const Currency antes = form().ImporteCelda(form().MSFlexGrid2, 1, kColImporte);
    dialogos.answer(vbOK);
    EscribeImportePrimeraLinea(QStringLiteral("999999999"));
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral("Importe incorrecto"))) << dialogos.lastPrompt().toStdString();
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(form().ImporteCelda(form().MSFlexGrid2, 1, kColImporte), antes);
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// Procedures kept for the suite: settings read as it reads them.
TEST_F(RemesaPorTeclado, KeptProceduresReadTheSettings) {
    Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('cuenta_caja','cuenta_cheques3ros','TituloBanco',"
                           "'TituloAnticiposClientes','NUM_NC','EQU_FCC')"));
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'EQU_FCC', ' FCX ')"));
    EXPECT_EQ(form().ObtieneEQCpteCont(QStringLiteral(" fcc ")), QStringLiteral("FCX"));
    EXPECT_EQ(form().ObtieneEQCpteCont(QStringLiteral("FC")), QString());
    EXPECT_EQ(form().NumerarEnBaseA(QStringLiteral("NC ")), QStringLiteral("NC "));
    for (int i = 0; i < 4; ++i) dialogos.answer(vbOK);
    EXPECT_FALSE(form().ValidaDatosConfiguracion());
    ASSERT_EQ(dialogos.count(), 4);
    EXPECT_EQ(dialogos.shown()[0].prompt, QStringLiteral("Falta Configurar la Cuenta Caja Efectivo"));
    EXPECT_EQ(dialogos.shown()[3].prompt, QStringLiteral("Falta Configurar la Cuenta Anticipos a Clientes"));
}

}  // namespace
}  // namespace qz
