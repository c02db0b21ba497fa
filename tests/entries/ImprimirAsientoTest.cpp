/*
 * Tests how an accounting entry gets printed. FormulaSeleccionAsiento builds the text that selects
 * the entry's rows, EligeReporteAsiento picks the report and subreport, FormulaEmpresa and
 * FormulaMoneda supply the fixed formulas, and ImprimirAsiento passes all of these to the global
 * ImpresionReportes engine. The table-driven tests check those formulas as plain text. The fixture
 * runs ImprimirAsiento against a copy of the demo database in one of three ways: with a recording
 * engine installed through FijaImpresionReportes, with the real engine writing PDFs, or with the
 * real engine showing a preview. SetUp points the report path, the DSN and the output options at
 * the fixture's folder, and TearDown puts them back, so every test starts from the same global
 * state.
 */
#include "core/Globals.h"
#include "entries/ImpresionReportes.h"
#include "entries/ImprimirAsiento.h"
#include "outside/report/ReportErrors.h"
#include "tests/core/DemoCopyFixture.h"
#include "tests/outside/PdfText.h"
#include "tests/support/ErrorOf.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdlib>

namespace qz {
namespace {

// The definitions the program ships.
QString ShippedReports() {
    // QZ_SOURCE_DIR is a string-literal macro joined to "/Reportes" at compile time. Tests that
    // move the report path away restore it with this value.
    return QStringLiteral(QZ_SOURCE_DIR "/Reportes");
}

// One row of the formula table: the seven inputs of FormulaSeleccionAsiento in call order,
// followed by the exact text expected back.
struct FormulaCase {
    const char* name;
    const char* tc;
    const char* sucursal;
    const char* numero;
    const char* letra;
    const char* mes;
    const char* asiento;
    Variant periodo;
    const char* formula;
};
// A period other than 0 gives the long form, with seven clauses joined by AND. Type, branch,
// number and letter are trimmed and quoted with apostrophes doubled, and the entry number is
// trimmed and left unquoted. The period is quoted exactly as given and the month is inserted
// untouched, so " 5" yields "=  5". A period of 0, "0" or Empty gives the short form with only TC,
// SUCURSAL, NUMERO and LETRA, and a Null period is written as unquoted NULL.
const FormulaCase kFormulas[] = {
    {"long form of the transfer's witness", "RMCJ", "0001", "00000012", "X", "5", "12", Variant("1"),
     "{MV_ASIENTOS.PERIODO} = '1' AND {MV_ASIENTOS.TC} = 'RMCJ' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
     "{MV_ASIENTOS.NUMERO} = '00000012' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 5 AND "
     "{MV_ASIENTOS.NUMERO ASIENTO} = 12"},
    {"texts and entry number trimmed; period and month as given", " RM ", " 0001", "00000012 ", " X ", " 5", " 12 ",
     Variant(" 1"),
     "{MV_ASIENTOS.PERIODO} = ' 1' AND {MV_ASIENTOS.TC} = 'RM' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
     "{MV_ASIENTOS.NUMERO} = '00000012' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} =  5 AND "
     "{MV_ASIENTOS.NUMERO ASIENTO} = 12"},
    {"a numeric period is quoted too", "RMCJ", "0001", "00000012", "X", "5", "12", Variant(int16_t{3}),
     "{MV_ASIENTOS.PERIODO} = '3' AND {MV_ASIENTOS.TC} = 'RMCJ' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
     "{MV_ASIENTOS.NUMERO} = '00000012' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 5 AND "
     "{MV_ASIENTOS.NUMERO ASIENTO} = 12"},
    {"an empty entry number leaves nothing after the last equals sign", "RMCJ", "0001", "00000012", "X", "5", "",
     Variant("1"),
     "{MV_ASIENTOS.PERIODO} = '1' AND {MV_ASIENTOS.TC} = 'RMCJ' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
     "{MV_ASIENTOS.NUMERO} = '00000012' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 5 AND "
     "{MV_ASIENTOS.NUMERO ASIENTO} = "},
    {"apostrophes doubled inside the quotes", "R'M", "0001", "0000'012", "X", "5", "12", Variant("1"),
     "{MV_ASIENTOS.PERIODO} = '1' AND {MV_ASIENTOS.TC} = 'R''M' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
     "{MV_ASIENTOS.NUMERO} = '0000''012' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 5 AND "
     "{MV_ASIENTOS.NUMERO ASIENTO} = 12"},
    {"a Null period reads NULL", "RMCJ", "0001", "00000012", "X", "5", "12", Variant::Null(),
     "{MV_ASIENTOS.PERIODO} = NULL AND {MV_ASIENTOS.TC} = 'RMCJ' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
     "{MV_ASIENTOS.NUMERO} = '00000012' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 5 AND "
     "{MV_ASIENTOS.NUMERO ASIENTO} = 12"},
    {"period 0: the short form", "RMCJ", " 0001 ", "00000012", "X", "5", "12", Variant(int16_t{0}),
     "{MV_ASIENTOS.TC} = 'RMCJ' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00000012' AND "
     "{MV_ASIENTOS.LETRA} = 'X'"},
    {"period \"0\" as text: the short form", "RMCJ", "0001", "00000012", "X", "5", "12", Variant("0"),
     "{MV_ASIENTOS.TC} = 'RMCJ' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00000012' AND "
     "{MV_ASIENTOS.LETRA} = 'X'"},
    {"an Empty period counts as 0", "RMCJ", "0001", "00000012", "X", "5", "12", Variant(),
     "{MV_ASIENTOS.TC} = 'RMCJ' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00000012' AND "
     "{MV_ASIENTOS.LETRA} = 'X'"},
};

// All the cases run inside one test, so SCOPED_TRACE tags any failure with the name of the case
// that produced it.
TEST(FormulaSeleccionAsiento, LongAndShortForms) {
    for (const auto& c : kFormulas) {
        SCOPED_TRACE(c.name);
        // The result is converted to std::string so that it compares directly against the char
        // literal in the table.
        EXPECT_EQ(FormulaSeleccionAsiento(QString::fromUtf8(c.tc), QString::fromUtf8(c.sucursal),
                                          QString::fromUtf8(c.numero), QString::fromUtf8(c.letra),
                                          QString::fromUtf8(c.mes), QString::fromUtf8(c.asiento), c.periodo)
                      .toStdString(),
                  c.formula);
    }
}

// Choosing between the two forms compares the period with zero. "uno" cannot take part in that
// comparison, so the call raises kErrTypeMismatch, which ErrorOf captures.
TEST(FormulaSeleccionAsiento, APeriodThatIsNoNumberCannotBeComparedWithZero) {
    EXPECT_EQ(ErrorOf([] { FormulaSeleccionAsiento("RMCJ", "0001", "1", "X", "5", "12", Variant("uno")); }),
              kErrTypeMismatch);
}

// The cost-centre flag takes precedence: when it is set, the result is AsientoCCosto with
// subreport AsientoSueldosCC whatever the ticket flag says. Otherwise the ticket flag picks the 80
// mm roll report, and with neither flag the plain Asientos report is used. The subreport is empty
// in every case except the cost-centre one.
TEST(EligeReporteAsiento, CostCentreWinsOverTheRollWhichWinsOverA4) {
    struct Case {
        bool ccosto;
        bool ticket;
        const char* reporte;
        const char* subreporte;
    };
    const Case cases[] = {{true, true, "AsientoCCosto", "AsientoSueldosCC"},
                          {true, false, "AsientoCCosto", "AsientoSueldosCC"},
                          {false, true, "Asientos_80mm", ""},
                          {false, false, "Asientos", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "CCosto " << c.ccosto << " Ticket " << c.ticket);
        const ReporteAsiento elegido = EligeReporteAsiento(c.ccosto, c.ticket);
        EXPECT_EQ(elegido.reporte, QString::fromLatin1(c.reporte));
        EXPECT_EQ(elegido.subreporte, QString::fromLatin1(c.subreporte));
    }
}

// A single blank name is kept as it is, not trimmed. FormulaMoneda takes no input and always
// returns the same clause.
TEST(FormulasDelAsiento, CompanyNameQuotedWithItsApostrophesDoubled) {
    EXPECT_EQ(FormulaEmpresa(QStringLiteral("D'Angelo & O'Brien S.A.")),
              QStringLiteral("EMPRESA = 'D''Angelo & O''Brien S.A.'"));
    EXPECT_EQ(FormulaEmpresa(QStringLiteral(" ")), QStringLiteral("EMPRESA = ' '"));
    EXPECT_EQ(FormulaMoneda(), QStringLiteral("ENQUEMONEDA = '1'"));
}

// What the engine was asked, in order.
class MotorGrabador : public ImpresionReportes {
public:
    // Instead of rendering anything, this records each call. Destino and OpcionActiva are read at
    // the moment of the call, so the log shows the state ImprimirAsiento set up before it called
    // the engine. argumentos keeps the string arguments in their declaration order without
    // Parametros, so index 0 is the report and index 8 the subreport.
    void EjecutaReporte(const QString& Reporte, const QStringList& Parametros, const QString& Seleccion,
                        const QString& Conexion, const QString& Formula1, const QString& Formula2,
                        const QString& Formula3, const QString& Formula4, const QString& Formula5,
                        const QString& Subreporte, const QString& SeleccionSubreporte,
                        const QString& Titulo) override {
        llamadas << QStringLiteral("EjecutaReporte destino=%1 opcion=%2").arg(Destino()).arg(OpcionActiva());
        argumentos = {Reporte,  Seleccion,  Conexion,   Formula1,            Formula2, Formula3,
                      Formula4, Formula5,   Subreporte, SeleccionSubreporte, Titulo};
        parametros = Parametros;
    }
    // Logs the end code and then runs the base FinReporte, which the tests rely on to reset the
    // destination and the option.
    void FinReporte(int32_t& Codigo) override {
        llamadas << QStringLiteral("FinReporte %1").arg(Codigo);
        ImpresionReportes::FinReporte(Codigo);
    }
    // llamadas keeps growing across calls, while argumentos and parametros are overwritten and
    // hold only the most recent call.
    QStringList llamadas;
    QStringList argumentos;
    QStringList parametros;
};

// ImprimirAsiento on a copy of the demo database, its main connection open.
class ImprimirAsientoTest : public DemoCopyTest {
protected:
    // The order matters: the demo copy must exist and the main connection must be open before
    // gDB().gDBName is read for the DSN. The DSN carries kClave so that tests can check the
    // password never appears in a PDF or in an error. Because defaultPrinter returns an empty
    // QPrinterInfo, the printer destination writes PDFs into the Documentos folder instead.
    void SetUp() override {
        DemoCopyTest::SetUp();
        Conecta();
        gDSNReportes = QStringLiteral("DSN=") + gDB().gDBName + QStringLiteral("; UID=sa; PWD=") + kClave;
        gImpresionReportes().setRutaReportes(ShippedReports());
        gImpresionReportes().Salida() = report::OutputOptions();
        gImpresionReportes().Salida().defaultPrinter = [] { return QPrinterInfo(); };
        gImpresionReportes().Salida().pdfFolder = carpeta.filePath(QStringLiteral("Documentos"));
    }
    // Undoes SetUp. It detaches any engine a test installed with FijaImpresionReportes and clears
    // the report path, the output options and the DSN before the copy is torn down.
    void TearDown() override {
        FijaImpresionReportes(nullptr);
        gImpresionReportes().setRutaReportes(QString());
        gImpresionReportes().Salida() = report::OutputOptions();
        gDSNReportes.clear();
        DemoCopyTest::TearDown();
    }

