/*
 * Runs the report engine end to end against a demo database built once per suite in a temporary
 * program folder. PrepareReport takes a ReportRequest, finds the shipped definition, checks the
 * selection, reads rows through the connection and lays out pages. WritePdf and DeliverReport then
 * turn the resulting document into a PDF, a preview or printer output. The tests read the PDF text
 * and page sizes back through helpers. The fixture picks real entries by querying MV_ASIENTOS, so
 * the checks rest on what the demo data holds rather than on fixed keys, and each test opens its
 * own connection.
 */
#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/report/ReportData.h"
#include "outside/report/ReportEngine.h"
#include "outside/report/ReportErrors.h"
#include "outside/report/ReportOutput.h"
#include "tests/outside/PdfText.h"
#include "tests/outside/QtPrinters.h"
#include "tests/support/ErrorOf.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qz::report {
namespace {

// Passed to CreateDemoDatabase as its reference day, so the demo data is the same on every run.
const QDate kToday(2026, 3, 14);
const QString kShipped = QStringLiteral(QZ_SOURCE_DIR "/Reportes");
// The doubled apostrophe inside the quoted value stands for a single one, which is how the printed
// PDF must show the name.
const QString kCompany = QStringLiteral("EMPRESA = 'D''Angelo Hnos. S.R.L.'");

// The key of one entry of the demo database, and its long selection formula.
struct DemoEntry {
    QString numero;
    int periodo = 0;
    int mes = 0;
    int asiento = 0;
    QString tc;
    QString letra;

    // Seven fields are needed because other periods and months reuse entry numbers. PERIODO, TC,
    // SUCURSAL, NUMERO and LETRA are quoted; MES_OPERATIVO and NUMERO ASIENTO are bare numbers.
    // Each .arg fills the lowest remaining placeholder, so arg(periodo) takes %1, arg(tc, numero,
    // letra) takes %2 to %4, then %5 and %6.
    QString formula() const {
        return QStringLiteral("{MV_ASIENTOS.PERIODO} = '%1' AND {MV_ASIENTOS.TC} = '%2' AND {MV_ASIENTOS.SUCURSAL} = "
                              "'0001' AND {MV_ASIENTOS.NUMERO} = '%3' AND {MV_ASIENTOS.LETRA} = '%4' AND "
                              "{MV_ASIENTOS.MES_OPERATIVO} = %5 AND {MV_ASIENTOS.NUMERO ASIENTO} = %6")
            .arg(periodo)
            .arg(tc, numero, letra)
            .arg(mes)
            .arg(asiento);
    }
    // The voucher as printed on the report. With tc "RMCJ", numero N and letra L it gives "RMCJ
    // 0001-N L", using the same branch 0001 as the formula.
    QString key() const { return tc + QStringLiteral(" 0001-") + numero + u' ' + letra; }
};

class ReportEngineTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one demo database. The demo builder gets
    // a callback that passes each string it receives through FuncionesGenerales::CodificaTexto.
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        SetProgramFolderForTest(folder_->path());
        path_ = folder_->filePath(QStringLiteral("DEMO.db"));
        demo::CreateDemoDatabase(path_, kToday, [](const QString& p) { return FuncionesGenerales().CodificaTexto(p); });
    }
    // The program folder setting is replaced before the temporary folder it pointed into is
    // deleted.
    static void TearDownTestSuite() {
        SetProgramFolderForTest({});
        delete folder_;
    }

    // A fresh connection for each test over the shared file.
    void SetUp() override {
        connection_ = std::make_shared<ado::Connection>();
        connection_->Open(demo::EmbeddedConnectionString(path_));
    }

    // The first entry of a voucher type with `rows` rows (and, when asked,
    // in a currency other than the local one).
    DemoEntry entry(const QString& tc, int rows, bool foreign = false) const {
        // Groups the lines by voucher and keeps only vouchers with exactly `rows` lines. Moneda =
        // 1 picks local-currency lines, and <> 1 picks the others. Ordering by Numero with TOP 1
        // makes the choice the same on every run, and an empty result fails the test.
        auto rs = std::make_shared<ado::Recordset>();
        rs->Open(QStringLiteral("SELECT TOP 1 Numero, Periodo, MES_OPERATIVO, [NUMERO ASIENTO], letra FROM MV_ASIENTOS "
                                "WHERE TC = '%1' AND Moneda %2 1 GROUP BY Numero, Periodo, MES_OPERATIVO, "
                                "[NUMERO ASIENTO], letra HAVING COUNT(*) = %3 ORDER BY Numero")
                     .arg(tc, foreign ? QStringLiteral("<>") : QStringLiteral("="))
                     .arg(rows),
                 connection_);
        EXPECT_FALSE(rs->EOF_());
        DemoEntry e;
        e.numero = CStr(rs->Fields(0).Value());
        e.periodo = CLng(rs->Fields(1).Value());
        e.mes = CLng(rs->Fields(2).Value());
        e.asiento = CLng(rs->Fields(3).Value());
        e.letra = CStr(rs->Fields(4).Value());
        e.tc = tc;
        return e;
    }

    // `where` is appended as raw SQL, and only test-built conditions are passed here.
    int count(const QString& where) const {
        auto rs = std::make_shared<ado::Recordset>();
        rs->Open(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE ") + where, connection_);
        return CLng(rs->Fields(0).Value());
    }

    // Every request reads the shipped definitions and supplies two named formulas. ENQUEMONEDA is
    // '1', which compares equal to a Moneda of 1, as ReportFormulaTest shows.
    ReportRequest request(const QString& name, const QString& selection) const {
        ReportRequest r;
        r.folder = kShipped;
        r.name = name;
        r.selection = selection;
        r.formulas = {kCompany, QStringLiteral("ENQUEMONEDA = '1'")};
        return r;
    }

    // Files land in this test's own output_ folder, so names only need to be unique within one
    // test.
    QString pdf(const ReportDocument& doc, const QString& name) {
        const QString file = output_.filePath(name + QStringLiteral(".pdf"));
        WritePdf(doc, file);
        return file;
    }

    static inline QTemporaryDir* folder_ = nullptr;
    static inline QString path_;
    std::shared_ptr<ado::Connection> connection_;
    QTemporaryDir output_;
};

