/*
 * Drives FrmCotiz, where a cashier picks a currency and types a rate, through real key presses,
 * mouse clicks and the on-screen keypad. The fixture opens one dialog per case, makes it the
 * active window and puts the focus in the currency list, since the dialog acts on focus changes.
 * The tests check the list built from TA_MONEDAS and the refusal messages. They also check the
 * amount recomputed as quantity times rate, and what Moneda, Cotizacion and Cancelar hold once the
 * dialog closes. Message boxes go to the scripted dialogos and are counted there.
 */
#include "entries/FrmCotiz.h"

#include "tests/core/CoreFixture.h"
#include "tests/entries/LocaleArgentino.h"
#include "tests/support/AparienciaDelPrograma.h"
#include "tests/support/Plazos.h"

#include "base/StepRunner.h"
#include "entries/Cotizacion.h"
#include "outside/components/TecladoNumerico.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace qz {
namespace {

// An Argentine workstation, two configured decimals, the demo's currencies
// (1 PESOS, 2 DOLARES ESTADOUNIDENSES).
class RateDialog : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        gCantidadDecimales = QStringLiteral("2");
    }

    // The dialog as a caller opens it, with the keyboard in its first field.
    FrmCotiz& abre() {
        // Replacing f destroys the previous case's dialog, so each loop pass gets a fresh one.
        f = std::make_unique<FrmCotiz>();
        f->show();
        // Focus events, which the dialog acts on, only reach an active window;
        // each case opens a dialog of its own.
        QApplication::setActiveWindow(f.get());
        // Waits up to test::kPlazoMs. A timeout is recorded as a failure, but the dialog is still
        // returned.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get(), test::kPlazoMs));
        f->CmbMoneda->setFocus();
        return *f;
    }

    // Item texts in list order, for comparison with expected lists.
    QStringList monedas() const {
        QStringList items;
        for (int i = 0; i < f->CmbMoneda->count(); ++i) items << f->CmbMoneda->itemText(i);
        return items;
    }

    // Return is how the dialog moves the focus on to the next field.
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

    LocaleArgentino locale_;
    std::unique_ptr<FrmCotiz> f;
};

TEST_F(RateDialog, ListsTheCurrenciesInCodeOrderWithTheFirstChosenAndNoRate) {
    FrmCotiz& d = abre();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Ingrese Moneda y Cotización"));
    EXPECT_EQ(d.size(), QSize(459, 227));
    // PESOS is code 1 and DOLARES ESTADOUNIDENSES is code 2, so code order lists pesos first.
    EXPECT_EQ(monedas(), (QStringList{"PESOS", "DOLARES ESTADOUNIDENSES"}));
    EXPECT_EQ(d.CmbMoneda->currentIndex(), 0);
    EXPECT_FALSE(d.Cancelar);
    // Choosing a currency never proposes its stored rate.
    QTest::keyClick(d.CmbMoneda, Qt::Key_Down);
    EXPECT_EQ(d.CmbMoneda->currentIndex(), 1);
    EXPECT_TRUE(d.TxtCotiz->text().isEmpty());
}

// In the program's faces, with the longest currency of the demo chosen and
// a rate, a quantity and their amount typed.
TEST_F(RateDialog, ShowsEveryCaptionWholeAndReadable) {
    const test::AparienciaDelPrograma aspecto;
    FrmCotiz& d = abre();
    EXPECT_EQ(test::Defectos(d), "");
    QTest::keyClick(d.CmbMoneda, Qt::Key_Down);
    enter(d.CmbMoneda);
    QTest::keyClicks(d.TxtCotiz, QStringLiteral("1234,5678"));
    enter(d.TxtCotiz);
    QTest::keyClicks(d.TxtCantidad, QStringLiteral("99999"));
    enter(d.TxtCantidad);
    // 1234,5678 × 99999 = 123455545,4322, shown with the two configured decimals.
    ASSERT_EQ(d.TxtImporte->text(), QStringLiteral("123455545,43"));
    EXPECT_EQ(test::Defectos(d), "");
}

TEST_F(RateDialog, ReturnsThePositionInTheListNotTheCode) {
    Ejecuta(QStringLiteral("DELETE FROM TA_MONEDAS"));
    // Codes 7, 1 and 5 are inserted out of order, one with padded blanks and one NULL. The list
    // sorts by code, trims the blanks and shows NULL as empty.
    Ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES (7, ' REALES ')"));
    Ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES (1, 'PESOS')"));
    Ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES (5, NULL)"));
    FrmCotiz& d = abre();
    EXPECT_EQ(monedas(), (QStringList{"PESOS", "", "REALES"}));
    // End selects the last entry, REALES, code 7.
    QTest::keyClick(d.CmbMoneda, Qt::Key_End);
    enter(d.CmbMoneda);
    ASSERT_EQ(d.focusWidget(), d.TxtCotiz);
    QTest::keyClicks(d.TxtCotiz, QStringLiteral("1,25"));
    // A button's mnemonic presses it the way a click is animated, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, test::kPlazoMs));
    EXPECT_EQ(dialogos.count(), 0);
    // "3" is REALES's one-based position in the list, not its code 7.
    EXPECT_EQ(d.Moneda, QStringLiteral("3"));
    // 1,25 at four decimals is raw 12500.
    EXPECT_EQ(d.Cotizacion, Currency::fromRaw(12500));
    EXPECT_FALSE(d.Cancelar);
}

