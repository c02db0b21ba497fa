// The header of the form on the demo database: the date, voucher-type and
// letter rules as Enter runs them, the lookups of F5 and the proforma options.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

#include "controls/actionbar/UtilKit.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/MuestraModal.h"

#include <QLabel>
#include <QRadioButton>

#include <functional>
#include <optional>
#include <vector>

namespace qz {
namespace {

// Tests of the transfer form's header on the demo database. The fixture adds a field accessor and
// an Enter helper to FormularioRemesa, plus a hook that scripts the next lookup dialog. Each case
// restarts the form with Inicia and then acts on one field. The lookup tests swap the modal-show
// and date-asker hooks, and both TearDown and each F5 case put them back, so no scripted user
// reaches a later case. Dia gives a day counted from today as FechaDmy writes it, so the expected
// texts follow the current date.
QString Dia(int desdeHoy) { return FechaDmy(QDate::currentDate().addDays(desdeHoy)); }

class EncabezadoRemesa : public FormularioRemesa {
protected:
    void TearDown() override {
        // Both hooks are cleared before the base teardown, so a lambda holding this fixture is not
        // left installed after the fixture is gone.
        SetModalShowForTest({});
        FuncionesGenerales::SetDateAskerForTest({});
        FormularioRemesa::TearDown();
    }

    CampoTexto* Campo(const char* nombre) { return form().Campo(QString::fromLatin1(nombre)); }

    // The text typed over a field and confirmed with Enter.
    void EnterEn(const char* campo, const QString& texto) {
        CampoTexto* c = Campo(campo);
        c->setFocus();
        c->setText(texto);
        Tecla(Qt::Key_Return);
    }

    // The next lookup dialog is driven by `usuario` instead of waiting for one.
    void AlMostrarLista(std::function<void(Lib_FrmCons3&)> usuario) {
        // The hook counts each shown dialog in listas_ and requires a Lib_FrmCons3. A failed
        // ASSERT inside the lambda returns only from the lambda, so the scripted user is skipped.
        // The window is activated and events processed first so the key clicks reach its widgets.
        SetModalShowForTest([this, usuario](QDialog& d) {
            ++listas_;
            auto* lista = dynamic_cast<Lib_FrmCons3*>(&d);
            ASSERT_NE(lista, nullptr);
            d.activateWindow();
            QApplication::processEvents();
            usuario(*lista);
        });
    }

