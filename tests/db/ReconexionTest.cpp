/*
 * Exercises recovery from a lost database connection through a scripted connection, ConexionFalsa,
 * whose reopen tries fail until a chosen try and which can act on the dialog during each try.
 * IntentaReconexion is driven with a real frmReconectar and a pause that returns at once, and is
 * checked for progress, button state, modality and visibility. RecuperacionConexion is driven
 * through Camino with a recording view and scripted message boxes, while RecuperaEnBusqueda and
 * RecuperaEnSentencia are called directly. The int16_t counter passed by reference carries over
 * between calls, so the order of calls within a test decides which questions are asked.
 */
#include "db/Reconexion.h"
#include "db/frmReconectar.h"

#include "tests/support/AparienciaDelPrograma.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Program.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace qz {
namespace {

// A connection that fails until told to heal; each try may act on the
// reconnect dialog, as a user would while it tries.
class ConexionFalsa : public ConexionRecuperable {
public:
    // Counts the try, lets the test act first (clicking or inspecting the dialog mid-try), then
    // opens only from try sanaDesdeIntento on; with 13, tries 1 to 12 return false and try 13
    // returns true.
    bool ReintentaConectar() override {
        ++intentos;
        if (alIntentar) alIntentar(intentos);
        abierta = sanaDesdeIntento > 0 && intentos >= sanaDesdeIntento;
        return abierta;
    }
    bool OpenFlag() const override { return abierta; }
    std::optional<QString> ArchivoCambiado() const override { return archivo; }
    QString RelatoDelCambio() const override { return relato; }
    // A reason is reported only while closed, so a healed connection gives an empty one.
    QString MotivoUltimoIntento() const override { return abierta ? QString() : motivo; }

    int intentos = 0;
    std::optional<QString> archivo;  // the file a save was refused into
    QString relato;                  // what happened to it
    QString motivo;                  // why a reopen fails
    int sanaDesdeIntento = 0;  // 0: never heals
    bool abierta = false;
    // Called with the try number before the outcome is set, so it sees the dialog during the try
    // in progress.
    std::function<void(int)> alIntentar;
};

// Server and database names that the expected question texts quote.
const NombresConexion kPrincipal{"SRV01", "EMPRESA"};
// Returns at once, so a whole batch of tries runs without waiting.
const PausaConEventos kSinPausa = [](int) {};

// Snapshots, per try, the progress bar value and whether Reintentar is enabled, so a test can
// compare the whole sequence afterwards.
struct ObservaDialogo {
    frmReconectar* dialogo = nullptr;
    std::vector<int> progreso;
    std::vector<bool> reintentarHabilitado;
    void anota() {
        progreso.push_back(dialogo->prgIntentos->value());
        reintentarHabilitado.push_back(dialogo->CmdReintentar->isEnabled());
    }
};

TEST(IntentaReconexion, ProgressAndRetryButtonOverABatch) {
    frmReconectar dialogo;
    ConexionFalsa conexion;
    ObservaDialogo obs{&dialogo, {}, {}};
    // Heals at 13: ten tries fill the first batch, the press at try 10 starts a second, and its
    // third try succeeds.
    conexion.sanaDesdeIntento = 13;
    conexion.alIntentar = [&](int intento) {
        obs.anota();
        EXPECT_TRUE(dialogo.isVisible());
        // The snapshot is taken before the click, so try 10 records Reintentar as enabled.
        if (intento == 10) QTest::mouseClick(dialogo.CmdReintentar, Qt::LeftButton);
    };
    EXPECT_TRUE(IntentaReconexion(conexion, dialogo, 10, "AbrirRecordset", kSinPausa));
    // Progress is the try's share of the batch of 10, in percent; after the press the count
    // restarts, so tries 11 to 13 read 10, 20 and 30.
    EXPECT_EQ(obs.progreso, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20, 30}));
    std::vector<bool> habilitado(13, false);
    // Reintentar is enabled only on the last try of a batch, index 9 here, and is off again once
    // the new batch begins.
    habilitado[9] = true;
    EXPECT_EQ(obs.reintentarHabilitado, habilitado);
    EXPECT_EQ(dialogo.lblMensaje->text(), "Intentando reconectar con el servidor...\r\nAbrirRecordset");
    // Success hides the dialog but leaves its message and title in place.
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.windowTitle(), QString("Intentando reconectar con el servidor") + QChar(0x2026));
}

