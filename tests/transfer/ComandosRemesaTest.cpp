// The form's commands on the demo cashier's box: "Cancelar" and "Cerrar",
// a transfer that moves nothing, and the saves that failed quietly or could
// not be made at all.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

#include "controls/actionbar/UtilKit.h"
#include "outside/data/ado/Connection.h"
#include "transfer/FormatoCampos.h"

#include <QKeyEvent>
#include <QLabel>

#include <functional>
#include <optional>

namespace qz {
namespace {

class ComandosRemesa : public FormularioRemesa {
protected:
    // Every line taken off the grid with Delete, down to one blank line.
    void QuitaLasLineas() {
        FlexGrid& grilla = *form().MSFlexGrid2;
        grilla.setFocus();
        for (int vez = grilla.Rows(); vez > 0; --vez) {
            grilla.setRow(1);
            grilla.setCol(kColCuenta);
            Tecla(Qt::Key_Delete);
        }
        ASSERT_EQ(grilla.Rows(), 2);
        ASSERT_EQ(grilla.TextMatrix(1, kColCuenta), QString());
    }

    static QString PuntoDeVenta() {
        return QStringLiteral("@Usuario=CAJERO; @Password=cajero; @Caja=2; @ParametroAdicional=@DESDEPDV|2|%1|%2|;")
            .arg(FechaDmy(QDate::currentDate().addDays(-30)), FechaDmy(QDate::currentDate()));
    }

    int FilasDelNumero(const QString& tabla, const QString& numero) {
        return Cuenta(tabla, QStringLiteral("TC = 'RMCJ' AND SUCURSAL = '0001' AND NUMERO = '%1'").arg(numero));
    }

