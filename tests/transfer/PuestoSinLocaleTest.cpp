// The form on a machine that names no regional setting, as Debian's default
// C.UTF-8: amounts are typed and shown as in Argentina and the calendar
// speaks Spanish.
#include "tests/transfer/FormularioRemesa.h"

#include <QCalendarWidget>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

namespace qz {
namespace {

const QLocale kArgentina(QLocale::Spanish, QLocale::Argentina);

class PuestoSinLocale : public FormularioRemesa {};

TEST_F(PuestoSinLocale, AmountsAreTypedAndShownAsInArgentina) {
    CargaCajaDestino();
    form().ObtieneTotales();
    const QString cargado = form().MSFlexGrid2->TextMatrix(1, kColImporte);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+,\\d\\d$")).match(cargado).hasMatch()) << cargado.toStdString();
    EscribeImportePrimeraLinea(QStringLiteral("1.500,25"));
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(form().ImporteCelda(form().MSFlexGrid2, 1, kColImporte), Currency::fromRaw(15002500));
    EXPECT_EQ(form().MSFlexGrid2->TextMatrix(1, kColImporte), QStringLiteral("1500,25"));
}

TEST_F(PuestoSinLocale, TheCalendarSpeaksSpanish) {
    QString mes;
    QString esperado;
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        QWidget* dialogo = QApplication::activeModalWidget();
        auto* calendario = dialogo ? dialogo->findChild<QCalendarWidget*>() : nullptr;
        if (!calendario) return;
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
    ASSERT_FALSE(mes.isEmpty());
    EXPECT_EQ(mes, esperado);
}

}  // namespace
}  // namespace qz