// In the program's faces, with either routine's name under the first line:
// while it tries, and at the last try of a batch, when "Reintentar" can be pressed.
TEST(IntentaReconexion, ShowsEveryCaptionWholeAndReadable) {
    const test::AparienciaDelPrograma aspecto;
    for (const char* rutina : {"AbrirRecordset", "AsegurarConexion"}) {
        SCOPED_TRACE(rutina);
        frmReconectar dialogo;
        ConexionFalsa conexion;
        conexion.sanaDesdeIntento = 10;
        std::vector<std::string> defectos;
        conexion.alIntentar = [&](int intento) {
            // Samples try 1 and try 10, the last of the batch, where Reintentar turns on; both
            // must report no defect as an empty string.
            if (intento == 1 || intento == 10) defectos.push_back(test::Defectos(dialogo));
        };
        EXPECT_TRUE(IntentaReconexion(conexion, dialogo, 10, rutina, kSinPausa));
        EXPECT_EQ(defectos, (std::vector<std::string>{"", ""}));
    }
}

TEST(IntentaReconexion, RetryButtonStartsANewBatchAtOnce) {
    frmReconectar dialogo;
    ConexionFalsa conexion;
    ObservaDialogo obs{&dialogo, {}, {}};
    // Heals at 5 with batches of 4: tries 1 to 3 read 25, 50 and 75, the press at try 3 starts a
    // new batch, and tries 4 and 5 read 10 and 20.
    conexion.sanaDesdeIntento = 5;
    conexion.alIntentar = [&](int intento) {
        obs.anota();
        if (intento == 3) {
            dialogo.CmdReintentar->setEnabled(true);  // as on a last try
            QTest::mouseClick(dialogo.CmdReintentar, Qt::LeftButton);
        }
    };
    EXPECT_TRUE(IntentaReconexion(conexion, dialogo, 4, "AsegurarConexion", kSinPausa));
    EXPECT_EQ(obs.progreso, (std::vector<int>{25, 50, 75, 10, 20}));
    // The flag set by the press is back to false once the call returns.
    EXPECT_FALSE(dialogo.Reintentar);
}

TEST(IntentaReconexion, CloseSystemFinishesTheTryAndGivesUp) {
    frmReconectar dialogo;
    ConexionFalsa conexion;
    conexion.alIntentar = [&](int intento) {
        // The connection never heals; pressing Cerrar Sistema during try 4 lets that try end and
        // no fifth one begins.
        if (intento == 4) QTest::mouseClick(dialogo.cmdCancelar, Qt::LeftButton);
    };
    EXPECT_FALSE(IntentaReconexion(conexion, dialogo, 10, "AbrirRecordset", kSinPausa));
    EXPECT_EQ(conexion.intentos, 4);
    // Cancelar stays set after the call returns, and the dialog is hidden.
    EXPECT_TRUE(dialogo.Cancelar);
    EXPECT_FALSE(dialogo.isVisible());
}

TEST(IntentaReconexion, DialogStartsWithRetryDisabled) {
    frmReconectar dialogo;
    EXPECT_FALSE(dialogo.CmdReintentar->isEnabled());
    EXPECT_EQ(dialogo.CmdReintentar->text(), "Reintentar");
    EXPECT_EQ(dialogo.cmdCancelar->text(), "Cerrar Sistema");
    EXPECT_EQ(dialogo.prgIntentos->value(), 0);
    EXPECT_EQ(dialogo.prgIntentos->maximum(), 100);
    EXPECT_FALSE(dialogo.prgIntentos->isTextVisible());
    EXPECT_EQ(dialogo.lblMensaje->font().family(), "Segoe UI");
    EXPECT_DOUBLE_EQ(dialogo.lblMensaje->font().pointSizeF(), 9.75);
}

