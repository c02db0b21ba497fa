// The transfer form with its code search list, its lookups and its action
// bar, driven as a cashier does: keys and clicks on the form itself.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/outside/QtPrinters.h"
#include "tests/support/Plazos.h"

#include "controls/actionbar/UtilKit.h"
#include "controls/search/BusquedaCodigo.h"
#include "controls/search/CalendarioBusqueda.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/MuestraModal.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

namespace qz {
namespace {

class BusquedaEnRemesa : public FormularioRemesa {
protected:
    void TearDown() override {
        SetModalShowForTest({});
        FuncionesGenerales::SetDateAskerForTest({});
        FormularioRemesa::TearDown();
    }

    BusquedaCodigo& lista() { return *form().BusquedaCodigo1; }

    // The destination box typed over: its search list opens under it.
    void AbreListaEnCajaDestino(const QString& texto) {
        CampoTexto* destino = form().Campo(QStringLiteral("CajaDestino"));
        destino->setFocus();
        destino->selectAll();
        Escribe(texto);
        ASSERT_TRUE(lista().isVisible());
        ASSERT_TRUE(lista().isAncestorOf(QApplication::focusWidget()));
    }

    // Lookups shown while the test runs: each is closed with Esc.
    void CierraLasConsultasConEsc() {
        SetModalShowForTest([this](QDialog& d) {
            ++consultas;
            auto* lista = dynamic_cast<Lib_FrmCons3*>(&d);
            ASSERT_NE(lista, nullptr);
            QTest::keyClick(lista->CmbSearch[0], Qt::Key_Escape);
        });
        FuncionesGenerales::SetDateAskerForTest([this](const QDate&) -> std::optional<QDate> {
            ++consultas;
            return std::nullopt;
        });
    }

    // Real lookups, shown modally, each closed with Esc as a cashier does.
    void CierraLasConsultasModalesConEsc() {
        cierre_.setInterval(10);
        QObject::connect(&cierre_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (modal != ultimaModal_) {
                ultimaModal_ = modal;
                ++consultas;
                if (qobject_cast<Lib_FrmCons3*>(modal)) ++consultasDeLista;
            }
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        });
        cierre_.start();
    }

    void Activa() {
        QApplication::setActiveWindow(&form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form(), test::kPlazoMs));
    }