    // Control rows of a voucher that no entry holds.
    int ControlesSinAsiento() {
        return Cuenta(QStringLiteral("V_MV_CTROL_CPTE c"),
                      QStringLiteral("NOT EXISTS (SELECT 1 FROM MV_ASIENTOS a WHERE a.TC = c.TC AND a.SUCURSAL = "
                                     "c.SUCURSAL AND a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA)"));
    }
};

// F2 pressed again while the save runs (its reads let window events
// through) or pressed twice before the first is handled: one save, one
// witness question, one control row, with its entry; the second key is
// dropped, not kept for later.
class UnaGrabacion : public ComandosRemesa {
protected:
    // The save the keys of `pulsa` start, and what it left.
    void GrabaConSegundaTecla(const std::function<void()>& pulsa) {
        CargaCajaDestino();
        const QString numero = Texto("NUMERO");
        const std::map<QString, qint64> moviendo = ImportesGrilla();
        const int controles = Cuenta(QStringLiteral("V_MV_CTROL_CPTE"));
        const int sinAsiento = ControlesSinAsiento();
        form().MSFlexGrid2->setFocus();
        dialogos.answer(vbNo);  // no witness

        pulsa();

        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.count(), 1);
        EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
        EXPECT_EQ(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
        EXPECT_EQ(Asiento(numero, QStringLiteral("H"), QStringLiteral("   2")), moviendo);
        EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CTROL_CPTE")), controles + 1);
        EXPECT_EQ(ControlesSinAsiento(), sinAsiento);
        EXPECT_FALSE(form().Grabando);
    }
};

TEST_F(UnaGrabacion, ASecondF2FromInsideARead) {
    bool enviada = false;
    GrabaConSegundaTecla([&] {
        const AlEnviarSentencia segundaTecla([&](const QString& texto) {
            // As the save opens its first read of the entries.
            if (enviada || !form().Grabando ||
                !texto.startsWith(QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS"), Qt::CaseInsensitive))
                return;
            enviada = true;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        });
        Tecla(Qt::Key_F2);
    });
    EXPECT_TRUE(enviada);
}

TEST_F(UnaGrabacion, TwoF2Queued) {
    GrabaConSegundaTecla([&] {
        for (int vez = 0; vez < 2; ++vez)
            QCoreApplication::postEvent(form().MSFlexGrid2, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
        QCoreApplication::sendPostedEvents();
    });
}

// An amount typed on a line with no account, the only one of the transfer:
// no entry row to write, so neither the counter's advance nor its control row.
TEST_F(ComandosRemesa, AControlRowIsNeverWrittenWithoutItsEntry) {
    CargaCajaDestino();
    QuitaLasLineas();
    const QString numero = Texto("NUMERO");
    FlexGrid& grilla = *form().MSFlexGrid2;
    grilla.setRow(1);
    grilla.setCol(kColImporte);
    Escribe(QStringLiteral("-100"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    dialogos.answer(vbOK);

    ComandoPorTecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(),
              QStringLiteral("La remesa no tiene ninguna línea con cuenta e importe para grabar: no se grabó nada."));
    EXPECT_EQ(FilasDelNumero(QStringLiteral("V_MV_CTROL_CPTE"), numero), 0);
    EXPECT_EQ(Texto("NUMERO"), numero);
}

// Esc is "Cancelar" while a transfer is typed and "Cerrar" when none is;
// abandoning asks first and clears the form for the next transfer; a run
// launched by a point of sale ends with it.
TEST_F(ComandosRemesa, CancelAbandonsTheTransferAndCloseEndsTheProgram) {
    struct Caso {
        const char* nombre;
        bool lanzado;
        bool cargada;                 // a transfer is being typed
        std::optional<int> respuesta;  // to "¿Realmente desea abandonar...?"
        std::optional<int> salida;
        bool quedaCargada;
    };
    const Caso casos[] = {
        {"nothing typed: Esc closes", false, false, std::nullopt, 0, false},
        {"abandon? no: the transfer stays", false, true, vbNo, std::nullopt, true},
        {"abandon? yes: the form is ready for the next one", false, true, vbYes, std::nullopt, false},
        {"launched: abandoning ends the run", true, true, vbYes, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Inicia(c.lanzado ? PuntoDeVenta() : Ingreso());
        if (HasFatalFailure()) return;
        if (c.cargada && !c.lanzado) CargaCajaDestino();
        const QString numero = Texto("NUMERO");
        const int cuadros = dialogos.count();
        if (c.respuesta) dialogos.answer(*c.respuesta);

        const std::optional<int> salida = ComandoPorTecla(Qt::Key_Escape);

        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.count(), cuadros + (c.respuesta ? 1 : 0));
        if (c.respuesta) {
            EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Realmente desea abandonar la carga de datos?"));
            EXPECT_EQ(dialogos.shown().back().buttons, vbYesNo | vbQuestion | vbDefaultButton2);
        }
        EXPECT_EQ(salida, c.salida);
        if (salida) continue;
        EXPECT_EQ(form().MSFlexGrid2->TextMatrix(1, kColCuenta).isEmpty(), !c.quedaCargada);
        EXPECT_EQ(form().UtilKit1->ItemEnabled(QStringLiteral("GRABAR")), c.quedaCargada);
        EXPECT_EQ(form().UtilKit1->ItemEnabled(QStringLiteral("CERRAR")), !c.quedaCargada);
        EXPECT_EQ(Texto("NUMERO"), numero);  // nothing was saved: the number is still free
        if (!c.quedaCargada) {
            EXPECT_EQ(QApplication::focusWidget(), form().Campo(QStringLiteral("CajaDestino")));
        }
    }
    // The bar's own tag, in any case, closes too.
    Inicia(Ingreso());
    const ThrowOnEndProgram fin;
    EXPECT_THROW(form().UtilKit1_click(QStringLiteral("cerrar")), ProgramEnded);
}

// A transfer that moves nothing is refused with "Totales en 0", unless a
// point of sale launched it: then the voucher is used and the run ends.
TEST_F(ComandosRemesa, ATransferOfNothingIsRefusedUnlessAPointOfSaleSendsIt) {
    struct Caso {
        const char* nombre;
        bool lanzado;
        const char* cuadro;
        int controles;  // control rows of the voucher number
        std::optional<int> salida;
    };
    const Caso casos[] = {
        {"menu", false, "Totales en 0", 0, std::nullopt},
        {"point of sale", true, "¿Desea visualizar un testigo de la Remesa?", 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Inicia(c.lanzado ? PuntoDeVenta() : Ingreso());
        if (HasFatalFailure()) return;
        if (!c.lanzado) CargaCajaDestino();
        QuitaLasLineas();
        const QString numero = Texto("NUMERO");
        dialogos.answer(c.lanzado ? vbNo : vbOK);

        const std::optional<int> salida = ComandoPorTecla(Qt::Key_F2);

        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.lastPrompt(), QString::fromUtf8(c.cuadro));
        EXPECT_EQ(FilasDelNumero(QStringLiteral("MV_ASIENTOS"), numero), 0);
        EXPECT_EQ(FilasDelNumero(QStringLiteral("V_MV_CTROL_CPTE"), numero), c.controles);
        EXPECT_EQ(salida, c.salida);
    }
}

// The letter's check cannot read the voucher book's expiry: the check did
// not complete, and whatever the answer to the error, the save stops.
TEST_F(ComandosRemesa, AFieldCheckLeftByAnErrorDoesNotLetTheSaveThrough) {
    CargaCajaDestino();
    const QString numero = Texto("NUMERO");
    Ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET VenceX = 'pronto' WHERE CODIGO = 'RMCJ'"));
    for (const int respuesta : {int(vbAbort), int(vbIgnore)}) {
        SCOPED_TRACE(respuesta);
        const int cuadros = dialogos.count();
        dialogos.answer(respuesta);

        form().MSFlexGrid2->setFocus();
        Tecla(Qt::Key_F2);

        EXPECT_TRUE(dialogos.allAnswersUsed());
        ASSERT_EQ(dialogos.count(), cuadros + 1) << dialogos.lastPrompt().toStdString();
        EXPECT_EQ(dialogos.shown().back().title, QStringLiteral("Error - CAMPO_VALIDA"));
        EXPECT_TRUE(form().HuboError);
        EXPECT_FALSE(form().Grabando);
        EXPECT_EQ(FilasDelNumero(QStringLiteral("MV_ASIENTOS"), numero), 0);
        EXPECT_EQ(FilasDelNumero(QStringLiteral("V_MV_CTROL_CPTE"), numero), 0);
    }
}

// Amounts whose sum no amount can hold, two of them put in their cells as
// no typed amount can now bring them (the amount rule bounds the total, and
// a total beyond already is no fault of the amount typed): the checks before
// saving refuse the total, saying why, not as an error of the command;
// nothing is saved.
TEST_F(ComandosRemesa, ATotalNoAmountCanHoldIsRefusedBeforeSaving) {
    CargaCajaDestino();
    const QString numero = Texto("NUMERO");
    FlexGrid& grilla = *form().MSFlexGrid2;
    const auto linea = [&](const char* cuenta) {
        for (int fila = 1; fila < grilla.Rows(); ++fila)
            if (grilla.TextMatrix(fila, kColCuenta) == QLatin1String(cuenta)) return fila;
        return 0;
    };
    grilla.setFocus();
    grilla.setRow(linea("11104"));
    grilla.setCol(kColImporte);
    for (const char* cuenta : {"11101", "11103"})
        form().EscribeImporte(&grilla, linea(cuenta), kColImporte, Currency::fromInt(-500000000000000),
                              QStringLiteral("-500000000000000"));
    Escribe(QStringLiteral("-500000000000000"));
    ASSERT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    ASSERT_TRUE(form().txtEdit2->isVisible());
    dialogos.answer(vbOK);

    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.shown().back().title, kTituloAviso);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral(
        "No se grabó la remesa: el total de los importes supera el mayor importe que se puede guardar "
        "(922.337.203.685.477,5807).")))
        << dialogos.lastPrompt().toStdString();
    EXPECT_FALSE(form().Grabando);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(FilasDelNumero(QStringLiteral("MV_ASIENTOS"), numero), 0);
}

// A voucher type an outside issuer numbers: its book keeps no counter, so
// the proposal finds it used up and the cashier types the number given.
// The save has no counter statement to make, and saves.
TEST_F(ComandosRemesa, AVoucherTypeNumberedOutsideTheProgramIsSaved) {
    Ejecuta(QStringLiteral(
        "INSERT INTO V_TA_CPTE (CODIGO,TALONARIO,Descripcion,Sistema,Letras,EXTERNO,Modificanumeracion,"
        "A_SUC_DEFAULT,X_SUC_DEFAULT,X_ULTIMO_NRO,X_NRO_DESDE,X_NRO_HASTA) "
        "VALUES ('RMEX',7,'REMESA EXTERNA','Contable','X',1,1,1,1,0,0,0)"));
    CargaCajaDestino();
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    const std::pair<const char*, const char*> cabecera[] = {
        {"TC", "RMEX"}, {"SUCURSAL", "0001"}, {"NUMERO", "00009123"}, {"LETRA", "X"}};
    dialogos.answer(vbOK);  // the book is used up for the proposal
    for (const auto& [campo, texto] : cabecera) {
        CampoTexto* c = form().Campo(QString::fromLatin1(campo));
        c->setFocus();
        c->setText(QString::fromLatin1(texto));
        Tecla(Qt::Key_Return);
    }
    ASSERT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral("Todos los talonarios del comprobante RMEX")));
    const int controles = Cuenta(QStringLiteral("V_MV_CTROL_CPTE"));

