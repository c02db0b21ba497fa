/*
 * Exercises FrmDatosTarjeta, which collects card data for an account: card number, coupon,
 * instalments, authorization and free notes. Boxes are looked up by field name through Caja, which
 * matches "cuponnro" as well. FrmDatosTarjeta::TextoDe reads the text of both line and note boxes.
 * The fixture fills the account before showing the dialog and activates it, since the dialog
 * reacts to focus. A card reader is imitated by typing the whole track into the SOCIO box and
 * pressing Enter. On Aceptar the public fields receive trimmed box texts; on Cancelar both fields
 * and boxes are emptied.
 */
#include "entries/FrmDatosTarjeta.h"

#include "tests/support/AparienciaDelPrograma.h"
#include "tests/support/Plazos.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Everything after the second "&" must never reach any box.
const QString kSwipe = QStringLiteral("%B4509950000001234&PEREZ/JUAN&2812101000000000000000123000000?");

class CardDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The account is set before the first show, so the label can display it.
        f.pCodigoCta = QStringLiteral("11401");
        f.pDescripcionCta = QStringLiteral("TARJETAS DE CREDITO A COBRAR");
        muestra();
    }

    // Focus events, which the dialog acts on, only reach an active window.
    void muestra() {
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f, test::kPlazoMs));
    }

    // The cast assumes the named box is a line edit. OBSERVACIONES is a plain text edit and has
    // its own accessor.
    QLineEdit* linea(const char* campo) const { return static_cast<QLineEdit*>(f.Caja(QLatin1String(campo))); }
    QPlainTextEdit* notas() const { return static_cast<QPlainTextEdit*>(f.Caja(QStringLiteral("OBSERVACIONES"))); }

    // What a card reader does: the track typed into the card box, then Enter.
    void pasaTarjeta(const QString& pista) {
        linea("SOCIO")->setFocus();
        QTest::keyClicks(linea("SOCIO"), pista);
        QTest::keyClick(linea("SOCIO"), Qt::Key_Return);
    }

    void completa(const char* cupon, const char* cuotas, const char* autorizacion) {
        QTest::keyClicks(linea("CUPONNRO"), QLatin1String(cupon));
        QTest::keyClicks(linea("CUOTAS"), QLatin1String(cuotas));
        QTest::keyClicks(linea("AUTORIZACION"), QLatin1String(autorizacion));
    }

    // Declared before f, so it is built before the dialog and destroyed after it.
    ScriptedDialogs dialogos;
    FrmDatosTarjeta f;
};

// In the program's faces, as a caller shows it for a card account, after a
// swipe filled the card and the holder and the rest was typed.
TEST(CardDialogLoad, ShowsEveryCaptionWholeAndReadable) {
    const test::AparienciaDelPrograma aspecto;
    FrmDatosTarjeta f;
    f.pCodigoCta = QStringLiteral("11104");
    f.pDescripcionCta = QStringLiteral("Cupones de tarjetas a cobrar");
    f.SocioNro = QStringLiteral("4509950000001234");
    f.Observaciones = QStringLiteral("PEREZ/JUAN");
    f.CuponNro = QStringLiteral("00012345");
    f.Cuotas = QStringLiteral("12");
    f.Autorizacion = QStringLiteral("A1B2C3");
    f.show();
    ASSERT_EQ(f.lblTarjeta->text(), QStringLiteral("11104 - Cupones de tarjetas a cobrar"));
    EXPECT_EQ(test::Defectos(f), "");
}

