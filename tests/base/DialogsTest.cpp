/*
 * Tests the message and input boxes in two ways. While in scope, ScriptedDialogs replaces the
 * dialog adapter: it answers MsgBox and InputBox from answers queued beforehand and records every
 * box shown. It throws UnscriptedDialog when no answer is left, and restores the adapter it
 * replaced when destroyed. The QtDialogs tests show real modal boxes instead. PressWhenShown arms
 * a timer before the blocking call; the timer waits for the box, optionally fills its line edit
 * and inspects it, then presses a key, so the call returns the answer that key chose.
 */
#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/TraduccionesQt.h"

#include "tests/support/AparienciaDelPrograma.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qz {
namespace {

TEST(ScriptedDialogs, AnswersInOrderAndRecordsWhatWasShown) {
    ScriptedDialogs dialogs;
    // Message answers and input answers are taken by kind: the first InputBox gets "42" even
    // though vbRetry was queued before it.
    dialogs.answer(vbNo).answer(vbRetry).answerInput(QStringLiteral("42")).answerInput(std::nullopt);

    EXPECT_EQ(MsgBox("¿Graba?", vbYesNo + vbQuestion, "Aviso al operador..."), vbNo);
    EXPECT_EQ(InputBox("Importe", "Caja", "0"), std::optional<QString>("42"));
    EXPECT_EQ(MsgBox("Error"), vbRetry);
    EXPECT_EQ(InputBox("Otro"), std::nullopt);

    ASSERT_EQ(dialogs.count(), 4);
    const ShownDialog& first = dialogs.shown()[0];
    EXPECT_EQ(first.kind, ShownDialog::Message);
    EXPECT_EQ(first.prompt, "¿Graba?");
    EXPECT_EQ(first.title, "Aviso al operador...");
    EXPECT_EQ(first.buttons, vbYesNo + vbQuestion);
    EXPECT_EQ(dialogs.shown()[1].kind, ShownDialog::Input);
    EXPECT_EQ(dialogs.shown()[1].defaultText, "0");
    EXPECT_EQ(dialogs.lastPrompt(), "Otro");
    // True once every queued answer has been taken.
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST(ScriptedDialogs, AnUnscriptedBoxFailsInsteadOfWaiting) {
    ScriptedDialogs dialogs;
    EXPECT_THROW(MsgBox("¿Sale?", vbYesNo), UnscriptedDialog);
    EXPECT_THROW(InputBox("Clave"), UnscriptedDialog);
    EXPECT_EQ(dialogs.count(), 2);  // still recorded, so the failure says what appeared
}

TEST(ScriptedDialogs, RestoresTheAdapterItReplaced) {
    ScriptedDialogs outer;
    outer.answer(vbOK);
    {
        // The inner script takes over while it lives, so "a" is answered with Cancel and is not
        // counted by outer.
        ScriptedDialogs inner;
        inner.answer(vbCancel);
        EXPECT_EQ(MsgBox("a"), vbCancel);
    }
    EXPECT_EQ(MsgBox("b"), vbOK);
    EXPECT_EQ(outer.count(), 1);
}

// Presses a key on the modal box once it shows, after `looks` has seen it;
// closes it if the key did not.
void PressWhenShown(int key, const QString& typed = {}, std::function<void(QWidget&)> looks = {}) {
    // The timer has no parent; it deletes itself once it finds a box, or after 500 empty ticks of
    // 10 ms, about five seconds.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // Held in a shared_ptr so the count persists between timeouts; values captured by the
    // non-mutable lambda are const.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, key, typed, tries, looks] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++*tries > 500) poll->deleteLater();
            return;
        }
        poll->deleteLater();
        if (!typed.isEmpty())
            if (auto* edit = modal->findChild<QLineEdit*>()) edit->setText(typed);
        if (looks) looks(*modal);
        QTest::keyClick(modal, static_cast<Qt::Key>(key));
        // A second later, a box that still exists counts as not closed: the test fails, and
        // done(-1) ends the box's loop so the run goes on.
        QTimer::singleShot(1000, [modal = QPointer<QWidget>(modal)] {
            if (auto* dialog = qobject_cast<QDialog*>(modal.data())) {
                ADD_FAILURE() << "the key did not close the box";
                dialog->done(-1);
            }
        });
    });
    poll->start();
}