    // A double click as the window system delivers it: a click, then a
    // second press (which gives the widget the focus again), the double
    // click and the release.
    static void DobleClic(QWidget* w) {
        const QPoint centro = w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, centro);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, centro);
        QMouseEvent doble(QEvent::MouseButtonDblClick, centro, w->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &doble);
        if (w->isVisible()) QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, centro);
    }

    // A click on a bar item as the window system delivers it: the release is
    // already waiting when the press is handled.
    void ClicEnLaBarra(const QString& tag) {
        UtilKit& barra = *form().UtilKit1;
        const QRect item = barra.ItemRect(tag);
        ASSERT_FALSE(item.isEmpty()) << tag.toStdString();
        const QPoint centro = item.center();
        QCoreApplication::postEvent(&barra, new QMouseEvent(QEvent::MouseButtonRelease, centro, barra.mapToGlobal(centro),
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QTest::mousePress(&barra, Qt::LeftButton, Qt::NoModifier, centro);
        QCoreApplication::processEvents();
    }

    int consultas = 0;
    int consultasDeLista = 0;

private:
    QTimer cierre_;
    QPointer<QWidget> ultimaModal_;
};

// The list closes as soon as the focus leaves its field, whatever takes it.
TEST_F(BusquedaEnRemesa, LaListaSeCierraCuandoElFocoDejaSuCampo) {
    AbreListaEnCajaDestino(QStringLiteral("te"));
    form().Campo(QStringLiteral("FechaHasta"))->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(lista().isHidden());
    EXPECT_EQ(Texto("CajaDestino"), QStringLiteral("t"));  // what it held when the list opened

    // The keys of the bar work again in the next field: F5 opens its own
    // lookup and writes nothing of the old search into it.
    CierraLasConsultasConEsc();
    const QString hasta = Texto("FechaHasta");
    Tecla(Qt::Key_F5);
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(Texto("FechaHasta"), hasta);

    // "Cargar" takes the focus: the list does not stay over the grid.
    AbreListaEnCajaDestino(QStringLiteral("te"));
    QTest::mouseClick(static_cast<QPushButton*>(form().CmdCargar), Qt::LeftButton);
    EXPECT_TRUE(lista().isHidden());
    EXPECT_GT(form().MSFlexGrid2->Rows(), 1);
}

// While the list holds the focus a chosen line goes to the field it opened
// under, and F5 hands the typed text to that field's lookup.
TEST_F(BusquedaEnRemesa, LaListaEscribeEnElCampoQueLaAbrio) {
    AbreListaEnCajaDestino(QStringLiteral("te"));
    QTest::keyClick(lista().TxtBusqueda, Qt::Key_Down);
    QTest::keyClick(lista().LstBusqueda, Qt::Key_Return);
    EXPECT_TRUE(lista().isHidden());
    EXPECT_EQ(Texto("CajaDestino"), QStringLiteral("4"));
    EXPECT_EQ(form().LblDescCaja2->text(), QStringLiteral("TESORERIA"));
    EXPECT_GT(form().MSFlexGrid2->Rows(), 1);
}

// A double click on a day writes the date into the field being edited.
TEST_F(BusquedaEnRemesa, UnDobleClicEnUnDiaEscribeElCampoQueSeEdita) {
    for (const char* nombre : {"FechaHasta", "Fecha"}) {
        SCOPED_TRACE(nombre);
        CampoTexto* campo = form().Campo(QString::fromLatin1(nombre));
        campo->setFocus();
        const QString desde = Texto("FechaDesde");
        campo->setText(QStringLiteral("01/03/202"));
        campo->setCursorPosition(9);
        Escribe(QStringLiteral("6"));
        ASSERT_TRUE(lista().Calendar->isVisible());
        const int dia = lista().IndCaption(QStringLiteral("2"));
        DobleClic(lista().Calendar->OptDia[static_cast<size_t>(dia)]);
        EXPECT_TRUE(lista().isHidden());
        EXPECT_EQ(Texto(nombre), QStringLiteral("02/03/2026"));
        EXPECT_EQ(Texto("FechaDesde"), desde);
        EXPECT_EQ(dialogos.count(), 0);
    }
}

// A date typed whole in the picker stays in its field when the cashier
// clicks elsewhere ("Cargar", another field); one typed in part leaves the
// field as it was.
TEST_F(BusquedaEnRemesa, UnaFechaEscritaEnElCalendarioQuedaAlDejarlo) {
    struct Caso {
        const char* escrito;
        const char* queda;
        bool conCargar;
    };
    for (const Caso& caso : {Caso{"01/12/2026", "01/12/2026", true}, Caso{"01/11/2026", "01/11/2026", false},
                             Caso{"01/12", "0", false}}) {
        SCOPED_TRACE(caso.escrito);
        CampoTexto* desde = form().Campo(QStringLiteral("FechaDesde"));
        desde->setFocus();
        desde->clear();
        const QString hasta = Texto("FechaHasta");
        Escribe(QString::fromLatin1(caso.escrito));
        ASSERT_TRUE(lista().Calendar->isVisible());
        if (caso.conCargar) QTest::mouseClick(static_cast<QPushButton*>(form().CmdCargar), Qt::LeftButton);
        else form().Campo(QStringLiteral("FechaHasta"))->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(lista().isHidden());
        EXPECT_EQ(Texto("FechaDesde"), QString::fromLatin1(caso.queda));
        EXPECT_EQ(Texto("FechaHasta"), hasta);
    }
}

// The list opens holding the text of the field it opens over: a date just
// typed in the picker of "Fecha contable" does not follow into the list of
// "Comprobante", where the voucher type typed next would be taken with it.
TEST_F(BusquedaEnRemesa, LaListaEmpiezaConElTextoDelCampoSobreElQueSeAbre) {
    const QDate hoy = QDate::currentDate();
    CampoTexto* fecha = form().Campo(QStringLiteral("Fecha"));
    QTest::mouseClick(fecha, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), fecha);
    Tecla(Qt::Key_Home);
    Tecla(Qt::Key_End, Qt::ShiftModifier);
    Tecla(Qt::Key_Backspace);
    ASSERT_TRUE(lista().Calendar->isVisible());
    Escribe(hoy.toString(QStringLiteral("ddMMyyyy")));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Texto("Fecha"), hoy.toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_EQ(QApplication::focusWidget(), form().Campo(QStringLiteral("TC")));

    Tecla(Qt::Key_Backspace);
    ASSERT_TRUE(lista().isVisible());
    EXPECT_EQ(lista().TxtBusqueda->text(), Texto("TC"));
    EXPECT_EQ(lista().TxtBusqueda->text(), QString());
    Escribe(QStringLiteral("RMCJ"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(lista().isHidden());
    EXPECT_EQ(Texto("TC"), QStringLiteral("RMCJ"));
    EXPECT_FALSE(form().HuboError);
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
}

// Esc on a lookup opened by F5 closes it: it does not open again, though
// the form has not got the focus back yet when the key ends.
TEST_F(BusquedaEnRemesa, EscEnUnaConsultaLaCierraUnaVez) {
    CierraLasConsultasModalesConEsc();
    for (const char* nombre : {"CajaDestino", "TC", "Fecha", "FechaHasta"}) {
        SCOPED_TRACE(nombre);
        consultas = 0;
        CampoTexto* campo = form().Campo(QString::fromLatin1(nombre));
        const QString antes = campo->text();
        Activa();
        campo->setFocus();
        Tecla(Qt::Key_F5);
        QTest::qWait(50);
        EXPECT_EQ(consultas, 1);
        EXPECT_EQ(campo->text(), antes);
    }
    // With the list open, F5 hands the typed text to the field and opens the
    // field's own lookup, once.
    consultas = 0;
    consultasDeLista = 0;
    Activa();
    AbreListaEnCajaDestino(QStringLiteral("te"));
    Tecla(Qt::Key_F5);
    QTest::qWait(50);
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(consultasDeLista, 1);  // the box field's own lookup
    EXPECT_EQ(Texto("CajaDestino"), QStringLiteral("te"));
    EXPECT_TRUE(lista().isHidden());
    Activa();
    EXPECT_EQ(QApplication::focusWidget(), form().Campo(QStringLiteral("CajaDestino")));
    EXPECT_EQ(dialogos.count(), 0);
}

// F5 on the grid's account column: that column is not typed into and has no
// lookup of its own; nothing opens and no error shows.
TEST_F(BusquedaEnRemesa, F5EnLaColumnaDeCuentasNoAbreNada) {
    CierraLasConsultasConEsc();
    CargaCajaDestino();
    Tecla(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(form().MSFlexGrid2->Col(), kColCuenta);
    Tecla(Qt::Key_F5);
    QCoreApplication::processEvents();
    EXPECT_EQ(consultas, 0);
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
}

// A click on the bar while a header field has the focus is that item's
// command, at the first click, and the field is not checked on the way.
TEST_F(BusquedaEnRemesa, UnClicEnLaBarraConUnCampoEnEdicion) {
    CargaCajaDestino();
    form().Campo(QStringLiteral("Fecha"))->setFocus();
    dialogos.answer(vbNo);
    ClicEnLaBarra(QStringLiteral("CANCELAR"));
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Realmente desea abandonar la carga de datos?"));
}

// After a save the focus stands in the destination box: a click on "Cerrar"
// is "Cerrar" (its command ends the program), it does not check the box and
// load its balances again, which would disable "Cerrar" under the pointer.
TEST_F(BusquedaEnRemesa, CerrarTrasGrabarCierra) {
    CargaCajaDestino();
    EscribeImportePrimeraLinea(QStringLiteral("10"));
    dialogos.answer(vbNo);  // no witness
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(QApplication::focusWidget(), form().Campo(QStringLiteral("CajaDestino")));
    ASSERT_EQ(form().MSFlexGrid2->TextMatrix(1, kColCuenta), QString());
    UtilKit& barra = *form().UtilKit1;
    // What the command does is the bar's business to raise: the form's
    // handler (the end of the program) is left out.
    QObject::disconnect(&barra, &UtilKit::click, &form(), nullptr);
    QSignalSpy clics(&barra, &UtilKit::click);
    QTest::mouseClick(&barra, Qt::LeftButton, Qt::NoModifier, barra.ItemRect(QStringLiteral("CERRAR")).center());
    ASSERT_EQ(clics.count(), 1);
    EXPECT_EQ(clics.front().front().toString(), QStringLiteral("CERRAR"));
    EXPECT_EQ(form().MSFlexGrid2->TextMatrix(1, kColCuenta), QString());
    EXPECT_TRUE(barra.ItemEnabled(QStringLiteral("CERRAR")));
    EXPECT_EQ(dialogos.count(), 1);
}

// Ctrl+A in a header field selects its text, as in any text box: the
// letter is no typing and opens no search over the field, so what is typed
// next replaces the selection.
TEST_F(BusquedaEnRemesa, CtrlAInAFieldSelectsItsTextAndOpensNoSearch) {
    for (const char* nombre : {"FechaHasta", "CajaDestino"}) {
        SCOPED_TRACE(nombre);
        CampoTexto* campo = form().Campo(QString::fromLatin1(nombre));
        campo->setFocus();
        campo->deselect();
        Tecla(Qt::Key_A, Qt::ControlModifier);
        EXPECT_FALSE(lista().isVisible());
        EXPECT_EQ(campo->selectedText(), campo->text());
        EXPECT_EQ(QApplication::focusWidget(), campo);
    }
}

}  // namespace
}  // namespace qz