TEST(CardDialogLoad, ShowsTheAccountAndTheKnownValues) {
    FrmDatosTarjeta f;
    f.pCodigoCta = QStringLiteral("11401");
    f.pDescripcionCta = QStringLiteral("TARJETAS");
    // Preset before show, so showing loads each value into its box.
    f.SocioNro = QStringLiteral("6042010000000000019123");  // longer than the box's designed 20
    f.CuponNro = QStringLiteral("0045");
    f.Observaciones = QStringLiteral("GOMEZ/ANA");
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Datos Tarjeta de Crédito"));
    EXPECT_EQ(f.lblTarjeta->text(), QStringLiteral("11401 - TARJETAS"));
    // The card box keeps the over-long number in full.
    EXPECT_EQ(FrmDatosTarjeta::TextoDe(f.Caja(QStringLiteral("SOCIO"))), f.SocioNro);
    EXPECT_EQ(FrmDatosTarjeta::TextoDe(f.Caja(QStringLiteral("cuponnro"))), QStringLiteral("0045"));
    EXPECT_EQ(FrmDatosTarjeta::TextoDe(f.Caja(QStringLiteral("OBSERVACIONES"))), QStringLiteral("GOMEZ/ANA"));
    EXPECT_EQ(f.size(), QSize(416, 172));
    // The "&" marks each button's Alt mnemonic.
    EXPECT_EQ(f.CmdAceptar->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(f.CmdCancelar->text(), QStringLiteral("[ESC] &Cancelar"));
}

TEST_F(CardDialog, ASwipeFillsTheCardAndTheHolderAndGoesToTheCoupon) {
    // The upper- and lower-case marks must give the same reading.
    for (const QString& pista : {kSwipe, QStringLiteral("%b4509950000001234&PEREZ/JUAN&2812101?")}) {
        SCOPED_TRACE(pista.toStdString());
        linea("SOCIO")->clear();
        notas()->clear();
        pasaTarjeta(pista);
        EXPECT_EQ(linea("SOCIO")->text(), QStringLiteral("4509950000001234"));
        EXPECT_EQ(notas()->toPlainText(), QStringLiteral("PEREZ/JUAN"));
        EXPECT_EQ(f.focusWidget(), linea("CUPONNRO"));
    }
    // The rest of the track (expiry and the card's own data) stays nowhere.
    for (QWidget* caja : f.TxtFields) EXPECT_FALSE(FrmDatosTarjeta::TextoDe(caja).contains(QStringLiteral("2812101")));
    // Undo is not available either, so the raw track cannot be brought back into the box.
    EXPECT_FALSE(linea("SOCIO")->isUndoAvailable());
}

TEST_F(CardDialog, AMisreadSwipeChangesNothingAndStaysInTheCardBox) {
    notas()->setPlainText(QStringLiteral("nota previa"));
    // Each track lacks a required part. The box keeps exactly what was typed, and the notes keep
    // their earlier text.
    for (const char* pista : {"%B4&PEREZ&28", "%B4509950000001234", "%B4509950000001234&PEREZ/JUAN", "%B&&&"}) {
        SCOPED_TRACE(pista);
        linea("SOCIO")->clear();
        pasaTarjeta(QLatin1String(pista));
        EXPECT_EQ(linea("SOCIO")->text(), QLatin1String(pista));
        EXPECT_EQ(notas()->toPlainText(), QStringLiteral("nota previa"));
        EXPECT_EQ(f.focusWidget(), linea("SOCIO"));
        // Selected, so that swiping again replaces it.
        EXPECT_EQ(linea("SOCIO")->selectedText(), QLatin1String(pista));
    }
}

TEST_F(CardDialog, ATypedNumberIsCutToTenOnlyWhenLonger) {
    struct Case { const char* name; const char* typed; const char* box; };
    // Ten characters or fewer, blanks and dash included, are left alone. Longer text is cleaned
    // and cut. Either way Enter moves to the notes, not to the coupon as after a swipe.
    const Case cases[] = {
        {"ten or fewer stay as typed", " 12-34 ", " 12-34 "},
        {"longer ones are cleaned and cut", "4509 9500 0000 1234", "4509950000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        linea("SOCIO")->clear();
        pasaTarjeta(QLatin1String(c.typed));
        EXPECT_EQ(linea("SOCIO")->text(), QLatin1String(c.box));
        EXPECT_EQ(f.focusWidget(), notas());
    }
}

TEST_F(CardDialog, EnterWalksTheBoxesButNotOutOfTheNotes) {
    notas()->setFocus();
    QTest::keyClicks(notas(), QStringLiteral("primera"));
    // In the notes, Enter starts a new line instead of moving on.
    QTest::keyClick(notas(), Qt::Key_Return);
    QTest::keyClicks(notas(), QStringLiteral("segunda"));
    EXPECT_EQ(f.focusWidget(), notas());
    EXPECT_EQ(notas()->toPlainText(), QStringLiteral("primera\nsegunda"));
    const std::pair<const char*, const char*> cadena[] = {{"CUPONNRO", "CUOTAS"}, {"CUOTAS", "AUTORIZACION"}};
    for (const auto& [desde, hasta] : cadena) {
        SCOPED_TRACE(desde);
        linea(desde)->setFocus();
        QTest::keyClick(linea(desde), Qt::Key_Return);
        // In the coupon and instalment boxes Enter moves to the next box and never closes the
        // dialog.
        EXPECT_EQ(f.focusWidget(), linea(hasta));
    }
    EXPECT_TRUE(f.isVisible());
}

TEST_F(CardDialog, TheNotesKeepAtMost254Characters) {
    notas()->setFocus();
    QTest::keyClicks(notas(), QString(260, u'x'));
    // Of 260 typed characters only 254 are kept.
    EXPECT_EQ(notas()->toPlainText().size(), 254);
}

TEST_F(CardDialog, AceptarWithEverythingReturnsTheTrimmedValues) {
    pasaTarjeta(kSwipe);
    // The padded coupon shows that values are trimmed on acceptance.
    completa(" 0045 ", "3", "A1B2C3");
    f.CmdAceptar->click();
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.SocioNro, QStringLiteral("4509950000001234"));
    EXPECT_EQ(f.CuponNro, QStringLiteral("0045"));
    EXPECT_EQ(f.Cuotas, QStringLiteral("3"));
    EXPECT_EQ(f.Autorizacion, QStringLiteral("A1B2C3"));
    // The holder read from the swipe comes back in Observaciones.
    EXPECT_EQ(f.Observaciones, QStringLiteral("PEREZ/JUAN"));
}

TEST_F(CardDialog, AceptarWithAnEmptyCouponAsksAndYesKeepsTheDialogOpen) {
    pasaTarjeta(kSwipe);
    completa("", "3", "A1B2C3");
    dialogos.answer(vbYes);
    // A button's mnemonic presses it the way a click is animated, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // The mnemonic's press arrives later, so the test waits until the question has been shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogos.count() == 1; }, test::kPlazoMs));
    const ShownDialog& pregunta = dialogos.shown()[0];
    EXPECT_EQ(pregunta.title, QStringLiteral("Confirmación"));
    EXPECT_EQ(pregunta.buttons, vbQuestion | vbYesNo);
    EXPECT_TRUE(pregunta.prompt.startsWith(QStringLiteral("Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas")));
    EXPECT_TRUE(pregunta.prompt.endsWith(QStringLiteral("¿Desea completarlos ahora?")));
    // The question names the fields to complete and never quotes the card number.
    EXPECT_FALSE(pregunta.prompt.contains(QStringLiteral("4509")));
    EXPECT_TRUE(f.isVisible());
    // Yes means "complete them now": the dialog stays open with the focus in the empty coupon.
    EXPECT_EQ(f.focusWidget(), linea("CUPONNRO"));
}

TEST_F(CardDialog, AceptarWithAnEmptyCouponAndNoReturnsWhatThereIs) {
    pasaTarjeta(kSwipe);
    completa("", "3", "A1B2C3");
    dialogos.answer(vbNo);
    f.CmdAceptar->click();
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_FALSE(f.isVisible());
    // No accepts the data as it is, and the empty coupon comes back as a null QString.
    EXPECT_EQ(f.CuponNro, QString());
    EXPECT_EQ(f.SocioNro, QStringLiteral("4509950000001234"));
    EXPECT_EQ(f.Cuotas, QStringLiteral("3"));
}

TEST_F(CardDialog, AceptarDoesNotRequireTheNotes) {
    linea("SOCIO")->setText(QStringLiteral("1234"));
    completa("1", "1", "1");
    f.CmdAceptar->click();
    // The empty notes are left out of the completeness check, so no question is asked.
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(CardDialog, CancelarClearsTheCardDataButNotTheAccount) {
    struct Case { const char* name; std::function<void(FrmDatosTarjeta&)> cancela; };
    const Case cases[] = {
        {"button", [](FrmDatosTarjeta& d) { d.CmdCancelar->click(); }},
        {"Esc", [](FrmDatosTarjeta& d) { QTest::keyClick(d.Caja(QStringLiteral("CUOTAS")), Qt::Key_Escape); }},
        {"Alt+C", [](FrmDatosTarjeta& d) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, test::kPlazoMs));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown again in each case, since every cancel hides the dialog.
        muestra();
        pasaTarjeta(kSwipe);
        completa("0045", "3", "A1B2C3");
        // TomarDatos copies the boxes into the public fields first, so the checks below prove that
        // cancelling empties them again.
        f.TomarDatos();
        c.cancela(f);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
        for (const QString* dato : {&f.SocioNro, &f.CuponNro, &f.Cuotas, &f.Autorizacion, &f.Observaciones})
            EXPECT_TRUE(dato->isEmpty());
        // The account the caller gave survives the cancel.
        EXPECT_EQ(f.pCodigoCta, QStringLiteral("11401"));
        EXPECT_EQ(f.pDescripcionCta, QStringLiteral("TARJETAS DE CREDITO A COBRAR"));
        // Shown again, the dialog holds no trace of the cancelled card.
        for (QWidget* caja : f.TxtFields) EXPECT_TRUE(FrmDatosTarjeta::TextoDe(caja).isEmpty());
    }
    EXPECT_EQ(dialogos.count(), 0);
}

}  // namespace
}  // namespace qz
