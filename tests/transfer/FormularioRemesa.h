#pragma once

// The transfer form started on a copy of the demo database made with today's
// date, shown and active, with helpers to drive it by keys and read what it
// holds and what reached the database.
#include "transfer/FrmMvPagos.h"

#include "tests/core/DemoCopyFixture.h"
#include "tests/support/Plazos.h"

#include "base/Program.h"
#include "controls/actionbar/UtilKit.h"
#include "controls/search/Rt_BusquedaCodigo.h"
#include "core/Globals.h"
#include "outside/components/LocaleDelPuesto.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/Connection.h"
#include "outside/demo/EmbeddedProcedures.h"
#include "transfer/ColumnasGrilla.h"

#include <QApplication>
#include <QTest>

#include <QKeyEvent>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qz {

// What runs on each statement the program sends (before it runs), while it
// lives: a key or a click arriving among the reads of a command.
class AlEnviarSentencia {
public:
    explicit AlEnviarSentencia(std::function<void(const QString&)> accion) {
        Accion() = std::move(accion);
        ado::SetStatementObserver(&Observa);
    }
    ~AlEnviarSentencia() {
        ado::SetStatementObserver(nullptr);
        Accion() = nullptr;
    }
    AlEnviarSentencia(const AlEnviarSentencia&) = delete;
    AlEnviarSentencia& operator=(const AlEnviarSentencia&) = delete;

private:
    static std::function<void(const QString&)>& Accion() {
        static std::function<void(const QString&)> accion;
        return accion;
    }
    static void Observa(const QString& texto) {
        if (Accion()) Accion()(texto);
    }
};

// Every box takes the activation from the form, which the window system
// gives back only later: until then the form has no focused control.
class CuadrosQueSeLlevanElFoco : public DialogAdapter {
public:
    explicit CuadrosQueSeLlevanElFoco(DialogAdapter* respuestas)
        : respuestas_(respuestas), previo_(setDialogAdapter(this)) {}
    ~CuadrosQueSeLlevanElFoco() override { setDialogAdapter(previo_); }

    int msgBox(const QString& prompt, int buttons, const QString& title) override {
        QApplication::setActiveWindow(nullptr);
        return respuestas_->msgBox(prompt, buttons, title);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& texto) override {
        return respuestas_->inputBox(prompt, title, texto);
    }

private:
    DialogAdapter* respuestas_;
    DialogAdapter* previo_;
};

class FormularioRemesa : public DemoCopyTest {
protected:
    // The form reads the server's date: the demo's history ends today.
    static void SetUpTestSuite() {
        ado::RegisterEmbeddedProcedures();
        plantilla_ = new QTemporaryDir;
        SetProgramFolderForTest(plantilla_->path());
        demo::CreateDemoDatabase(plantilla_->filePath(QStringLiteral("DEMO.db")), QDate::currentDate(),
                                 [](const QString& p) { return FuncionesGenerales().CodificaTexto(p); });
    }

    // Who starts the program and with which box.
    virtual QString Ingreso() const { return QStringLiteral("@Usuario=CAJERO; @Password=cajero; @Caja=2;"); }
    // Where it connects: the embedded engine on the test's copy.
    virtual QString Conexion() const { return QStringLiteral("@Server=SQLITE; @DbName=") + ruta + QStringLiteral("; "); }

    void SetUp() override {
        DemoCopyTest::SetUp();
        // A machine that names no locale, as CI's: the program works as on a
        // cashier's workstation in Argentina (decimal comma, thousands point).
        AplicaLocaleDelPuesto(QLocale::c());
        PreparaBase();
        Inicia(Ingreso());
    }