TEST_F(ReportEngineTest, TheSelectionReadsExactlyOneEntrysRows) {
    const DemoEntry e = entry(QStringLiteral("RMCJ"), 4);
    // Other months and periods reuse the entry number: the formula must tell them apart.
    ASSERT_GT(count(QStringLiteral("[NUMERO ASIENTO] = %1").arg(e.asiento)), 4);
    const ReportDefinition def = ReadReportDefinition(FindReportDefinition(kShipped, QStringLiteral("Asientos")));
    const ReportRows rows = ReadReportRows(connection_, BuildReportQuery(def, ParseSelectionFormula(e.formula())));
    ASSERT_EQ(rows.size(), 4);
    const int numero = rows.index.value(QStringLiteral("MV_ASIENTOS.NUMERO"));
    const int asiento = rows.index.value(QStringLiteral("MV_ASIENTOS.NUMERO ASIENTO"));
    for (const auto& row : rows.rows) {
        EXPECT_EQ(CStr(row[static_cast<size_t>(numero)]), e.numero);
        EXPECT_EQ(CLng(row[static_cast<size_t>(asiento)]), e.asiento);
    }
    // In Secuencia order, with each account's description beside it.
    const int cuenta = rows.index.value(QStringLiteral("MV_ASIENTOS.CUENTA"));
    const int descripcion = rows.index.value(QStringLiteral("MA_CUENTAS.DESCRIPCION"));
    // In Secuencia order the first line is account 11101, and the third is the cheques account
    // joined from MA_CUENTAS.
    EXPECT_EQ(CStr(rows.rows[0][static_cast<size_t>(cuenta)]), QStringLiteral("11101"));
    EXPECT_EQ(CStr(rows.rows[0][static_cast<size_t>(descripcion)]), QStringLiteral("Caja en pesos"));
    EXPECT_EQ(CStr(rows.rows[2][static_cast<size_t>(descripcion)]), QStringLiteral("Cheques de terceros en cartera"));
}

