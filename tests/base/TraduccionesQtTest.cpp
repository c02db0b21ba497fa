/*
 * Checks that InstalaTraduccionesQt makes Qt's standard dialog buttons read in Spanish even when
 * the default locale is English. The test reads the button texts of a message box and a button
 * box, then calls QuitaTraduccionesQt and restores the locale before checking.
 */
#include "base/TraduccionesQt.h"

#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qz {
namespace {

QStringList TextosDeBotones(QMessageBox& caja) {
    QStringList textos;
    // The & that marks a shortcut is removed and the list is sorted, so the comparison ignores
    // shortcut letters and button order.
    for (const QAbstractButton* boton : caja.buttons()) textos << boton->text().remove(u'&');
    textos.sort();
    return textos;
}

// The suite's message boxes, whatever the machine's language, show their
// buttons as the suite's workstations do.
TEST(TraduccionesQt, TheStandardButtonsReadInSpanish) {
    // The default locale is saved before it is switched and put back afterwards, so tests that run
    // later keep the locale they started with.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool instaladas = InstalaTraduccionesQt();
    QMessageBox caja;
    caja.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel |
                            QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    const QStringList textos = TextosDeBotones(caja);
    QDialogButtonBox otra(QDialogButtonBox::Close);
    const QString cerrar = otra.button(QDialogButtonBox::Close)->text().remove(u'&');
    QuitaTraduccionesQt();
    QLocale::setDefault(anterior);

    // The other checks still run when installing fails, so a missing package shows up together
    // with the wrong texts it causes.
    EXPECT_TRUE(instaladas) << "qt6-translations-l10n is not installed";
    QStringList esperados{"Sí", "No", "Aceptar", "Cancelar", "Anular", "Reintentar", "Omitir"};
    esperados.sort();
    EXPECT_EQ(textos, esperados);
    EXPECT_EQ(cerrar, QStringLiteral("Cerrar"));
}

}  // namespace
}  // namespace qz