    // The program started anew, as the suite's menu or a point of sale
    // starts it: who, with which box and what else its parameter string says.
    void Inicia(const QString& ingreso) {
        form_.reset();
        Reinicia();
        form_ = std::make_unique<FrmMvPagos>();
        form_->Form_Load(Conexion() + ingreso);
        ASSERT_TRUE(gDB().gOpenFlag);
        form_->show();
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get(), test::kPlazoMs));
    }

    void TearDown() override {
        form_.reset();
        QLocale::setDefault(QLocale::c());
        gFuncionesGenerales().setLocale(QLocale());
        DemoCopyTest::TearDown();
    }

    // What a suite adds to its copy of the database before the form starts.
    virtual void PreparaBase() {}

    FrmMvPagos& form() { return *form_; }
    QString Texto(const char* campo) { return form_->Campo(QString::fromLatin1(campo))->text(); }

    static void Tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, tecla, modificadores);
    }
    // A command key as the form's key preview hands it to the action bar;
    // the exit status when the command ended the program. (An end thrown
    // through Qt's own key dispatch would leave Qt's bookkeeping behind.)
    std::optional<int> ComandoPorTecla(Qt::Key tecla) {
        const ThrowOnEndProgram fin;
        try {
            form_->UtilKit1->KeyAnalisis(KeyCodeVb(QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier)));
        } catch (const ProgramEnded& e) {
            return e.code;
        }
        return std::nullopt;
    }
    static void Escribe(const QString& texto) {
        for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }

    // Header filled by Enter from the destination box on: its check loads the
    // origin box's balances into the grid.
    void CargaCajaDestino() {
        form_->Campo(QStringLiteral("CajaDestino"))->setFocus();
        Tecla(Qt::Key_Return);
        ASSERT_GT(form_->MSFlexGrid2->Rows(), 1);
        ASSERT_FALSE(form_->MSFlexGrid2->TextMatrix(1, kColCuenta).isEmpty());
    }

    // Shift+Enter jumps to the grid; the amount of the first line is typed over.
    void EscribeImportePrimeraLinea(const QString& importe) {
        Tecla(Qt::Key_Return, Qt::ShiftModifier);
        Tecla(Qt::Key_Right);
        Tecla(Qt::Key_Right);
        ASSERT_EQ(form_->MSFlexGrid2->Col(), kColImporte);
        Escribe(importe);
        Tecla(Qt::Key_Return);
    }

    // What the grid will move: account, amount in cents.
    std::map<QString, qint64> ImportesGrilla() {
        std::map<QString, qint64> importes;
        for (int fila = 1; fila < form_->MSFlexGrid2->Rows(); ++fila) {
            const Currency importe = form_->ImporteCelda(form_->MSFlexGrid2, fila, kColImporte);
            if (importe != Currency()) importes[form_->MSFlexGrid2->TextMatrix(fila, kColCuenta)] += importe.raw() / 100;
        }
        return importes;
    }

    // The entry of a voucher number, per account and side, in cents.
    std::map<QString, qint64> Asiento(const QString& numero, const QString& lado, const QString& caja) {
        std::map<QString, qint64> filas;
        auto rs = Consulta(QStringLiteral("SELECT CUENTA, IMPORTE FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND SUCURSAL = '0001' "
                                          "AND NUMERO = '%1' AND LETRA = 'X' AND [DEBE-HABER] = '%2' AND IdCajas = '%3'")
                               .arg(numero, lado, caja));
        for (; !rs->EOF_(); rs->MoveNext())
            filas[CStr(rs->Fields(0).Value())] += CCur(rs->Fields(1).Value()).raw() / 100;
        return filas;
    }

    // F2 with the witness declined: the entry of `numero` moves `moviendo`
    // from box 2 to box 4, and its control row is there.
    void GrabaSinTestigo(const QString& numero, const std::map<QString, qint64>& moviendo) {
        dialogos.answer(vbNo);
        Tecla(Qt::Key_F2);
        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
        EXPECT_EQ(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
        EXPECT_EQ(Asiento(numero, QStringLiteral("H"), QStringLiteral("   2")), moviendo);
        EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CTROL_CPTE"),
                         QStringLiteral("TC = 'RMCJ' AND SUCURSAL = '0001' AND NUMERO = '%1' AND LETRA = 'X'").arg(numero)),
                  1);
    }

    std::unique_ptr<FrmMvPagos> form_;
};

}  // namespace qz