TEST_F(RateDialog, AnEmptyCurrencyTableLeavesTheDialogUsable) {
    Ejecuta(QStringLiteral("DELETE FROM TA_MONEDAS"));
    FrmCotiz& d = abre();
    EXPECT_EQ(d.CmbMoneda->count(), 0);
    d.TxtCotiz->setText(QStringLiteral("1"));
    d.CmdOK->click();
    EXPECT_FALSE(d.isVisible());
    // With nothing to choose, OK still closes the dialog, and Moneda comes back as "0".
    EXPECT_EQ(d.Moneda, QStringLiteral("0"));
}

TEST_F(RateDialog, AFailingCurrencyReadIsShownOnceAndLeavesTheListEmpty) {
    Ejecuta(QStringLiteral("DROP TABLE TA_MONEDAS"));
    // Dropping the table makes the currency read fail. vbAbort is the scripted reply to the single
    // error box, and the dialog still opens with an empty list.
    dialogos.answer(vbAbort);
    FrmCotiz& d = abre();
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_EQ(d.CmbMoneda->count(), 0);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(RateDialog, RefusesARateThatIsNotANumberOrIsZero) {
    struct Case { const char* name; const char* rate; const QString& message; };
    const Case cases[] = {
        {"letters", "abc", kCotizacionNoNumerica},
        {"empty", "", kCotizacionNoNumerica},
        {"a number then letters", "12x", kCotizacionNoNumerica},
        {"zero", "0", kCotizacionCero},
        {"zero with decimals", "0,00", kCotizacionCero},
        {"zero with blanks", "  0,0000 ", kCotizacionCero},
        {"a point out of place", "0.5", kCotizacionNoNumerica},
        {"beyond any amount", "99999999999999999999", kCotizacionFueraDeRango},
    };
    // One dialog serves all eight cases, because each refusal leaves it open. The final count
    // proves exactly one box per case.
    FrmCotiz& d = abre();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.TxtCotiz->setText(QLatin1String(c.rate));
        d.TxtCantidad->setText(QStringLiteral("100"));
        dialogos.answer(vbOK);
        d.CmdOK->click();
        ASSERT_GE(dialogos.count(), 1);
        const ShownDialog& aviso = dialogos.shown().back();
        EXPECT_EQ(aviso.prompt, c.message);
        EXPECT_EQ(aviso.title, QStringLiteral("Aviso al operador"));
        // Critical icon with only an OK button.
        EXPECT_EQ(aviso.buttons, vbCritical | vbOKOnly);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.TxtCotiz);
        // Focus returns to the rate, and Moneda stays empty because nothing is returned until a
        // rate is accepted.
        EXPECT_TRUE(d.Moneda.isEmpty());
    }
    EXPECT_EQ(dialogos.count(), 8);
}

// Any rate but zero is accepted, a negative one too.
TEST_F(RateDialog, AcceptsANegativeRate) {
    FrmCotiz& d = abre();
    d.TxtCotiz->setText(QStringLiteral("-3,5"));
    d.CmdOK->click();
    EXPECT_EQ(dialogos.count(), 0);
    // -3,5 is raw -35000. Moneda "1" is the first currency, selected when the dialog opened.
    EXPECT_EQ(d.Cotizacion, Currency::fromRaw(-35000));
    EXPECT_EQ(d.Moneda, QStringLiteral("1"));
}