    // The key of an entry, read back from MV_ASIENTOS as text.
    struct Remesa {
        QString numero;
        QString periodo;
        QString mes;
        QString asiento;
    };
    // A four-row transfer of the demo history.
    static Remesa UnaRemesa() {
        // Grouping by the four key columns with HAVING COUNT(*) = 4 picks a transfer that has
        // exactly four movement rows, and ORDER BY Numero makes the choice repeatable. EXPECT is
        // used rather than ASSERT because gtest's ASSERT macros only work in functions that return
        // void.
        auto rs = Consulta(QStringLiteral(
            "SELECT TOP 1 Numero, Periodo, MES_OPERATIVO, [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC = 'RMCJ' "
            "GROUP BY Numero, Periodo, MES_OPERATIVO, [NUMERO ASIENTO] HAVING COUNT(*) = 4 ORDER BY Numero"));
        EXPECT_FALSE(rs->EOF_());
        return {CStr(rs->Fields(0).Value()), CStr(rs->Fields(1).Value()), CStr(rs->Fields(2).Value()),
                CStr(rs->Fields(3).Value())};
    }

    // The branch and letter are fixed at "0001" and "X". The first flag, cost centre, is false and
    // the last one, roll ticket, is true, so the report is always Asientos_80mm. pantalla false
    // means the printer destination (1) and true means the screen (0).
    static void Imprime(const Remesa& r, bool pantalla = false, const QString& tc = QStringLiteral("RMCJ")) {
        ImprimirAsiento(tc, QStringLiteral("0001"), r.numero, QStringLiteral("X"), r.mes, r.asiento,
                        Variant(r.periodo), false, pantalla, true);
    }