TEST_F(ReportEngineTest, AMalformedFormulaIsRefusedBeforeTheDatabase) {
    const DemoEntry e = entry(QStringLiteral("RMCJ"), 4);
    // Each text fails the selection grammar: OR, a trailing statement, and parentheses. With a
    // null connection, an error of kErrReportFormula shows the refusal came from parsing, before
    // any database use.
    for (const QString& bad : {e.formula() + QStringLiteral(" OR 1 = 1"),
                               e.formula() + QStringLiteral("; DELETE FROM MV_ASIENTOS"),
                               QStringLiteral("{MV_ASIENTOS.TC} = 'RMCJ') OR (1 = 1")}) {
        SCOPED_TRACE(bad.toStdString());
        // No connection: a formula that got as far as the database would be told so instead.
        const VbError refused = RaisedBy([&] { PrepareReport(request(QStringLiteral("Asientos"), bad), nullptr); });
        EXPECT_EQ(refused.number, kErrReportFormula) << refused.description.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("1 = 1")), count(QStringLiteral("Cuenta <> ''")));
}

// An empty selection raises kErrReportData, naming the report, instead of returning an empty
// document.
TEST_F(ReportEngineTest, ASelectionThatFindsNothingIsToldNotPrinted) {
    const VbError e = RaisedBy([&] {
        PrepareReport(request(QStringLiteral("Asientos"), QStringLiteral("{MV_ASIENTOS.TC} = 'NADA'")), connection_);
    });
    EXPECT_EQ(e.number, kErrReportData);
    EXPECT_TRUE(e.description.contains(QStringLiteral("No hay datos para el reporte «Asientos»"))) << e.description.toStdString();
}

// kErrReportFile, with the folder that was searched in the message.
TEST_F(ReportEngineTest, AMissingReportIsToldWithWhereItWasLookedFor) {
    const VbError e = RaisedBy([&] {
        PrepareReport(request(QStringLiteral("NoExiste"), QStringLiteral("{MV_ASIENTOS.TC} = 'X'")), connection_);
    });
    EXPECT_EQ(e.number, kErrReportFile);
    EXPECT_TRUE(e.description.contains(kShipped)) << e.description.toStdString();
}

// The debit and credit totals, as pdftotext lays them out: on one "Totales"
// line (the sheet) or each on a line of its own (the roll).
QStringList TotalsOf(const QString& text) {
    // Tries the sheet layout first, then the roll's. For example, "Totales 1,234.57 1,234.57"
    // yields both figures. Returns an empty list when neither matches, which the caller's size
    // check turns into a failure.
    for (const char* pattern : {"Totales\\s+([\\d.,]+)\\s+([\\d.,]+)",
                                "Total Debe\\s+([\\d.,]+)\\s+Total Haber\\s+([\\d.,]+)"}) {
        const auto m = QRegularExpression(QString::fromLatin1(pattern)).match(text);
        if (m.hasMatch()) return {m.captured(1), m.captured(2)};
    }
    return {};
}

// Both shipped layouts print the same entry. Debit and credit totals must match and be non-zero.
// The sheet must be A4 to within 0.5 mm, and the roll is 80 mm wide with the height the layout
// chose.
TEST_F(ReportEngineTest, AnEntryPrintsOnBothPageSizes) {
    const DemoEntry e = entry(QStringLiteral("RMCJ"), 4);
    struct Case {
        const char* report;
        double widthMm;
    };
    for (const Case c : {Case{"Asientos", 210}, Case{"Asientos_80mm", 80}}) {
        SCOPED_TRACE(c.report);
        const ReportDocument doc = PrepareReport(request(QString::fromLatin1(c.report), e.formula()), connection_);
        const QString file = pdf(doc, QString::fromLatin1(c.report));
        const QString text = test::PdfText(file);
        EXPECT_TRUE(text.contains(QStringLiteral("D'Angelo Hnos. S.R.L."))) << text.toStdString();
        EXPECT_TRUE(text.contains(e.key())) << text.toStdString();
        for (const char* account : {"11101", "Caja en pesos", "11103", "Cheques de terceros en cartera"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(account))) << account;
        EXPECT_TRUE(text.contains(QStringLiteral("Remesas ("))) << "the concept";
        EXPECT_TRUE(text.contains(QStringLiteral("ADMIN"))) << "the user";
        const QStringList totals = TotalsOf(text);
        ASSERT_EQ(totals.size(), 2) << text.toStdString();
        EXPECT_EQ(totals[0], totals[1]);
        EXPECT_NE(totals[0], QStringLiteral("0.00"));

        const test::PdfPages pages = test::ReadPdfPages(file);
        EXPECT_EQ(pages.count, 1);
        EXPECT_NEAR(test::PointsToMm(pages.sizePt.width()), c.widthMm, 0.5);
        if (c.widthMm == 210) EXPECT_NEAR(test::PointsToMm(pages.sizePt.height()), 297, 0.5);
        else EXPECT_NEAR(test::PointsToMm(pages.sizePt.height()), doc.paper.height(), 0.5);
    }
}