TEST(IntentaReconexion, ButtonsTakeInputOverAModalWindow) {
    QDialog otro;
    otro.setWindowModality(Qt::ApplicationModal);
    otro.show();  // as a lookup dialog that met the lost connection
    frmReconectar dialogo;
    ConexionFalsa conexion;
    QWidget* recibeEntrada = nullptr;
    conexion.alIntentar = [&](int) {
        // Read during a try: the reconnect dialog must be the active modal widget, above the modal
        // dialog already shown, for its buttons to get the clicks.
        recibeEntrada = QApplication::activeModalWidget();
        QTest::mouseClick(dialogo.cmdCancelar, Qt::LeftButton);
    };
    EXPECT_FALSE(IntentaReconexion(conexion, dialogo, 10, "AbrirRecordset", kSinPausa));
    EXPECT_EQ(recibeEntrada, &dialogo);
    // Once it closes, modality returns to the dialog that was open before.
    EXPECT_EQ(QApplication::activeModalWidget(), &otro);
}

TEST(IntentaReconexion, EscapeDoesNotHideTheDialog) {
    frmReconectar dialogo;
    ConexionFalsa conexion;
    conexion.sanaDesdeIntento = 2;
    bool visible = false;
    conexion.alIntentar = [&](int intento) {
        if (intento != 1) return;
        // Pressed during the first try; the dialog must stay visible and must not count it as
        // Cerrar Sistema, and try 2 then heals.
        QTest::keyClick(&dialogo, Qt::Key_Escape);
        visible = dialogo.isVisible();
    };
    EXPECT_TRUE(IntentaReconexion(conexion, dialogo, 10, "AbrirRecordset", kSinPausa));
    EXPECT_TRUE(visible);
    EXPECT_FALSE(dialogo.Cancelar);
}

// A view that presses "Cerrar Sistema" or lets the connection heal.
struct RastroVista {
    std::vector<QString> mensajes;
    bool cerrada = false;
};

class VistaFalsa : public VistaReconexion {
public:
    VistaFalsa(RastroVista& r, bool cancela) : rastro(r), cancelaAlIniciar(cancela) {}
    // Records the message each time a view starts and sets the cancel request then if so
    // configured, so the caller sees Cerrar Sistema before any try.
    void Inicia(const QString& m) override { rastro.mensajes.push_back(m); cancelar = cancelaAlIniciar; }
    void FijaProgreso(int) override {}
    void HabilitaReintentar(bool) override {}
    bool PidioCancelar() const override { return cancelar; }
    // Never asks for a new batch.
    bool PidioReintentar() const override { return false; }
    void Cierra() override { rastro.cerrada = true; }
    RastroVista& rastro;
    bool cancelaAlIniciar = false;
    bool cancelar = false;
};

// Wires a RecuperacionConexion to the fake connection, the preguntando flag and a view factory
// that counts views; recuperacion is declared last so the members it refers to are built before
// it.
struct Camino {
    ConexionFalsa conexion;
    RastroVista rastro;
    int vistasCreadas = 0;
    bool cancelaDialogo = false;
    // True while the recovery has a question open; the tests check it is cleared afterwards.
    bool preguntando = false;
    RecuperacionConexion recuperacion{conexion, preguntando,
                                      [this] {
                                          ++vistasCreadas;
                                          return std::make_unique<VistaFalsa>(rastro, cancelaDialogo);
                                      },
                                      kSinPausa};
};

const QString kPreguntaB = QString::fromUtf8(
    "SE PERDIÓ LA CONEXION CON EL SERVIDOR. (SRV01) \r\n\r\n¿Querés que intentemos reconectar (Sí) "
    "\r\no cerrar la aplicación (No)?");

TEST(RecuperacionConexion, ServerBackAtOnceRetriesQuietly) {
    Camino c;
    // Heals on the first try, so the quiet try succeeds: no question, no view, counter untouched.
    c.conexion.sanaDesdeIntento = 1;
    ScriptedDialogs dialogos;
    int16_t contadorRecordset = 0;
    EXPECT_EQ(c.recuperacion.EvaluaPerdidaConexion(3709, contadorRecordset,
                                                   "AbrirRecordset", kPrincipal),
              kConexionRecuperada);
    EXPECT_EQ(contadorRecordset, 0);
    EXPECT_EQ(c.conexion.intentos, 1);
    EXPECT_EQ(dialogos.count(), 0);
}

