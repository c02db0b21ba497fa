/*
 * Drives the on-screen numeric keypad by clicking its buttons and checks the text it reports. The
 * fixture builds a keypad with ',' as decimal separator and spies on its two signals: one carries
 * the new text after an edit, the other is raised by Enter. Each test sets a starting text with
 * setTexto, clicks keys found by their label through pulsa, and counts the signals raised.
 * setTexto itself must not emit, or the per-case counts would be off.
 */
#include "outside/components/TecladoNumerico.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace qz {
namespace {

class Keypad : public ::testing::Test {
protected:
    // Returns void because a gtest ASSERT returns from the function it is in; a missing key stops
    // this helper and is reported with its label.
    void pulsa(const QString& rotulo) {
        QPushButton* tecla = teclado.Tecla(rotulo);
        ASSERT_NE(tecla, nullptr) << rotulo.toStdString();
        QTest::mouseClick(tecla, Qt::LeftButton);
    }

    UCTecladoNum teclado{QChar(u','), nullptr};
    QSignalSpy tecleado{&teclado, &UCTecladoNum::TextoTecleado};
    QSignalSpy enter{&teclado, &UCTecladoNum::TeclaEnter};
};

TEST_F(Keypad, EachKeyHandsBackTheNewText) {
    struct Case { const char* name; const char* antes; QString tecla; const char* despues; };
    const Case cases[] = {
        {"a digit is added", "12", QStringLiteral("7"), "127"},
        {"zero on an empty text", "", QStringLiteral("0"), "0"},
        {"the decimal separator", "12", QStringLiteral(","), "12,"},
        {"backspace drops the last character", "12,5", UCTecladoNum::kBorrar, "12,"},
        {"clear empties it", "12,5", UCTecladoNum::kLimpiar, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before setTexto, so the one emission expected is the click's; if setTexto
        // emitted, the count would be 2.
        tecleado.clear();
        teclado.setTexto(QLatin1String(c.antes));
        pulsa(c.tecla);
        ASSERT_EQ(tecleado.count(), 1);
        EXPECT_EQ(tecleado.at(0).at(0).toString(), QLatin1String(c.despues));
        EXPECT_EQ(teclado.Texto(), QLatin1String(c.despues));
    }
    EXPECT_EQ(enter.count(), 0);
}

TEST_F(Keypad, KeysThatChangeNothingSayNothing) {
    // A second separator on "1,5", and backspace or clear on an empty text, leave the text as it
    // was; none of the three may emit.
    for (const auto& [antes, tecla] : {std::pair{"1,5", QStringLiteral(",")}, std::pair{"", UCTecladoNum::kBorrar},
                                       std::pair{"", UCTecladoNum::kLimpiar}}) {
        SCOPED_TRACE(antes);
        teclado.setTexto(QLatin1String(antes));
        pulsa(tecla);
        EXPECT_EQ(teclado.Texto(), QLatin1String(antes));
    }
    EXPECT_EQ(tecleado.count(), 0);
}

TEST_F(Keypad, EnterOnlyRaisesItsEvent) {
    teclado.setTexto(QStringLiteral("42"));
    pulsa(UCTecladoNum::kEnter);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(tecleado.count(), 0);
    EXPECT_EQ(teclado.Texto(), QStringLiteral("42"));
}

TEST_F(Keypad, HasEveryDigitAndNeverTakesTheFocus) {
    for (int d = 0; d <= 9; ++d) {
        QPushButton* tecla = teclado.Tecla(QString::number(d));
        ASSERT_NE(tecla, nullptr);
        EXPECT_EQ(tecla->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(teclado.Tecla(QStringLiteral(".")), nullptr) << "the separator is the one given";
    EXPECT_EQ(teclado.Tecla(QStringLiteral("x")), nullptr);
    // Ten digits plus the separator, backspace, clear and Enter keys: 10 + 4 = 14 buttons, and
    // nothing else.
    EXPECT_EQ(teclado.findChildren<QPushButton*>().size(), 14);
}

}  // namespace
}  // namespace qz