// A foreign-currency voucher of two lines shows the currency and its "cot." rate on each line,
// while a local entry shows no rate at all.
TEST_F(ReportEngineTest, TheRollShowsTheCurrencyAndRateOfAForeignLine) {
    const DemoEntry e = entry(QStringLiteral("FC"), 2, true);
    const ReportDocument doc = PrepareReport(request(QStringLiteral("Asientos_80mm"), e.formula()), connection_);
    const QString text = test::PdfText(pdf(doc, QStringLiteral("dolares")));
    EXPECT_EQ(text.count(QStringLiteral("DOLARES ESTADOUNIDENSES cot.")), 2) << text.toStdString();
    const ReportDocument local = PrepareReport(request(QStringLiteral("Asientos_80mm"),
                                                       entry(QStringLiteral("RMCJ"), 4).formula()),
                                               connection_);
    EXPECT_FALSE(test::PdfText(pdf(local, QStringLiteral("pesos"))).contains(QStringLiteral("cot.")));
}

TEST_F(ReportEngineTest, TheCostCentreReportPrintsItsSubreportAfterTheEntry) {
    const DemoEntry e = entry(QStringLiteral("RMCJ"), 4);
    // Values for MES_OPERATIVO, PERIODO, TIPO_REG and NUMERO ASIENTO, spliced into both inserts as
    // their first four values.
    const QString key = QStringLiteral("%1, %2, 'AS', %3").arg(e.mes).arg(e.periodo).arg(e.asiento);
    connection_->Execute(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, PERIODO, TIPO_REG, "
                                        "[NUMERO ASIENTO], Secuencia, CCOSTO, Importe) VALUES (%1, 1, 'ADM', 100.25)")
                             .arg(key));
    // The two cost-centre amounts are 100.25 and 50, so the subreport must show 150.25 somewhere
    // after its heading.
    connection_->Execute(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, PERIODO, TIPO_REG, "
                                        "[NUMERO ASIENTO], Secuencia, CCOSTO, Importe) VALUES (%1, 1, 'VTA', 50)")
                             .arg(key));
    ReportRequest r = request(QStringLiteral("AsientoCCosto"), e.formula());
    r.subreport = QStringLiteral("AsientoSueldosCC");
    const QString text = test::PdfText(pdf(PrepareReport(r, connection_), QStringLiteral("ccosto")));
    // The rows are deleted before any check runs, so the table is empty again for later tests and
    // for the second print below.
    connection_->Execute(QStringLiteral("DELETE FROM MV_ASIENTOSCCOSTO"));
    const qsizetype entryTotals = text.indexOf(QStringLiteral("Totales"));
    const qsizetype distribution = text.indexOf(QStringLiteral("Distribución por centro de costo"));
    EXPECT_GT(entryTotals, 0) << text.toStdString();
    EXPECT_GT(distribution, entryTotals) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ADM"))) << text.toStdString();
    EXPECT_TRUE(text.mid(distribution).contains(QStringLiteral("150.25"))) << text.toStdString();

    // Without a distribution the subreport prints nothing at all.
    EXPECT_FALSE(test::PdfText(pdf(PrepareReport(r, connection_), QStringLiteral("sin")))
                     .contains(QStringLiteral("Distribución")));
}

// The showPreview hook gets the dialog DeliverReport built. It shows the dialog, forces the
// preview to render so pageCount is filled in, and closes it, so no user is needed. An empty
// return value means no file was written.
TEST_F(ReportEngineTest, ThePreviewDialogShowsTheReportsPages) {
    const ReportDocument doc =
        PrepareReport(request(QStringLiteral("Asientos"), entry(QStringLiteral("RMCJ"), 4).formula()), connection_);
    int shownPages = 0;
    QString title;
    OutputOptions options;
    options.showPreview = [&](QPrintPreviewDialog& dialog) {
        title = dialog.windowTitle();
        dialog.show();
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        preview->updatePreview();
        shownPages = preview->pageCount();
        dialog.close();
    };
    EXPECT_EQ(DeliverReport(doc, Destination::Screen, options), QString());
    EXPECT_EQ(title, QStringLiteral("Vista previa - Asiento contable"));
    EXPECT_EQ(shownPages, 1);
}