TEST_F(RateDialog, ShowsQuantityTimesRateWithTheConfiguredDecimals) {
    struct Case {
        const char* name;
        const char* decimales;
        std::function<void(FrmCotiz&)> dispara;
        const char* cero;  // shown once the rate was left, before the quantity is
        const char* importe;
    };
    // Tabbing out of the quantity triggers the recompute.
    const auto sale = [](FrmCotiz& d) { QTest::keyClick(d.TxtCantidad, Qt::Key_Tab); };
    const Case cases[] = {
        {"leaving the quantity", "2", sale, "0,00", "200,00"},
        {"Enter in the quantity", "3", [](FrmCotiz& d) { QTest::keyClick(d.TxtCantidad, Qt::Key_Return); }, "0,000",
         "200,000"},
        {"no configured decimals: the locale's", "0", sale, "0,00", "200,00"},
        {"a keypad key", "2",
         [](FrmCotiz& d) {
             d.TxtCantidad->setText(QStringLiteral("10"));
             // The keypad key appends "0" to "10" and recomputes at once, without leaving the
             // field.
             QTest::mouseClick(d.UCTecladoNum1->Tecla(QStringLiteral("0")), Qt::LeftButton);
         },
         "0,00", "200,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before abre. "0" falls back to the locale's two decimals.
        gCantidadDecimales = QLatin1String(c.decimales);
        FrmCotiz& d = abre();
        enter(d.CmbMoneda);
        QTest::keyClicks(d.TxtCotiz, QStringLiteral("2"));
        enter(d.TxtCotiz);
        ASSERT_EQ(d.focusWidget(), d.TxtCantidad);
        QTest::keyClicks(d.TxtCantidad, QStringLiteral("100"));
        // Typing the quantity alone does not recompute. The zero computed when the rate was left
        // stays until one of the triggers fires.
        EXPECT_EQ(d.TxtImporte->text(), QLatin1String(c.cero));
        c.dispara(d);
        // The trigger must not alter the quantity it reads.
        EXPECT_EQ(d.TxtCantidad->text(), QStringLiteral("100"));
        EXPECT_EQ(d.TxtImporte->text(), QLatin1String(c.importe));
    }
}

TEST_F(RateDialog, LeavingTheRateAlsoRecomputes) {
    FrmCotiz& d = abre();
    d.TxtCantidad->setText(QStringLiteral("100"));
    d.TxtCotiz->setFocus();
    QTest::keyClicks(d.TxtCotiz, QStringLiteral("2"));
    // The quantity was set without focus events. Leaving the rate computes 100 × 2.
    QTest::keyClick(d.TxtCotiz, Qt::Key_Tab);
    EXPECT_EQ(d.TxtImporte->text(), QStringLiteral("200,00"));
    // A product beyond any amount shows nothing rather than a wrong figure.
    d.TxtCotiz->setText(QStringLiteral("99999999999999"));
    d.TxtCantidad->setFocus();
    QTest::keyClick(d.TxtCantidad, Qt::Key_Tab);
    EXPECT_TRUE(d.TxtImporte->text().isEmpty());
}

TEST_F(RateDialog, TheKeypadTypesIntoTheFieldLastFocused) {
    FrmCotiz& d = abre();
    UCTecladoNum* teclado = d.UCTecladoNum1;
    // Clicks the keypad button with that caption.
    auto pulsa = [&](const QString& rotulo) { QTest::mouseClick(teclado->Tecla(rotulo), Qt::LeftButton); };
    // Before any field took the focus the keys go nowhere.
    pulsa(QStringLiteral("5"));
    EXPECT_TRUE(d.TxtCotiz->text().isEmpty());
    EXPECT_TRUE(d.TxtCantidad->text().isEmpty());

    d.TxtCotiz->setFocus();
    QTest::keyClicks(d.TxtCotiz, QStringLiteral("1"));
    // Once a field has the focus, the keypad mirrors that field's text.
    EXPECT_EQ(teclado->Texto(), QStringLiteral("1"));
    // Keypad keys append to the focused field and leave the focus there.
    for (const char* rotulo : {"2", ",", "5"}) pulsa(QLatin1String(rotulo));
    EXPECT_EQ(d.TxtCotiz->text(), QStringLiteral("12,5"));
    EXPECT_EQ(d.focusWidget(), d.TxtCotiz);

    // The keypad's Enter moves on like the keyboard's.
    pulsa(UCTecladoNum::kEnter);
    EXPECT_EQ(d.focusWidget(), d.TxtCantidad);
    // Moving on resets the keypad's text to that of the new, empty field.
    EXPECT_TRUE(teclado->Texto().isEmpty());
    pulsa(QStringLiteral("4"));
    EXPECT_EQ(d.TxtCantidad->text(), QStringLiteral("4"));
    // 12,5 × 4 = 50, recomputed on each keypad key typed into the quantity.
    EXPECT_EQ(d.TxtImporte->text(), QStringLiteral("50,00"));

    // What the keypad types for the amount is replaced by the computed one.
    pulsa(UCTecladoNum::kEnter);
    EXPECT_EQ(d.focusWidget(), d.TxtImporte);
    pulsa(QStringLiteral("9"));
    EXPECT_EQ(d.TxtImporte->text(), QStringLiteral("50,00"));
}

TEST_F(RateDialog, CancelarKeepsWhatTheCallerHad) {
    struct Case { const char* name; std::function<void(FrmCotiz&)> cancela; };
    const Case cases[] = {
        {"button", [](FrmCotiz& d) { d.CmdCancelar->click(); }},
        {"Alt+C", [](FrmCotiz& d) {
             // The mnemonic reaches Cancelar from the focused widget, and its press lands a moment
             // later, hence the wait.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, test::kPlazoMs));
         }},
        {"Esc", [](FrmCotiz& d) { QTest::keyClick(d.TxtCotiz, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrmCotiz& d = abre();
        // Values a caller set beforehand. Each way of cancelling must leave them untouched and set
        // Cancelar.
        d.Moneda = QStringLiteral("2");
        d.Cotizacion = Currency::fromInt(1000);
        d.TxtCotiz->setText(QStringLiteral("5"));
        c.cancela(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.Cancelar);
        EXPECT_EQ(d.Moneda, QStringLiteral("2"));
        EXPECT_EQ(d.Cotizacion, Currency::fromInt(1000));
    }
    EXPECT_EQ(dialogos.count(), 0);
}

}  // namespace
}  // namespace qz
