// The form on a machine that names no regional setting, as Debian's default
// C.UTF-8: amounts are typed and shown as in Argentina and the calendar
// speaks Spanish.
#include "tests/transfer/FormularioRemesa.h"

#include "controls/search/BusquedaCodigo.h"
#include "controls/search/CalendarioBusqueda.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace qz {
namespace {

// The locale the form must follow whatever the machine names; it gives the month name the calendar
// is expected to show.
const QLocale kArgentina(QLocale::Spanish, QLocale::Argentina);

class PuestoSinLocale : public FormularioRemesa {};

// The loaded cell must read as an optional minus sign, digits, a comma and two decimals.
TEST_F(PuestoSinLocale, AmountsAreTypedAndShownAsInArgentina) {
    CargaCajaDestino();
    form().ObtieneTotales();
    const QString cargado = form().MSFlexGrid2->TextMatrix(1, kColImporte);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+,\\d\\d$")).match(cargado).hasMatch()) << cargado.toStdString();
    // The point groups thousands and the comma marks decimals, so 1500,25 is read as 15002500
    // ten-thousandths. The cell then shows it back without grouping.
    EscribeImportePrimeraLinea(QStringLiteral("1.500,25"));
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(form().ImporteCelda(form().MSFlexGrid2, 1, kColImporte), Currency::fromRaw(15002500));
    EXPECT_EQ(form().MSFlexGrid2->TextMatrix(1, kColImporte), QStringLiteral("1500,25"));
}

TEST_F(PuestoSinLocale, TheCalendarSpeaksSpanish) {
    QString mes;
    QString esperado;
    // F5 opens the calendar as a modal dialog, so a timer polling every 10 ms finds it, reads it
    // and closes it, which lets the key press return.
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        QWidget* dialogo = QApplication::activeModalWidget();
        auto* calendario = dialogo ? dialogo->findChild<QCalendarWidget*>() : nullptr;
        if (!calendario) return;
        // The month is read only on the first tick that finds the calendar. The month button's
        // text is compared with Argentina's standalone name for the month shown.
        if (mes.isEmpty()) {
            mes = calendario->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text();
            esperado = kArgentina.standaloneMonthName(calendario->monthShown());
        }
        dialogo->close();
    });
    espera.start();
    form().Campo(QStringLiteral("Fecha"))->setFocus();
    Tecla(Qt::Key_F5);
    espera.stop();
    // Asserted first, so that a calendar that was never found is not reported as a wrong month
    // name.
    ASSERT_FALSE(mes.isEmpty());
    EXPECT_EQ(mes, esperado);
}

// The picker a click in "Hasta" opens and the calendar F5 opens start their
// weeks on one day, Monday, as on an Argentine workstation.
TEST_F(PuestoSinLocale, BothCalendarsStartTheWeekOnMonday) {
    // Left empty until a calendar is seen, so a dialog that never opened fails the comparison
    // instead of matching a default day.
    std::optional<Qt::DayOfWeek> deF5;
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        QWidget* dialogo = QApplication::activeModalWidget();
        auto* calendario = dialogo ? dialogo->findChild<QCalendarWidget*>() : nullptr;
        if (!calendario) return;
        deF5 = calendario->firstDayOfWeek();
        dialogo->close();
    });
    espera.start();
    form().Campo(QStringLiteral("Fecha"))->setFocus();
    Tecla(Qt::Key_F5);
    espera.stop();
    EXPECT_EQ(deF5, Qt::Monday);

    CampoTexto* hasta = form().Campo(QStringLiteral("FechaHasta"));
    hasta->setFocus();
    // The date is completed by typing its last digit, 01/03/2026, and that key press makes the
    // picker appear, as the assertion requires.
    hasta->setText(QStringLiteral("01/03/202"));
    hasta->setCursorPosition(9);
    QTest::keyClick(hasta, Qt::Key_6);
    BusquedaCodigo& selector = *form().BusquedaCodigo1;
    ASSERT_TRUE(selector.Calendar->isVisible());
    const auto& encabezados = selector.Calendar->LblDesc;
    // The day headers are ordered by their x position rather than by their order in LblDesc, so
    // the leftmost one is the week's first day.
    const QLabel* primero = *std::min_element(encabezados.begin(), encabezados.end(),
                                              [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
    EXPECT_EQ(primero->text(), QStringLiteral("L"));
    // With weeks starting on Monday, Sunday is the seventh column, index 6 counting from 0.
    EXPECT_EQ(selector.IndCaption(QStringLiteral("1")), 6);  // Sunday 1 March 2026 ends the first week
}

}  // namespace
}  // namespace qz