// A null QPrinterInfo stands for a machine with no printer. DeliverReport then writes a PDF into
// pdfFolder, returns its path and tells the user, and the two scripted OKs answer those notices.
// Two prints must not share a file name.
TEST_F(ReportEngineTest, WithoutAPrinterTheReportIsSavedAsPdfAndTheUserToldWhere) {
    const ReportDocument doc =
        PrepareReport(request(QStringLiteral("Asientos_80mm"), entry(QStringLiteral("RMCJ"), 4).formula()), connection_);
    OutputOptions options;
    options.defaultPrinter = [] { return QPrinterInfo(); };
    options.pdfFolder = output_.filePath(QStringLiteral("Documentos"));
    ScriptedDialogs dialogs;
    dialogs.answer(vbOK).answer(vbOK);
    const QString first = DeliverReport(doc, Destination::Printer, options);
    const QString second = DeliverReport(doc, Destination::Printer, options);
    EXPECT_EQ(QFileInfo(first).absolutePath(), options.pdfFolder);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("Testigo de asiento ")));
    EXPECT_NE(first, second) << "a second print never overwrites the first";
    EXPECT_TRUE(test::PdfText(second).contains(QStringLiteral("TESTIGO DE ASIENTO")));
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_TRUE(dialogs.shown()[0].prompt.contains(QDir::toNativeSeparators(first)));
    EXPECT_TRUE(dialogs.shown()[0].prompt.startsWith(QStringLiteral("No hay ninguna impresora instalada")));
}

// A folder that cannot be created gives kErrReportOutput, naming the folder.
TEST_F(ReportEngineTest, AnUnwritablePdfFolderIsAClearError) {
    const ReportDocument doc =
        PrepareReport(request(QStringLiteral("Asientos_80mm"), entry(QStringLiteral("RMCJ"), 4).formula()), connection_);
    OutputOptions options;
    options.defaultPrinter = [] { return QPrinterInfo(); };
    options.pdfFolder = QStringLiteral("/proc/no-se-puede");
    const VbError e = RaisedBy([&] { DeliverReport(doc, Destination::Printer, options); });
    EXPECT_EQ(e.number, kErrReportOutput);
    EXPECT_TRUE(e.description.contains(QStringLiteral("/proc/no-se-puede"))) << e.description.toStdString();
}

// Records what the engine tells the user while it works.
class RecordedNotice : public ProgressNotice {
public:
    // A title is kept only on the first show after an open or close, so `titles` holds one entry
    // per time the notice opened, while every line is kept.
    void show(const QString& title, const QString& line) override {
        if (!open) titles << title;
        open = true;
        lines << line;
    }
    void close() override { open = false; }
    bool open = false;
    QStringList titles;
    QStringList lines;
};

// The one-page report never opens the notice. The long one opens it once while preparing and once
// while writing, and closes it both times. The last line repeats the page count in both slots, for
// example "Imprimiendo página 30 de 30".
TEST_F(ReportEngineTest, ALongReportShowsTheProgressNoticeAndClosesIt) {
    RecordedNotice notice;
    const ReportDocument shortOne = PrepareReport(
        request(QStringLiteral("Asientos"), entry(QStringLiteral("RMCJ"), 4).formula()), connection_, &notice);
    WritePdf(shortOne, output_.filePath(QStringLiteral("corto.pdf")), &notice);
    EXPECT_TRUE(notice.lines.isEmpty());

    const ReportDocument doc = PrepareReport(
        request(QStringLiteral("Asientos"), QStringLiteral("{MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.LETRA} = 'B'")),
        connection_, &notice);
    EXPECT_FALSE(notice.open);
    ASSERT_GE(doc.pages.size(), static_cast<size_t>(kLongReportPages));
    WritePdf(doc, output_.filePath(QStringLiteral("largo.pdf")), &notice);
    EXPECT_FALSE(notice.open);
    EXPECT_EQ(notice.titles, (QStringList{"Asiento contable", "Asiento contable"}));
    EXPECT_TRUE(notice.lines.contains(QStringLiteral("Imprimiendo página %1 de %1").arg(doc.pages.size())));
    EXPECT_EQ(test::ReadPdfPages(output_.filePath(QStringLiteral("largo.pdf"))).count, static_cast<int>(doc.pages.size()));
}

}  // namespace
}  // namespace qz::report