TEST(QtDialogs, MapsButtonsToVbAnswers) {
    struct Case { const char* name; int style; int key; int expected; };
    // Return presses the default button, the first unless vbDefaultButton2 or vbDefaultButton3
    // picks another; Escape gives Cancel where there is one and OK on an OK-only box.
    const Case kCases[] = {
        {"OK only", vbOKOnly, Qt::Key_Return, vbOK},
        {"OK only, Escape", vbOKOnly, Qt::Key_Escape, vbOK},
        {"Yes is the default", vbYesNo + vbQuestion, Qt::Key_Return, vbYes},
        {"second default is No", vbYesNo + vbDefaultButton2, Qt::Key_Return, vbNo},
        {"second of abort-retry-ignore is retry", vbAbortRetryIgnore + vbDefaultButton2, Qt::Key_Return, vbRetry},
        {"third of yes-no-cancel", vbYesNoCancel + vbDefaultButton3, Qt::Key_Return, vbCancel},
        {"Escape cancels", vbOKCancel + vbCritical, Qt::Key_Escape, vbCancel},
        {"retry-cancel", vbRetryCancel, Qt::Key_Return, vbRetry},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Must be armed before MsgBox, which blocks until the box closes.
        PressWhenShown(c.key);
        EXPECT_EQ(MsgBox("Texto", c.style, "Titulo"), c.expected);
    }
}

// Every box the program shows, in its faces and with Qt's buttons in Spanish:
// captions whole, its title among them, colours that read, no English word
// on a button. A short message keeps a box narrow: its title still shows whole.
TEST(QtDialogs, EveryBoxShowsItsCaptionsWholeInSpanish) {
    const test::AparienciaDelPrograma aspecto;
    InstalaTraduccionesQt();
    // Each box must pass test::Defectos with an empty report, and every button caption, stripped
    // of its '&' mnemonic, must match none of the English words.
    const auto revisa = [](QWidget& caja) {
        EXPECT_EQ(test::Defectos(caja), "");
        for (const QPushButton* boton : caja.findChildren<QPushButton*>()) {
            const QString texto = boton->text().remove(u'&');
            for (const char* ingles : {"OK", "Yes", "Cancel", "Abort", "Retry", "Ignore", "Close"})
                EXPECT_NE(texto, QLatin1String(ingles));
        }
    };
    const struct {
        const char* mensaje;
        const char* titulo;
    } kCajas[] = {
        {"Ha ocurrido el Siguiente Error (6) Desbordamiento", "Aviso al operador..."},
        {"Caja inexistente en Tablas", "Aviso al operador..."},
        {"Sí", "Aviso al Operador"},
        {"Ha ocurrido el Siguiente Error (3704) La operación no se permite si el objeto está cerrado.",
         "Recordset - GActualizarDatoScript Aviso al operador!!! - 2 "},
    };
    for (const auto& caja : kCajas) {
        // Every message goes through all six button sets, so each caption is checked on each
        // layout.
        for (const int estilo : {vbOKOnly + vbExclamation, vbOKCancel + vbQuestion, vbAbortRetryIgnore + vbCritical,
                                 vbYesNoCancel + vbQuestion, vbYesNo + vbQuestion, vbRetryCancel + vbInformation}) {
            SCOPED_TRACE(std::string(caja.mensaje) + " " + std::to_string(estilo));
            PressWhenShown(Qt::Key_Return, {}, revisa);
            MsgBox(QString::fromUtf8(caja.mensaje), estilo, QString::fromUtf8(caja.titulo));
        }
    }
    PressWhenShown(Qt::Key_Return, QStringLiteral("1"), revisa);
    InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."), QStringLiteral("Carga de Datos"), QStringLiteral("1"));
    PressWhenShown(Qt::Key_Return, QStringLiteral("1"), revisa);
    InputBox(QStringLiteral("Cantidad"), QStringLiteral("Aviso al operador..."), QStringLiteral("1"));
    // Removes the translations installed above so they do not carry into later tests.
    QuitaTraduccionesQt();
}

TEST(QtDialogs, InputBoxGivesTheTextOrNothing) {
    PressWhenShown(Qt::Key_Return, QStringLiteral("123"));
    EXPECT_EQ(InputBox("Importe", "Caja", "0"), std::optional<QString>("123"));
    // Escape cancels the input box, which InputBox reports as nullopt rather than as an empty
    // string.
    PressWhenShown(Qt::Key_Escape);
    EXPECT_EQ(InputBox("Importe", "Caja", "0"), std::nullopt);
}

}  // namespace
}  // namespace qz
