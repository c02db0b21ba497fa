// A transfer as a cashier makes it: the form started on a copy of the demo
// database, driven by keys only, and what reached the database.
#include "transfer/FrmMvPagos.h"

#include "tests/core/DemoCopyFixture.h"

#include "base/Program.h"
#include "core/Globals.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/demo/EmbeddedProcedures.h"
#include "transfer/ColumnasGrilla.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace qz {
namespace {

class RemesaPorTeclado : public DemoCopyTest {
protected:
    // The form reads the server's date: the demo's history ends today.
    static void SetUpTestSuite() {
        ado::RegisterEmbeddedProcedures();
        plantilla_ = new QTemporaryDir;
        SetProgramFolderForTest(plantilla_->path());
        demo::CreateDemoDatabase(plantilla_->filePath(QStringLiteral("DEMO.db")), QDate::currentDate(),
                                 [](const QString& p) { return FuncionesGenerales().CodificaTexto(p); });
    }

    void SetUp() override {
        DemoCopyTest::SetUp();
        // A cashier's workstation in Argentina: decimal comma, thousands point.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        gFuncionesGenerales().setLocale(QLocale());
        form_ = std::make_unique<FrmMvPagos>();
        form_->Form_Load(QStringLiteral("@Server=SQLITE; @DbName=") + ruta +
                         QStringLiteral("; @Usuario=CAJERO; @Password=cajero; @Caja=2;"));
        ASSERT_TRUE(gDB().gOpenFlag);
        form_->show();
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    void TearDown() override {
        form_.reset();
        QLocale::setDefault(QLocale::c());
        gFuncionesGenerales().setLocale(QLocale());
        DemoCopyTest::TearDown();
    }

    FrmMvPagos& form() { return *form_; }
    QString Texto(const char* campo) { return form_->Campo(QString::fromLatin1(campo))->text(); }

    static void Tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, tecla, modificadores);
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

    std::unique_ptr<FrmMvPagos> form_;
};

TEST_F(RemesaPorTeclado, SavesOneBalancedEntryWithTheCounterAdvance) {
    const QString numero = Texto("NUMERO");
    ASSERT_EQ(numero.size(), 8);
    CargaCajaDestino();
    EscribeImportePrimeraLinea(QStringLiteral("1000,5"));
    EXPECT_EQ(form().ImporteCelda(form().MSFlexGrid2, 1, kColImporte), Currency::parsePlain(QStringLiteral("1000.5")).value());
    const std::map<QString, qint64> moviendo = ImportesGrilla();

    dialogos.answer(vbNo);  // no receipt of the entry
    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
    EXPECT_EQ(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
    EXPECT_EQ(Asiento(numero, QStringLiteral("H"), QStringLiteral("   2")), moviendo);
    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CTROL_CPTE"),
                     QStringLiteral("TC = 'RMCJ' AND SUCURSAL = '0001' AND NUMERO = '%1' AND LETRA = 'X'").arg(numero)),
              1);
    // The book keeps the number that comes next.
    EXPECT_EQ(CLng(Valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1"))),
              numero.toInt() + 1);
    // The form is ready for the next transfer, with the next number.
    EXPECT_EQ(Texto("NUMERO"), QStringLiteral("%1").arg(numero.toInt() + 1, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(form().MSFlexGrid2->TextMatrix(1, kColCuenta), QString());
}

// Another workstation took the proposed number meanwhile (its control row and
// the book's advance are there): the save is refused by the database,
// renumbered and saved again, and the cashier is told.
TEST_F(RemesaPorTeclado, ANumberTakenMeanwhileIsRenumberedAndTold) {
    const QString numero = Texto("NUMERO");
    CargaCajaDestino();
    {
        auto otroPuesto = std::make_shared<ado::Connection>();
        otroPuesto->Open(demo::EmbeddedConnectionString(ruta));
        otroPuesto->Execute(
            QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('RMCJ','0001','%1','X')").arg(numero));
        otroPuesto->Execute(
            QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = %1 WHERE CODIGO = 'RMCJ' AND TALONARIO = 1").arg(numero.toInt() + 1));
        otroPuesto->Close();
    }
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    const QString siguiente = QStringLiteral("%1").arg(numero.toInt() + 1, 8, 10, QLatin1Char('0'));

    dialogos.answer(vbNo).answer(vbOK);
    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("El numero asignado es: 0001 %1X").arg(siguiente));
    EXPECT_TRUE(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")).empty());
    EXPECT_EQ(Asiento(siguiente, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
    EXPECT_EQ(Asiento(siguiente, QStringLiteral("H"), QStringLiteral("   2")), moviendo);
}

// Each header rule refuses what a cashier may type wrong, with its message,
// and keeps the focus on the field.
TEST_F(RemesaPorTeclado, HeaderRulesRefuseWhatCannotBeSaved) {
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"CajaDestino", "2", "Caja Destino debe ser distinto a Caja Origen"},
        {"CajaDestino", "99", "Caja inexistente en Tablas"},
        {"FechaDesde", "10/12/025", "La Fecha Ingresada no es válida!!!"},
        {"Fecha", "31/02/2026", "La Fecha Ingresada no es válida!!!"},
        {"TC", "ZZZ", "El Tipo de Comprobante informado es inexistente!!!"},
        {"Detalle", "", "Debe Informar el Concepto!!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        CampoTexto* campo = form().Campo(QString::fromLatin1(c.campo));
        campo->setEnabled(true);
        campo->setFocus();
        campo->setText(QString::fromUtf8(c.texto));
        dialogos.answer(vbOK);
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.lastPrompt(), QString::fromUtf8(c.mensaje));
        EXPECT_TRUE(form().HuboError);
        EXPECT_EQ(QApplication::focusWidget(), campo);
    }
}

// An amount above what the line holds is refused and the line keeps its own.
TEST_F(RemesaPorTeclado, AnAmountAboveTheBalanceIsRefused) {
    CargaCajaDestino();
    const Currency antes = form().ImporteCelda(form().MSFlexGrid2, 1, kColImporte);
    dialogos.answer(vbOK);
    EscribeImportePrimeraLinea(QStringLiteral("999999999"));
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral("Importe incorrecto"))) << dialogos.lastPrompt().toStdString();
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(form().ImporteCelda(form().MSFlexGrid2, 1, kColImporte), antes);
}

}  // namespace
}  // namespace qz
