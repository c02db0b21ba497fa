// A transfer as a cashier makes it: the form started on a copy of the demo
// database, driven by keys only, and what reached the database.
#include "tests/transfer/FormularioRemesa.h"

#include "controls/search/BusquedaCodigo.h"
#include "tests/support/BrokenLinkVfs.h"

#include <QPushButton>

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

    GrabaSinTestigo(numero, moviendo);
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

// Another workstation saves a transfer under voucher `numero` (its entry
// rows, copied from the demo's first entry into entry `asiento`, its control
// row and the book's advance), as this form's proposal can be taken before
// its "Grabar".
void OtroPuestoGraba(const QString& ruta, const QString& numero, int asiento) {
    auto otroPuesto = std::make_shared<ado::Connection>();
    otroPuesto->Open(demo::EmbeddedConnectionString(ruta));
    const QString columnas = QStringLiteral(
        "Fecha, FechaSubDiario, MES_OPERATIVO, Cuenta, Secuencia, CABImporte, [DEBE-HABER], Importe, Periodo, Tipo_Reg, "
        "Detalle, Moneda, Cotizacion, IdCajas, UNegocio, ESRESUMEN");
    auto primero = otroPuesto->Execute(QStringLiteral(
        "SELECT TOP 1 [NUMERO ASIENTO], MES_OPERATIVO, Periodo, Tipo_Reg FROM MV_ASIENTOS ORDER BY [NUMERO ASIENTO]"));
    otroPuesto->Execute(QStringLiteral("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], TC, Sucursal, Numero, letra, %1) "
                                       "SELECT %3, 'RMCJ', '0001', '%2', 'X', %1 FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] "
                                       "= %4 AND MES_OPERATIVO = %5 AND Periodo = %6 AND Tipo_Reg = '%7'")
                            .arg(columnas, numero)
                            .arg(asiento)
                            .arg(CStr(primero->Fields(0).Value()), CStr(primero->Fields(1).Value()),
                                 CStr(primero->Fields(2).Value()), CStr(primero->Fields(3).Value())));
    otroPuesto->Execute(
        QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('RMCJ','0001','%1','X')").arg(numero));
    otroPuesto->Execute(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = %1 WHERE CODIGO = 'RMCJ' AND TALONARIO = 1 "
                                       "AND X_ULTIMO_NRO <= %1")
                            .arg(numero.toInt() + 1));
    otroPuesto->Close();
}

QString OchoCifras(int numero) { return QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')); }

// The number the form proposed was saved by another workstation before this
// "Grabar": the form takes the next free one by itself, saves with it and
// tells the cashier which.
TEST_F(RemesaPorTeclado, AProposedNumberSavedElsewhereMovesOnToTheNextFreeOne) {
    const QString numero = Texto("NUMERO");
    CargaCajaDestino();
    OtroPuestoGraba(ruta, numero, 900001);
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    const QString siguiente = OchoCifras(numero.toInt() + 1);

    dialogos.answer(vbNo).answer(vbOK);
    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 2) << dialogos.shown()[0].prompt.toStdString();
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("El numero asignado es: 0001 %1X").arg(siguiente));
    EXPECT_EQ(Asiento(siguiente, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
    EXPECT_EQ(Asiento(siguiente, QStringLiteral("H"), QStringLiteral("   2")), moviendo);
    EXPECT_EQ(Texto("NUMERO"), OchoCifras(numero.toInt() + 2));
}

// Outside a save, the letter's check finds the proposal taken and tells the
// number that replaces it at once.
TEST_F(RemesaPorTeclado, AProposalFoundTakenWhileTypingIsReplacedAndToldAtOnce) {
    const QString numero = Texto("NUMERO");
    OtroPuestoGraba(ruta, numero, 900001);
    CampoTexto* letra = form().Campo(QStringLiteral("LETRA"));
    letra->setFocus();
    dialogos.answer(vbOK);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("El numero asignado es: 0001 %1X").arg(OchoCifras(numero.toInt() + 1)));
    EXPECT_EQ(Texto("NUMERO"), OchoCifras(numero.toInt() + 1));
    EXPECT_FALSE(form().HuboError);
}