TEST(RecuperacionConexion, OtherErrorsAreNotALostConnection) {
    Camino c;
    int16_t contador = 0;
    // None of these numbers counts as a lost connection: each returns kNoEsPerdida without any
    // reopen try.
    for (int32_t numero : {0, 11, 3705, -2147217900})
        EXPECT_EQ(c.recuperacion.EvaluaPerdidaConexion(numero, contador, "X", kPrincipal), kNoEsPerdida);
    EXPECT_EQ(c.conexion.intentos, 0);
}

TEST(RecuperacionConexion, ServerAwayAsksOnceAndNoGivesUp) {
    Camino c;
    ScriptedDialogs dialogos;
    dialogos.answer(vbNo);
    int16_t contador = 0;
    // Never heals: one quiet try fails, the counter rises to 1, and a single question answered No
    // gives up without opening the dialog.
    EXPECT_EQ(c.recuperacion.EvaluaPerdidaConexion(-2147467259, contador, "AsegurarConexion", kPrincipal),
              kAbandonar);
    EXPECT_EQ(c.conexion.intentos, 1);
    EXPECT_EQ(contador, 1);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.shown()[0].prompt, kPreguntaB);
    EXPECT_EQ(dialogos.shown()[0].title, QString::fromUtf8("Conexión a la base de datos"));
    EXPECT_EQ(dialogos.shown()[0].buttons, 20);
    EXPECT_EQ(c.vistasCreadas, 0);
    EXPECT_FALSE(c.preguntando);
}

TEST(RecuperacionConexion, YesOpensTheDialogUntilTheServerIsBack) {
    Camino c;
    c.conexion.sanaDesdeIntento = 5;
    ScriptedDialogs dialogos;
    dialogos.answer(vbYes);
    int16_t contador = 0;
    EXPECT_EQ(c.recuperacion.EvaluaPerdidaConexion(3704, contador, "AbrirRecordset", kPrincipal),
              kConexionRecuperada);
    // After the recovery the counter is 0, as after a quiet success, and the view has been closed.
    EXPECT_EQ(contador, 0);
    ASSERT_EQ(c.vistasCreadas, 1);
    EXPECT_EQ(c.rastro.mensajes.front(), "Intentando reconectar con el servidor...\r\nAbrirRecordset");
    EXPECT_TRUE(c.rastro.cerrada);
}

TEST(RecuperacionConexion, CloseSystemGivesUpAndTheCounterStops) {
    Camino c;
    // The view asks to cancel as soon as it starts, so the dialog makes no try of its own.
    c.cancelaDialogo = true;
    ScriptedDialogs dialogos;
    dialogos.answer(vbYes).answer(vbNo);
    int16_t contador = 0;
    // Call 1: quiet try 1 fails, Yes opens the view, which cancels at once; counter 1.
    EXPECT_EQ(c.recuperacion.EvaluaPerdidaConexion(3709, contador, "AbrirRecordset", kPrincipal), kAbandonar);
    EXPECT_EQ(contador, 1);
    // A second error still gets one quiet try; a third goes straight to the question.
    EXPECT_EQ(c.recuperacion.EvaluaPerdidaConexion(3709, contador, "AbrirRecordset", kPrincipal), kAbandonar);
    // Call 2 spends the second answer, No, after its quiet try 2 fails.
    EXPECT_EQ(c.conexion.intentos, 2);
    EXPECT_EQ(contador, 2);
    dialogos.answer(vbNo);
    EXPECT_EQ(c.recuperacion.EvaluaPerdidaConexion(3709, contador, "AbrirRecordset", kPrincipal), kAbandonar);
    // Call 3, with the counter at 2, asks straight away and makes no try.
    EXPECT_EQ(c.conexion.intentos, 2);
}