    // Dialogs shown by the hook; each F5 case resets it to zero before pressing F5.
    int listas_ = 0;
};

// Each rule refuses with its message or accepts and fills what follows from
// the field; a refused field keeps the focus.
TEST_F(EncabezadoRemesa, TheDateVoucherTypeAndLetterRules) {
    using Campos = std::vector<std::pair<const char*, QString>>;
    struct Caso {
        const char* nombre;
        Campos antes;  // typed first, without a check
        const char* campo;
        QString texto;
        const char* mensaje;  // nullptr: accepted
        Campos despues;
    };
    // Worked cases: branch "7" is padded to four digits as "0007", number "45" to eight as
    // "00000045"; "fc" is refused like its capitals.
    const Caso casos[] = {
        {"an empty accounting date becomes today's and is refused", {}, "Fecha", QString(), "Debe informar la fecha!!!",
         {{"Fecha", Dia(0)}}},
        {"an accounting date outside the operating window", {}, "Fecha", QStringLiteral("31/12/2010"),
         "La Fecha Ingresada esta fuera del Rango de Fechas Posibles", {}},
        {"balances up to after the accounting date", {{"Fecha", Dia(0)}}, "FechaHasta", Dia(1),
         "La fecha de Saldos no puede ser mayor a la fecha del movimiento.", {}},
        {"balances up to yesterday: the accounting date follows", {}, "FechaHasta", Dia(-1), nullptr,
         {{"FechaHasta", Dia(-1)}, {"Fecha", Dia(-1)}}},
        {"no voucher type", {}, "TC", QString(),
         "No se ha definido el Tipo de Comprobante a utilizar!  -Por favor verifique en configuración...", {}},
        {"a voucher type of another movement, in any case", {}, "TC", QStringLiteral("fc"),
         "El comprobante Informado no se puede utilizar para este movimiento!!!", {}},
        {"the proforma transfers' type proposes its next voucher", {}, "TC", QStringLiteral("PGFP"), nullptr,
         {{"SUCURSAL", QStringLiteral("0001")}, {"NUMERO", QStringLiteral("00000051")}, {"LETRA", QStringLiteral("X")}}},
        {"a branch is required", {}, "SUCURSAL", QString(), "Se debe informar el Campo: SUCURSAL", {}},
        {"a branch is padded", {}, "SUCURSAL", QStringLiteral("7"), nullptr, {{"SUCURSAL", QStringLiteral("0007")}}},
        {"a number is padded", {}, "NUMERO", QStringLiteral("45"), nullptr, {{"NUMERO", QStringLiteral("00000045")}}},
        {"a letter the suite does not issue", {}, "LETRA", QStringLiteral("Z"),
         " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M", {}},
        {"a branch no book of the type numbers", {{"SUCURSAL", QStringLiteral("0009")}}, "LETRA", QStringLiteral("X"),
         "El punto de venta informado no corresponde con la configuración del comprobante ingresado.\r\n"
         "Verifique las Tablas de Comprobantes",
         {}},
        {"a free voucher: its letter opens the grid", {}, "LETRA", QStringLiteral("X"), nullptr, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh form per case keeps focus, HuboError and filled fields from leaking between
        // cases; a fatal start failure stops the loop instead of testing a half-built form.
        Inicia(Ingreso());
        if (HasFatalFailure()) return;
        // The preset fields are written without Enter, so their own rules never run and only the
        // checked field's rule can show a box.
        for (const auto& [campo, texto] : c.antes) Campo(campo)->setText(texto);
        const int cuadros = dialogos.count();
        // An OK is queued only when a box is expected, so an extra or missing box fails both
        // allAnswersUsed and the count check below.
        if (c.mensaje) dialogos.answer(vbOK);

        EnterEn(c.campo, c.texto);

        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.count(), cuadros + (c.mensaje ? 1 : 0));
        if (c.mensaje) {
            EXPECT_EQ(dialogos.lastPrompt(), QString::fromUtf8(c.mensaje));
            EXPECT_EQ(dialogos.shown().back().title, QStringLiteral("Aviso al operador..."));
            EXPECT_EQ(QApplication::focusWidget(), Campo(c.campo));
        }
        // HuboError must be set exactly when the rule refused.
        EXPECT_EQ(form().HuboError, c.mensaje != nullptr);
        for (const auto& [campo, texto] : c.despues) EXPECT_EQ(Campo(campo)->text(), texto) << campo;
        // Only an accepted letter opens the grid: GRABAR is enabled and the cursor sits on row 1
        // at the amount column; every other case must leave GRABAR disabled.
        const bool abreGrilla = QLatin1String(c.campo) == QLatin1String("LETRA") && !c.mensaje;
        EXPECT_EQ(form().UtilKit1->ItemEnabled(QStringLiteral("GRABAR")), abreGrilla);
        if (abreGrilla) {
            EXPECT_EQ(form().MSFlexGrid2->Col(), kColImporte);
            EXPECT_EQ(form().MSFlexGrid2->Row(), 1);
        }
    }
}

// F5 opens the lookup of the field in hand: the calendar for a date, the
// table's list for a box or a voucher type. What is chosen is written and
// confirmed as Enter would; a lookup closed leaves the field as it was.
TEST_F(EncabezadoRemesa, F5LooksUpTheFieldInHand) {
    struct Caso {
        const char* nombre;
        const char* campo;
        std::function<void()> usuario;
        std::vector<std::pair<const char*, QString>> despues;
        int listas;
    };
    const Caso casos[] = {
        {"a date from the calendar",
         "FechaHasta",
         [] {
             // The calendar is answered with yesterday; the expected row shows the accounting date
             // following the balance date, as Enter does.
             FuncionesGenerales::SetDateAskerForTest(
                 [](const QDate&) { return std::optional<QDate>(QDate::currentDate().addDays(-1)); });
         },
         {{"FechaHasta", Dia(-1)}, {"Fecha", Dia(-1)}},
         0},
        {"the calendar closed",
         "FechaHasta",
         [] { FuncionesGenerales::SetDateAskerForTest([](const QDate&) { return std::nullopt; }); },
         {{"FechaHasta", Dia(0)}, {"Fecha", Dia(0)}},
         0},
        {"a box from its list",
         "CajaDestino",
         [this] {
             AlMostrarLista([](Lib_FrmCons3& d) {
                 QTest::keyClicks(d.CmbSearch[0], QStringLiteral("CAJA CENTRAL"));
                 QTest::keyClick(d.ListView1, Qt::Key_Return);
             });
         },
         {{"CajaDestino", QStringLiteral("1")}, {"Detalle", QStringLiteral("Remesas (2-1)")}},
         1},
        {"the box list closed",
         "CajaDestino",
         [this] {
             // Escape closes the list: the box keeps 4 and the detail stays empty.
             AlMostrarLista([](Lib_FrmCons3& d) { QTest::keyClick(d.ListView1, Qt::Key_Escape); });
         },
         {{"CajaDestino", QStringLiteral("4")}, {"Detalle", QString()}},
         1},
        {"a voucher type from its list",
         "TC",
         [this] {
             AlMostrarLista([](Lib_FrmCons3& d) {
                 QTest::keyClicks(d.CmbSearch[1], QStringLiteral("PGFP"));
                 QTest::keyClick(d.CmbSearch[1], Qt::Key_Return);
             });
         },
         {{"TC", QStringLiteral("PGFP")}, {"NUMERO", QStringLiteral("00000051")}},
         1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Inicia(Ingreso());
        if (HasFatalFailure()) return;
        listas_ = 0;
        // The case installs its hook before focus moves, since F5 opens the dialog at once.
        c.usuario();
        Campo(c.campo)->setFocus();

        Tecla(Qt::Key_F5);

        // No message box is expected in any F5 case, closed lookups included.
        EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
        EXPECT_EQ(listas_, c.listas);
        for (const auto& [campo, texto] : c.despues) EXPECT_EQ(Campo(campo)->text(), texto) << campo;
        // Cleared per case because the next case may install a different hook, or a date case none
        // for lists.
        SetModalShowForTest({});
        FuncionesGenerales::SetDateAskerForTest({});
    }
}

// The proforma options, offered to the users who see proforma vouchers: each
// sets the voucher type and its next number, and filters what the box holds.
TEST_F(EncabezadoRemesa, TheProformaOptionsChooseTheVoucherTypeAndTheMovements) {
    // Before the admin session starts, the default user sees none of the proforma options.
    for (QRadioButton* opcion : form().OptProforma) EXPECT_FALSE(opcion->isVisible());  // the cashier sees none
    Inicia(QStringLiteral("@Usuario=ADMIN; @Password=admin; @Caja=2;"));
    const QString numeroRemesa = Texto("NUMERO");
    struct Caso {
        const char* nombre;
        int opcion;
        const char* tc;
        QString numero;
        const char* descripcion;
        bool conLineas;  // the box's movements count in the load
    };
    const Caso casos[] = {
        {"proforma: the proforma transfers' book, and no ordinary movement", 0, "PGFP", QStringLiteral("00000051"),
         "REMESA PROFORMA", false},
        {"no proforma: the transfers' own book", 1, "RMCJ", numeroRemesa, "REMESA ENTRE CAJAS", true},
        {"both", 2, "RMCJ", numeroRemesa, "REMESA ENTRE CAJAS", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QRadioButton* opcion = form().OptProforma[c.opcion];
        ASSERT_TRUE(opcion->isVisible());
        // The click lands at x=4, mid-height, on the button's indicator rather than its label.
        QTest::mouseClick(opcion, Qt::LeftButton, Qt::NoModifier, QPoint(4, opcion->height() / 2));
        EXPECT_TRUE(opcion->isChecked());
        EXPECT_EQ(Texto("TC"), QString::fromLatin1(c.tc));
        EXPECT_EQ(Texto("NUMERO"), c.numero);
        EXPECT_EQ(form().LblDescTco->text(), QString::fromLatin1(c.descripcion));
        // After each option the box is reloaded; an empty account in row 1 means the option
        // filtered out every ordinary movement, as proforma does.
        form().CargaCaja();
        EXPECT_EQ(form().MSFlexGrid2->TextMatrix(1, kColCuenta).isEmpty(), !c.conLineas);
        form().DetalleOn(false);
    }
    // None of the three options may raise a message box.
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
}

}  // namespace
}  // namespace qz