    // The PDFs the printer destination left, newest last.
    QStringList Pdfs() const {
        // QDir::Time sorts newest first, and Reversed turns that round so the newest file comes
        // last. Only files matching *.pdf are listed.
        QDir dir(carpeta.filePath(QStringLiteral("Documentos")));
        QStringList out;
        for (const QString& f : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            out << dir.filePath(f);
        return out;
    }

    // The password placed in the report DSN. Tests assert it never shows up in PDF text or in
    // error descriptions.
    static inline const QString kClave = QStringLiteral("Cl4ve.Secreta");
};

// The company name is given an apostrophe so the test can see the doubling arrive in Formula1.
TEST_F(ImprimirAsientoTest, CallsTheEngineInTheOrderTheProgramExpects) {
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'D''Angelo Hnos. S.R.L.' WHERE CLAVE = 'NOMBRE'"));
    MotorGrabador motor;
    FijaImpresionReportes(&motor);
    const Remesa r = UnaRemesa();
    Imprime(r);
    // One call with the printer destination and option 1, followed by FinReporte with code 10.
    EXPECT_EQ(motor.llamadas, (QStringList{"EjecutaReporte destino=1 opcion=1", "FinReporte 10"}));
    EXPECT_EQ(motor.argumentos,
              (QStringList{"Asientos_80mm",
                           FormulaSeleccionAsiento("RMCJ", "0001", r.numero, "X", r.mes, r.asiento, Variant(r.periodo)),
                           gDSNReportes, "EMPRESA = 'D''Angelo Hnos. S.R.L.'", "ENQUEMONEDA = '1'", "", "", "", "",
                           "", ""}));
    // Parametros arrives as a list holding a single null string, not as an empty list.
    EXPECT_EQ(motor.parametros, QStringList{QString()});
    // After FinReporte, the destination is back at DestinoImpresora and the option is off.
    EXPECT_EQ(motor.Destino(), motor.DestinoImpresora()) << "FinReporte puts the defaults back";
    EXPECT_FALSE(motor.OpcionActiva());

    // Both the cost-centre and screen flags are set. The new call is logged at index 2 because
    // llamadas already holds the two entries from the first print.
    ImprimirAsiento("RMCJ", "0001", r.numero, "X", r.mes, r.asiento, Variant(r.periodo), true, true, true);
    EXPECT_EQ(motor.llamadas.at(2), QStringLiteral("EjecutaReporte destino=0 opcion=1"));
    EXPECT_EQ(motor.argumentos.at(0), QStringLiteral("AsientoCCosto"));
    EXPECT_EQ(motor.argumentos.at(8), QStringLiteral("AsientoSueldosCC"));
}

// With no default printer the witness becomes a PDF, and a prompt naming its native path is shown;
// answer(vbOK) queues the reply to that prompt in advance. The text must contain the demo company,
// the key "RMCJ 0001-<numero> X", the entry number and one account name, and the page must be 80
// mm wide within 0.5 mm.
TEST_F(ImprimirAsientoTest, WithoutAPrinterTheWitnessIsAPdfOfTheEntry) {
    const Remesa r = UnaRemesa();
    dialogos.answer(vbOK);
    Imprime(r);
    ASSERT_EQ(Pdfs().size(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains(QDir::toNativeSeparators(Pdfs().front())));
    const QString text = test::PdfText(Pdfs().front());
    EXPECT_TRUE(text.contains(QStringLiteral("DISTRIBUIDORA DEL PLATA S.R.L."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("RMCJ 0001-") + r.numero + QStringLiteral(" X"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Asiento: ") + r.asiento)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cheques de terceros en cartera"))) << text.toStdString();
    // Captures both totals as text. They must be equal strings because an entry balances.
    const auto totales =
        QRegularExpression(QStringLiteral("Total Debe\\s+([\\d.,]+)\\s+Total Haber\\s+([\\d.,]+)")).match(text);
    ASSERT_TRUE(totales.hasMatch()) << text.toStdString();
    EXPECT_EQ(totales.captured(1), totales.captured(2));
    EXPECT_FALSE(text.contains(kClave));
    // The page size is read in points and converted to millimetres before comparing.
    EXPECT_NEAR(test::PointsToMm(test::ReadPdfPages(Pdfs().front()).sizePt.width()), 80, 0.5);
}

// The witness's totals stand in the columns their captions name: the debit
// total under "Debe", the credit total under "Haber", each ending nearer its
// own title than the other.
TEST_F(ImprimirAsientoTest, TheWitnessPrintsEachTotalUnderItsColumn) {
    dialogos.answer(vbOK);
    Imprime(UnaRemesa());
    ASSERT_EQ(Pdfs().size(), 1);
    const QStringList lineas = test::PdfText(Pdfs().front()).split(u'\n');
    // Returns the character offset where capture group 1 ends in the line, or -1 when there is no
    // match. Offsets in the extracted text lines stand in for horizontal positions on the page.
    const auto fin = [](const QString& linea, const QRegularExpression& que) {
        const QRegularExpressionMatch m = que.match(linea);
        return m.hasMatch() ? static_cast<int>(m.capturedEnd(1)) : -1;
    };
    const QRegularExpression debe(QStringLiteral("\\b(Debe)\\b")), haber(QStringLiteral("\\b(Haber)\\b"));
    // Anchored at the end of the line, so it captures the last number on a totals line.
    const QRegularExpression importe(QStringLiteral("([\\d.,]+)\\s*$"));
    int finDebe = -1, finHaber = -1, totalDebe = -1, totalHaber = -1;
    for (const QString& linea : lineas) {
        // The header is the line containing "Cuenta / Caja", and it gives where the Debe and Haber
        // titles end.
        if (linea.contains(QStringLiteral("Cuenta / Caja"))) {
            finDebe = fin(linea, debe);
            finHaber = fin(linea, haber);
        } else if (linea.startsWith(QStringLiteral("Total Debe"))) {
            totalDebe = fin(linea, importe);
        } else if (linea.startsWith(QStringLiteral("Total Haber"))) {
            totalHaber = fin(linea, importe);
        }
    }
    const QString texto = lineas.join(u'\n');
    // Checks that the header and both totals were found and that Haber lies to the right of Debe
    // before any distances are compared.
    ASSERT_TRUE(finDebe > 0 && finHaber > finDebe && totalDebe > 0 && totalHaber > 0) << texto.toStdString();
    // For example, if Debe ends at 40 and Haber at 55, a debit total ending at 42 is 2 from Debe
    // and 13 from Haber, so it passes.
    EXPECT_LT(std::abs(totalDebe - finDebe), std::abs(totalDebe - finHaber)) << texto.toStdString();
    EXPECT_LT(std::abs(totalHaber - finHaber), std::abs(totalHaber - finDebe)) << texto.toStdString();
}

// A second workstation's program folder holds no reports of its own: the
// witness is printed with those the build left beside the executable.
TEST_F(ImprimirAsientoTest, WithoutReportsInTheProgramFolderTheShippedOnesServe) {
    const Remesa r = UnaRemesa();
    // The fixture folder holds no report definitions, so the report cannot be found on this path.
    gImpresionReportes().setRutaReportes(carpeta.path());
    // The printing then falls back to the Reportes folder next to the executable, which here is
    // set to the source folder.
    SetExecutableFolderForTest(QStringLiteral(QZ_SOURCE_DIR));  // its Reportes/ is the build's
    dialogos.answer(vbOK);
    Imprime(r);
    // Reset straight after printing, before any ASSERT below can return early.
    SetExecutableFolderForTest({});
    ASSERT_EQ(Pdfs().size(), 1);
    EXPECT_TRUE(test::PdfText(Pdfs().front()).contains(QStringLiteral("Asiento: ") + r.asiento));
}

// showPreview takes the place of running the dialog. The callback shows it, forces a render and
// counts the pages. If the ASSERT inside the lambda fails, it returns only from the lambda,
// leaving paginas at 0.
TEST_F(ImprimirAsientoTest, OnScreenTheEntryOpensInThePreview) {
    int paginas = 0;
    gImpresionReportes().Salida().showPreview = [&](QPrintPreviewDialog& dialog) {
        dialog.show();
        auto* vista = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(vista, nullptr);
        vista->updatePreview();
        paginas = vista->pageCount();
    };
    Imprime(UnaRemesa(), true);
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(Pdfs().isEmpty());
}

// Each case breaks one thing in prepara, and RaisedBy collects the VbError that Imprime raises.
// The error number, the source and the description are checked, and the description must not
// contain the password. At the end of every pass the report path, the DSN and the open flag are
// restored, so each case fails for its own reason alone.
TEST_F(ImprimirAsientoTest, EveryEngineFailureReachesTheCallerAsAClearError) {
    const Remesa r = UnaRemesa();
    struct Case {
        const char* name;
        std::function<void()> prepara;
        const char* numero;  // nullptr: the transfer's own
        int32_t number;
        const char* explains;
    };
    // In order: a number with no rows, an empty report folder, a DSN naming another database, and
    // a closed connection.
    const Case cases[] = {
        {"no such entry", [] {}, "99999999", report::kErrReportData, "No hay datos para el reporte «Asientos_80mm»"},
        {"no report definitions",
         [this] { gImpresionReportes().setRutaReportes(carpeta.filePath(QStringLiteral("vacia"))); }, nullptr,
         report::kErrReportFile, "No se encontró el reporte «Asientos_80mm»"},
        {"a data source other than the open database",
         [] { gDSNReportes = QStringLiteral("DSN=OTRA; UID=sa; PWD=") + kClave; }, nullptr, report::kErrReportData,
         "El origen de datos «OTRA» del reporte no es la base de datos abierta"},
        {"no connection", [] { gDB().gOpenFlag = false; }, nullptr, report::kErrReportData,
         "No hay conexión con la base de datos."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepara();
        Remesa remesa = r;
        // Only the first case replaces the transfer's number; the others keep the real one.
        if (c.numero) remesa.numero = QString::fromLatin1(c.numero);
        const VbError e = RaisedBy([&] { Imprime(remesa); });
        EXPECT_EQ(e.number, c.number);
        EXPECT_EQ(e.source, report::ReportErrorSource());
        EXPECT_TRUE(e.description.contains(QString::fromUtf8(c.explains))) << e.description.toStdString();
        EXPECT_FALSE(e.description.contains(kClave)) << e.description.toStdString();
        gImpresionReportes().setRutaReportes(ShippedReports());
        gDSNReportes = QStringLiteral("DSN=") + gDB().gDBName + QStringLiteral("; UID=sa; PWD=") + kClave;
        gDB().gOpenFlag = true;
    }
    // No case leaves a PDF, and the engine itself shows no dialog.
    EXPECT_TRUE(Pdfs().isEmpty());
    EXPECT_EQ(dialogos.count(), 0) << "the engine shows nothing of its own: the caller tells the user";
}

}  // namespace
}  // namespace qz