TEST(RecuperacionConexion, SecondLossWhileAskingIsAnOrdinaryError) {
    // Answering the box lets window events run; a handler meeting the same
    // lost connection then must not open a second question.
    struct Anidado : DialogAdapter {
        RecuperacionConexion* rec = nullptr;
        DecisionPerdida anidada = kAbandonar;
        int cajas = 0;
        // Runs a nested evaluation while the outer question is showing, as an event handler would,
        // with a counter of 2 so that it would otherwise ask at once; it keeps what it got and
        // answers No.
        int msgBox(const QString&, int, const QString&) override {
            ++cajas;
            int16_t otro = 2;
            anidada = rec->EvaluaPerdidaConexion(3709, otro, "AbrirRecordset", kPrincipal);
            return vbNo;
        }
        std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    } adaptador;
    Camino c;
    adaptador.rec = &c.recuperacion;
    // Routes the outer question through this adapter; the previous adapter is put back after the
    // call.
    DialogAdapter* previo = setDialogAdapter(&adaptador);
    int16_t contador = 2;
    // The counter at 2 skips the quiet try, so the outer call goes straight to its one box.
    EXPECT_EQ(c.recuperacion.EvaluaPerdidaConexion(3709, contador, "AsegurarConexion", kPrincipal), kAbandonar);
    setDialogAdapter(previo);
    EXPECT_EQ(adaptador.cajas, 1);
    // The nested call, made while preguntando was set, is answered as no loss at all.
    EXPECT_EQ(adaptador.anidada, kNoEsPerdida);
}

const QString kPreguntaA =
    "\r\n\r\n\r\nSe perdio la conexion con la base de datos EMPRESA\r\n Servidor SRV01\r\n\r\n"
    "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n";

TEST(RecuperaEnBusqueda, TwoQuietTriesThenAskUntilNo) {
    ConexionFalsa conexion;
    ScriptedDialogs dialogos;
    dialogos.answer(vbYes).answer(vbNo);
    // With fin in scope, ending the program surfaces as ProgramEnded for EXPECT_THROW.
    ThrowOnEndProgram fin;
    int16_t contador = 0;
    EXPECT_THROW(RecuperaEnBusqueda(conexion, contador, kPrincipal), ProgramEnded);
    // Two quiet tries, one more after Yes, then No ends the program: three tries and two
    // questions.
    EXPECT_EQ(conexion.intentos, 3);
    ASSERT_EQ(dialogos.count(), 2);
    EXPECT_EQ(dialogos.shown()[0].prompt, kPreguntaA);
    EXPECT_EQ(dialogos.shown()[0].title, "AVISO AL OPERADOR");
    EXPECT_EQ(dialogos.shown()[0].buttons, 20);
}

TEST(RecuperaEnBusqueda, ThirdHealedLossIsNotRetried) {
    ConexionFalsa conexion;
    conexion.sanaDesdeIntento = 1;
    ScriptedDialogs dialogos;
    int16_t contador = 0;
    // Each loss heals at once; the counter allows two retries of the statement, and the third loss
    // comes back as ErrorPropio with no question.
    EXPECT_EQ(RecuperaEnBusqueda(conexion, contador, kPrincipal), SalidaPerdida::ReintentarSentencia);
    EXPECT_EQ(RecuperaEnBusqueda(conexion, contador, kPrincipal), SalidaPerdida::ReintentarSentencia);
    EXPECT_EQ(RecuperaEnBusqueda(conexion, contador, kPrincipal), SalidaPerdida::ErrorPropio);
    EXPECT_EQ(dialogos.count(), 0);
}

TEST(RecuperaEnSentencia, FourQuietTriesThenAskAtEveryFailure) {
    ConexionFalsa conexion;
    conexion.sanaDesdeIntento = 6;
    ScriptedDialogs dialogos;
    dialogos.answer(vbYes).answer(vbYes);
    int16_t contador = 0;
    // Heals at 6: tries 1 to 4 fail quietly, then each failure asks; Yes after try 4 brings try 5,
    // and Yes after try 5 brings try 6, which heals.
    EXPECT_EQ(RecuperaEnSentencia(conexion, contador, kPrincipal), SalidaPerdida::ReintentarSentencia);
    EXPECT_EQ(conexion.intentos, 6);
    EXPECT_EQ(dialogos.count(), 2);  // after the failed tries 4 and 5
    EXPECT_TRUE(dialogos.allAnswersUsed());
}