    dialogos.answer(vbNo);  // no witness
    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.count(), 2);
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
    std::map<QString, qint64> recibido;
    auto rs = Consulta(QStringLiteral("SELECT CUENTA, IMPORTE, [DEBE-HABER] FROM MV_ASIENTOS WHERE TC = 'RMEX' AND "
                                      "SUCURSAL = '0001' AND NUMERO = '00009123' AND IdCajas = '   4'"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        const qint64 importe = CCur(rs->Fields(1).Value()).raw() / 100;
        recibido[CStr(rs->Fields(0).Value())] += CStr(rs->Fields(2).Value()) == QLatin1String("D") ? importe : -importe;
    }
    EXPECT_EQ(recibido, moviendo);
    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CTROL_CPTE")), controles);  // the issuer keeps its own numbering
}

// A voucher whose branch no book numbers: the counter routine refuses and
// says why, in one box; the save adds none of its own.
TEST_F(ComandosRemesa, ASaveTheCounterRefusesShowsOneBox) {
    CargaCajaDestino();
    form().Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("0009"));
    const int filas = Cuenta(QStringLiteral("MV_ASIENTOS"));
    dialogos.answer(vbOK);

    form().ActualizarDatos();

    EXPECT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains(QStringLiteral("ningún talonario de la sucursal 0009")))
        << dialogos.lastPrompt().toStdString();
    EXPECT_TRUE(form().HuboError);
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filas);
}

}  // namespace
}  // namespace qz
