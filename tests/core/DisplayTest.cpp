/*
 * Tests Dll_Display and its window Lbf_CtrlDisplay: how the notice opens, fills its lines, reports
 * a cancel press, animates its frames on a timer and closes. CartelInicio builds and shows the
 * window, and CartelMostrar updates the lines and hands back the cancel state. CartelCerrar drops
 * the window. Other tests check that the notice does not block a modal dialog opened over it, and
 * that it keeps its place when set to stay on top.
 */
#include "core/Display.h"

#include "core/AvisoEsperaBloqueo.h"
#include "tests/support/AparienciaDelPrograma.h"
#include "tests/support/Plazos.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Returns the text of line i, counted from 0, in the notice's window.
QString Linea(const Dll_Display& d, int i) { return d.ventana()->LblCtrol[static_cast<std::size_t>(i)]->text(); }

TEST(Display, OpensModelessAndSemiTransparentButNotOnTop) {
    Dll_Display d;
    // The second argument asks for the cancel button; false keeps it hidden.
    d.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
    Lbf_CtrlDisplay* v = d.ventana();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Conectando Base de Datos"));
    EXPECT_TRUE(v->windowFlags() & Qt::FramelessWindowHint);
    // On top only when a caller asks (Siempre_Visible); a tool window would be
    // kept above the program's other windows by the window manager.
    EXPECT_FALSE(v->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NE(v->windowType(), Qt::Tool);
    EXPECT_EQ(v->windowModality(), Qt::NonModal);
    // The window is about 78% opaque, 200 out of 255.
    EXPECT_NEAR(v->windowOpacity(), 200.0 / 255.0, 0.01);
    // The animation moves every 100 ms and starts on the first frame.
    EXPECT_TRUE(v->Timer1->isActive());
    EXPECT_EQ(v->Timer1->interval(), 100);
    EXPECT_FALSE(v->CmdDisplayCancelar->isVisible());
    EXPECT_EQ(v->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(v->cuadroMostrado(), 1);
    const QImage imagen = v->grab().toImage();
    // Three points must all be white: a corner, a point just above the second line, and one near
    // the bottom.
    for (const QPoint p : {QPoint(2, 2), QPoint(v->width() / 2, v->LblCtrol[1]->y() - 2), QPoint(10, v->height() - 5)})
        EXPECT_EQ(imagen.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();  // white all over
    d.CartelCerrar();
    // Closing drops the window, so ventana() is null until the notice opens again.
    EXPECT_EQ(d.ventana(), nullptr);
}

// In the program's faces: the start-up's three lines, the lock wait's
// longer one, and the cancel button a caller may ask for.
TEST(Display, ShowsEveryLineWholeAndReadable) {
    const test::AparienciaDelPrograma aspecto;
    Dll_Display d;
    bool cancelado = false;
    d.CartelInicio(QStringLiteral("Conectando Base de Datos"), true);
    d.CartelMostrar(cancelado, Variant(QStringLiteral("Iniciando Aplicacion")), Variant(QStringLiteral("QZREMES")),
                    Variant(QStringLiteral("Espere por favor")));
    // Defectos returns an empty string when every line is whole and readable in the program's own
    // appearance.
    EXPECT_EQ(test::Defectos(*d.ventana()), "");
    d.CartelMostrar(cancelado, Variant(AvisoEsperaBloqueo::kLinea));
    EXPECT_EQ(test::Defectos(*d.ventana()), "");
    d.CartelCerrar();
}

TEST(Display, LinesNotPassedKeepTheirTextAndNullShowsEmpty) {
    Dll_Display d;
    bool cancelado = true;
    // A call before CartelInicio fills the window without showing it and clears the cancel flag it
    // is given; a number shows as its text.
    d.CartelMostrar(cancelado, Variant(QStringLiteral("uno")), Variant(QStringLiteral("dos")), Variant(int32_t{3}));
    EXPECT_FALSE(cancelado);
    d.CartelMostrar(cancelado, Variant(QStringLiteral("otro")));
    EXPECT_EQ(Linea(d, 0), QStringLiteral("otro"));
    EXPECT_EQ(Linea(d, 1), QStringLiteral("dos"));
    EXPECT_EQ(Linea(d, 2), QStringLiteral("3"));
    // A line that is not passed keeps its text, and a Null value clears it.
    d.CartelMostrar(cancelado, std::nullopt, Variant::Null());
    EXPECT_EQ(Linea(d, 1), QString());
    EXPECT_FALSE(d.ventana()->isVisible());  // filled but never shown
}

TEST(Display, CancelPressStaysUntilTheNoticeIsOpenedAgain) {
    Dll_Display d;
    d.CartelInicio(QStringLiteral("t"), true);
    ASSERT_TRUE(d.ventana()->CmdDisplayCancelar->isVisible());
    QTest::mouseClick(d.ventana()->CmdDisplayCancelar, Qt::LeftButton);
    // A second click leaves the press standing, with the button reading "Abortado".
    QTest::mouseClick(d.ventana()->CmdDisplayCancelar, Qt::LeftButton);
    EXPECT_EQ(d.ventana()->CmdDisplayCancelar->text(), QStringLiteral("Abortado"));
    bool cancelado = false;
    d.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    d.CartelMostrar(cancelado, Variant(QStringLiteral("x")));
    EXPECT_TRUE(cancelado);
    d.CartelCerrar();
    // Opening the notice again clears the press, so the next CartelMostrar reports no cancel.
    d.CartelInicio(QStringLiteral("t"), true);
    d.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    d.CartelCerrar();
    d.CartelCerrar();  // a second close loads and drops a window never shown
    EXPECT_EQ(d.ventana(), nullptr);
}

TEST(Display, FramesRunOneToTwelveAndStartAgain) {
    Lbf_CtrlDisplay v;
    for (int i = 1; i <= 12; ++i) {
        v.Timer1_Timer();
        // Frames count 1 to 12; after the twelfth the counter is back at 0 and the next tick shows
        // frame 1.
        EXPECT_EQ(v.cuadroMostrado(), i);
    }
    EXPECT_EQ(v.contadorCuadros(), 0);
    v.Timer1_Timer();
    EXPECT_EQ(v.cuadroMostrado(), 1);
}

// The start-up opens the login dialog and its messages while the notice
// shows: the dialog is the active window and takes what the user types.
TEST(Display, AModalDialogOpenedWhileItShowsIsUsableAboveIt) {
    Dll_Display d;
    d.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
    QDialog dialogo;
    auto* usuario = new QLineEdit(&dialogo);
    bool activo = false;
    bool modal = false;
    // The single shot runs inside exec's event loop once the dialog is showing. It checks that the
    // dialog is the active modal window, types into it and closes it.
    QTimer::singleShot(0, &dialogo, [&] {
        modal = QApplication::activeModalWidget() == &dialogo;
        activo = QTest::qWaitForWindowActive(&dialogo, test::kPlazoMs);
        usuario->setFocus();
        if (QWidget* foco = QApplication::focusWidget()) QTest::keyClicks(foco, QStringLiteral("CAJERO"));
        dialogo.accept();
    });
    dialogo.exec();
    EXPECT_TRUE(modal);
    EXPECT_TRUE(activo);
    EXPECT_EQ(usuario->text(), QStringLiteral("CAJERO"));
    // The notice stays visible under the dialog.
    EXPECT_TRUE(d.ventana()->isVisible());
    d.CartelCerrar();
}

TEST(Display, AlwaysOnTopKeepsPlaceAndSize) {
    Dll_Display d;
    d.CartelInicio(QStringLiteral("t"), false);
    const QRect antes = d.ventana()->geometry();
    d.setSiempre_Visible(true);
    EXPECT_TRUE(d.ventana()->windowFlags() & Qt::WindowStaysOnTopHint);
    // Turning the on-top flag on and off changes the window flags, and the place and size must
    // survive both ways.
    EXPECT_EQ(d.ventana()->geometry(), antes);
    d.setSiempre_Visible(false);
    EXPECT_FALSE(d.ventana()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(d.ventana()->geometry(), antes);
    EXPECT_TRUE(d.ventana()->isVisible());
    d.CartelCerrar();
}

}  // namespace
}  // namespace qz