TEST(RecuperaEnSentencia, NoEndsTheProgram) {
    ConexionFalsa conexion;
    ScriptedDialogs dialogos;
    dialogos.answer(vbNo);
    ThrowOnEndProgram fin;
    int16_t contador = 0;
    EXPECT_THROW(RecuperaEnSentencia(conexion, contador, kPrincipal), ProgramEnded);
    // Four quiet tries, then No ends the program before any fifth.
    EXPECT_EQ(conexion.intentos, 4);
}

TEST(RecuperaEnSentencia, ThirdHealedLossEndsSilently) {
    ConexionFalsa conexion;
    conexion.sanaDesdeIntento = 1;
    int16_t contador = 0;
    EXPECT_EQ(RecuperaEnSentencia(conexion, contador, kPrincipal), SalidaPerdida::ReintentarSentencia);
    EXPECT_EQ(RecuperaEnSentencia(conexion, contador, kPrincipal), SalidaPerdida::ReintentarSentencia);
    // The same limit holds on the statement road: the third healed loss comes back as ErrorPropio.
    EXPECT_EQ(RecuperaEnSentencia(conexion, contador, kPrincipal), SalidaPerdida::ErrorPropio);
}

// The user agreed to the file now at the path, and it does not open (a log
// beside it is another file's): the retry question says why, on every road
// (the lookups', the statement runner's and the recordset opener's), for
// retrying changes nothing until that is mended. The first question tells
// what happened to the file.
TEST(RecuperaEnSentencia, TheFileNowAtThePathThatDoesNotOpenIsToldWhy) {
    enum class Via { Busqueda, Sentencia, Recordset };
    for (const Via via : {Via::Busqueda, Via::Sentencia, Via::Recordset}) {
        // The same scenario runs once per road; the trace shows which as 0, 1 or 2.
        SCOPED_TRACE(static_cast<int>(via));
        Camino c;
        ConexionFalsa& conexion = c.conexion;
        // Setting archivo makes the first question be about the changed file, not the plain
        // lost-connection text.
        conexion.archivo = QStringLiteral("/datos/EMPRESA.db");
        conexion.relato = QStringLiteral("El archivo de la base de datos \"/datos/EMPRESA.db\" fue recortado (tiene 4096 "
                                         "bytes y la base de datos ocupaba 8192) mientras el programa lo tenía abierto: "
                                         "no se grabó nada.");
        // Each reopen fails with this reason, which the second question carries.
        conexion.motivo = QStringLiteral("La base de datos \"/datos/EMPRESA.db\" no se abrió: el registro de cambios no "
                                         "corresponde a este archivo.");
        ScriptedDialogs dialogos;
        // Yes accepts the file now at the path, the reopen fails, and No at the retry question
        // ends the program or gives up.
        dialogos.answer(vbYes).answer(vbNo);
        ThrowOnEndProgram fin;
        int16_t contador = 0;
        switch (via) {
        case Via::Busqueda: EXPECT_THROW(RecuperaEnBusqueda(conexion, contador, kPrincipal), ProgramEnded); break;
        case Via::Sentencia: EXPECT_THROW(RecuperaEnSentencia(conexion, contador, kPrincipal), ProgramEnded); break;
        case Via::Recordset:
            EXPECT_EQ(c.recuperacion.EvaluaPerdidaConexion(-2147467259, contador, "AbrirRecordset", kPrincipal),
                      kAbandonar);
            // On the recordset road, with a changed file, the reconnect dialog is never opened.
            EXPECT_EQ(c.vistasCreadas, 0);
            break;
        }
        ASSERT_EQ(dialogos.count(), 2);
        EXPECT_TRUE(dialogos.shown()[0].prompt.startsWith(
            conexion.relato + "\r\n\r\n¿Querés que el programa siga con el archivo que esté ahora en \"/datos/EMPRESA.db\""))
            << dialogos.shown()[0].prompt.toStdString();
        // The reason sits between the server line and the choices, which kPreguntaA lacks.
        EXPECT_EQ(dialogos.shown()[1].prompt,
                  "\r\n\r\n\r\nSe perdio la conexion con la base de datos EMPRESA\r\n Servidor SRV01\r\n\r\n" +
                      conexion.motivo + "\r\n\r\nElija SI para reintentar conectarse\r\nElija NO para cerrar la "
                                        "aplicacion\r\n\r\n\r\n");
    }
}

} // namespace
} // namespace qz