// A number the cashier typed is checked as always: refused when another
// entry holds it.
TEST_F(RemesaPorTeclado, ATypedNumberSavedElsewhereIsRefused) {
    const QString tecleado = OchoCifras(Texto("NUMERO").toInt() + 4);
    OtroPuestoGraba(ruta, tecleado, 900002);
    CargaCajaDestino();
    const int filas = Cuenta(QStringLiteral("MV_ASIENTOS"));
    form().Campo(QStringLiteral("NUMERO"))->setText(QString::number(tecleado.toInt()));
    dialogos.answer(vbOK);
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral("Comprobante registrado en el Asiento ")))
        << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filas);
    EXPECT_EQ(Texto("NUMERO"), tecleado);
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

// A date its rule refused stays in its field when the field is left by the
// mouse; Enter on "a Caja" (and then "Cargar") loads nothing and says which
// date, in the rule's words, and nothing technical.
TEST_F(RemesaPorTeclado, ARefusedDateNeverReachesTheBoxLoad) {
    struct Caso {
        const char* campo;
        QString texto;
        QString mensaje;
    };
    const QString hoy = Texto("FechaHasta");
    const Caso casos[] = {
        {"FechaHasta", QString(hoy).replace(2, 1, QChar(0)), QStringLiteral("«Hasta»: La Fecha Ingresada no es válida!!!")},
        {"FechaHasta", QStringLiteral("hoy"), QStringLiteral("«Hasta»: La Fecha Ingresada no es válida!!!")},
        {"FechaDesde", QStringLiteral("01/13/2026"), QStringLiteral("«Saldos Desde»: La Fecha Ingresada no es válida!!!")},
        {"Fecha", QStringLiteral("31/02/2026"), QStringLiteral("«Fecha contable»: La Fecha Ingresada no es válida!!!")},
        {"FechaHasta", QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")),
         QStringLiteral("La fecha de Saldos no puede ser mayor a la fecha del movimiento.")},
    };
    const int filas = form().MSFlexGrid2->Rows();
    bool primera = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        form().Campo(QString::fromLatin1(c.campo))->setText(c.texto);
        dialogos.answer(vbOK);
        if (primera) {
            form().Campo(QStringLiteral("CajaDestino"))->setFocus();
            Tecla(Qt::Key_Return);
        } else {
            static_cast<QPushButton*>(form().CmdCargar)->click();  // the destination's check has switched the form to the lines
        }
        primera = false;
        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("No se cargaron los saldos de la caja. ") + c.mensaje +
                                             QStringLiteral(" Corríjala y presione «Cargar»."));
        EXPECT_EQ(form().MSFlexGrid2->Rows(), filas);
        EXPECT_TRUE(form().MSFlexGrid2->TextMatrix(1, kColCuenta).isEmpty());
        form().Campo(QString::fromLatin1(c.campo))->setText(c.campo == QLatin1String("FechaDesde") ? QString() : hoy);
    }
    static_cast<QPushButton*>(form().CmdCargar)->click();  // with the dates mended, the load reads the box
    EXPECT_FALSE(form().MSFlexGrid2->TextMatrix(1, kColCuenta).isEmpty());
    EXPECT_EQ(dialogos.count(), 5);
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

namespace qz {
namespace {

// The first digit of a date opens the field's search over it: the field is
// not left, so it is not checked half typed.
TEST_F(RemesaPorTeclado, TypingADateOpensItsSearchWithoutCheckingTheField) {
    form().Campo(QStringLiteral("Fecha"))->setFocus();
    Escribe(QStringLiteral("1"));
    EXPECT_TRUE(form().BusquedaCodigo1->isVisible());
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_FALSE(form().HuboError);
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

class DiscoLleno : public FormularioRemesa {
protected:
    test::BrokenLinkVfs discos;  // under every connection the form opens
};

// The disk of the database fills up during the save: the cashier reads why
// in Spanish, with the file, and that nothing was saved; the form keeps the
// transfer, which saves whole once there is room again.
TEST_F(DiscoLleno, ASaveOnAFullDiskIsToldInSpanishAndSavesNothing) {
    const QString numero = Texto("NUMERO");
    CargaCajaDestino();
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    const int filas = Cuenta(QStringLiteral("MV_ASIENTOS"));

    discos.FillDisk();
    dialogos.answer(vbOK);
    Tecla(Qt::Key_F2);
    discos.Heal();

    EXPECT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(
        QStringLiteral("1105 : No hay espacio libre en el disco de la base de datos \"%1\": no se grabó nada.").arg(ruta)))
        << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filas);
    EXPECT_EQ(ImportesGrilla(), moviendo);

    dialogos.answer(vbNo);
    form().UtilKit1_click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(dialogos.allAnswersUsed()) << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
}

}  // namespace
}  // namespace qz
