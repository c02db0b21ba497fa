/*
 * Tests the reading of report definitions: the shipped .qzr files, malformed definition text,
 * finding a definition by name, turning a definition plus a selection formula into SQL, and laying
 * bands out into pages. A definition is located with FindReportDefinition and parsed by
 * ReadReportDefinition or ParseReportDefinition. The parsed definition then goes to
 * BuildReportQuery for data or to LayoutReport for pages. Each failure is captured with RaisedBy
 * and checked by error number and by fragments of its Spanish description. LayoutTest builds rows
 * for a table T in memory, so layout is checked without a database.
 */
#include "base/Cp1252.h"
#include "base/ProgramFolder.h"
#include "outside/report/ReportData.h"
#include "outside/report/ReportDefinition.h"
#include "outside/report/ReportErrors.h"
#include "outside/report/ReportLayout.h"
#include "tests/outside/QtPrinters.h"
#include "tests/support/ErrorOf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz::report {
namespace {

// QZ_SOURCE_DIR is a string literal macro, so the path is joined at compile time and points into
// the source tree, not the build tree.
const QString kShipped = QStringLiteral(QZ_SOURCE_DIR "/Reportes");

TEST(ReportDefinition, ShippedReportsAreReadable) {
    struct Case {
        const char* name;
        QSizeF paper;
        bool pageFooter;
    };
    // A paper height of 0 marks a roll whose length is worked out from the content, as
    // RollLengthFollowsTheContent checks.
    const Case cases[] = {{"Asientos", {210, 297}, true},
                          {"Asientos_80mm", {80, 0}, false},
                          {"AsientoCCosto", {210, 297}, true},
                          {"AsientoSueldosCC", {210, 297}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case goes through both the lookup by name and the parse from disk, so a malformed
        // shipped file fails here.
        const ReportDefinition def = ReadReportDefinition(FindReportDefinition(kShipped, c.name));
        EXPECT_EQ(def.name, QString::fromLatin1(c.name));
        EXPECT_EQ(def.paper, c.paper);
        EXPECT_EQ(def.table, QStringLiteral("MV_ASIENTOS"));
        EXPECT_TRUE(def.band(BandKind::Detail).present);
        EXPECT_EQ(def.band(BandKind::PageFooter).present, c.pageFooter);
        // Compared as a whole vector, so the order must be exactly one column, Secuencia.
        EXPECT_EQ(def.order, std::vector<QString>{QStringLiteral("Secuencia")});
    }
}

// `number` is the expected error code and `explains` is a fragment that must appear in the
// description, usually carrying a line number counted from 1.
struct BadCase {
    const char* name;
    const char* text;
    int number;
    const char* explains;
};
// Each text is as short as possible. Errors tied to one line name it, such as the third line
// "[Cabecera]". A bad expression gives kErrReportFormula instead of kErrReportFile. The last two
// cases are whole-definition checks that only fail once every line has been read.
const BadCase kBad[] = {
    {"unknown section", "[Datos]\nTabla = T\n[Cabecera]\n", kErrReportFile, "línea 3: la sección [Cabecera] no existe"},
    {"key outside a section", "Tabla = T\n", kErrReportFile, "línea 1"},
    {"unknown key", "[Datos]\nTabla = T\nFiltro = 1\n", kErrReportFile, "línea 3: la clave «Filtro»"},
    {"expression", "[Datos]\nTabla = T\n[Detalle]\nTexto = 0, 0, 10, 5 | 'a' +\n", kErrReportFormula, "línea 4"},
    {"text without its bar", "[Datos]\nTabla = T\n[Detalle]\nTexto = 0, 0, 10, 5\n", kErrReportFile, "línea 4"},
    {"unknown option", "[Datos]\nTabla = T\n[Detalle]\nTexto = 0, 0, 10, 5, subrayado | 'a'\n", kErrReportFile,
     "la opción «subrayado»"},
    {"paper", "[Reporte]\nPapel = A5\n", kErrReportFile, "línea 2"},
    {"three margins", "[Reporte]\nMargenes = 1, 2, 3\n", kErrReportFile, "uno o cuatro"},
    {"table name with SQL", "[Datos]\nTabla = T; DROP TABLE X\n", kErrReportFile, "no es un nombre de tabla"},
    {"column name with a bracket", "[Datos]\nTabla = T\nOrden = A]\n", kErrReportFile, "no es un nombre de columna"},
    {"no table", "[Detalle]\nTexto = 0, 0, 10, 5 | 'a'\n", kErrReportFile, "falta la tabla"},
    {"nothing to print", "[Datos]\nTabla = T\n", kErrReportFile, "ninguna banda"},
};

TEST(ReportDefinition, MistakesAreToldWithTheirLine) {
    for (const auto& c : kBad) {
        SCOPED_TRACE(c.name);
        // The name "Prueba" is passed as the report name, so every description must begin by
        // naming it.
        const VbError e = RaisedBy([&] { ParseReportDefinition(QString::fromUtf8(c.text), QStringLiteral("Prueba")); });
        EXPECT_EQ(e.number, c.number);
        EXPECT_TRUE(e.description.startsWith(QStringLiteral("El reporte «Prueba»"))) << e.description.toStdString();
        EXPECT_TRUE(e.description.contains(QString::fromUtf8(c.explains))) << e.description.toStdString();
    }
}

// Lookup ignores case in both file name and extension, also searches a lowercase "reportes"
// subfolder, and refuses names that carry a path or are empty.
TEST(ReportDefinition, FoundInTheFolderOrItsReportesFolderWhateverTheCase) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("reportes")));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // One file sits in the folder itself with an uppercase name. The other sits in the subfolder,
    // is encoded in Windows-1252 and uses CRLF line ends, so the reader must handle both.
    write(folder.filePath(QStringLiteral("ASIENTOS.QZR")), "[Datos]\nTabla = A\n[Detalle]\nAlto = 1\n");
    write(folder.filePath(QStringLiteral("reportes/Otro.qzr")),
          ToCp1252(QStringLiteral("[Reporte]\r\nTitulo = Dirección\r\n[Datos]\r\nTabla = B\r\n[Detalle]\r\nAlto = 1\r\n")));
    EXPECT_EQ(ReadReportDefinition(FindReportDefinition(folder.path(), QStringLiteral("Asientos"))).table, QStringLiteral("A"));
    const ReportDefinition otro = ReadReportDefinition(FindReportDefinition(folder.path(), QStringLiteral("otro")));
    EXPECT_EQ(otro.title, QStringLiteral("Dirección"));  // Windows-1252 read as such
    // A missing file, a name reaching into another folder and an empty name all give the same
    // error number.
    for (const char* name : {"Falta", "../Asientos", "a/b", ""}) {
        SCOPED_TRACE(name);
        const VbError e = RaisedBy([&] { FindReportDefinition(folder.path(), QString::fromLatin1(name)); });
        EXPECT_EQ(e.number, kErrReportFile);
    }
    // The message for a missing report names the folder that was searched.
    EXPECT_TRUE(RaisedBy([&] { FindReportDefinition(folder.path(), QStringLiteral("Falta")); })
                    .description.contains(folder.path()));
}

// A folder without the report: the one beside the executable serves, and
// a report neither holds is told with both places.
TEST(ReportDefinition, FoundBesideTheExecutableWhenTheFolderHasNone) {
    QTemporaryDir folder;
    QTemporaryDir executable;
    ASSERT_TRUE(QDir(executable.path()).mkdir(QStringLiteral("Reportes")));
    QFile shipped(executable.filePath(QStringLiteral("Reportes/Asientos.qzr")));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("[Datos]\nTabla = S\n[Detalle]\nAlto = 1\n");
    shipped.close();
    // Points the executable-folder lookup at the temporary directory, so the second place searched
    // is under this test's control.
    SetExecutableFolderForTest(executable.path());
    // "asientos" finds "Asientos.qzr": the case-insensitive match also applies beside the
    // executable, and the full path of the file as created is returned.
    EXPECT_EQ(FindReportDefinition(folder.path(), QStringLiteral("asientos")), shipped.fileName());
    // The description is kept in a string so the executable-folder setting can be replaced before
    // any expectation runs.
    const QString falta = RaisedBy([&] { FindReportDefinition(folder.path(), QStringLiteral("Falta")); }).description;
    SetExecutableFolderForTest({});
    EXPECT_TRUE(falta.contains(folder.path())) << falta.toStdString();
    EXPECT_TRUE(falta.contains(executable.filePath(QStringLiteral("Reportes")))) << falta.toStdString();
}

// Per the expected SQL below, Relacion becomes a LEFT JOIN and RelacionObligatoria an INNER JOIN.
// Comma-separated conditions inside a relation are joined with AND, and the joined table's column
// is written on the left.
const char* const kEntryDefinition = R"(
[Datos]
Tabla = MV_ASIENTOS
Relacion = MA_CUENTAS: CODIGO = Cuenta
RelacionObligatoria = MV_ASIENTOSCCOSTO: PERIODO = Periodo, NUMERO ASIENTO = NUMERO ASIENTO
Orden = Secuencia, Cuenta
[Formulas]
DEBE = Si({MV_ASIENTOS.DEBE-HABER} = 'D', {MV_ASIENTOS.Importe}, 0)
[Detalle]
Texto = 0, 0, 10, 5 | {MA_CUENTAS.DESCRIPCION} & {MV_ASIENTOS.Cuenta}
Texto = 0, 0, 10, 5 | Dinero(Suma(@DEBE)) & {MA_CUENTAS.DESCRIPCION}
)";

TEST(ReportQuery, ReadsTheUsedFieldsAndBindsTheSelection) {
    const ReportDefinition def = ParseReportDefinition(QString::fromUtf8(kEntryDefinition), QStringLiteral("Prueba"));
    // The selection has a doubled apostrophe inside a string, a number, and a comparison with NULL
    // on a joined table.
    const ReportQuery q = BuildReportQuery(
        def, ParseSelectionFormula(QStringLiteral("{MV_ASIENTOS.TC} = 'x''y' AND {MV_ASIENTOS.NUMERO ASIENTO} = 12 AND "
                                                  "{MA_CUENTAS.Codigo} = NULL")));
    // Each field is listed once, in first use: the formula's DEBE-HABER and Importe, then
    // DESCRIPCION (used twice, listed once), then Cuenta. Columns are bracketed, and unqualified
    // Orden columns take the main table. Strings and numbers become ? placeholders, while NULL
    // becomes IS NULL with nothing bound.
    EXPECT_EQ(q.sql,
              QStringLiteral("SELECT MV_ASIENTOS.[DEBE-HABER], MV_ASIENTOS.[Importe], MA_CUENTAS.[DESCRIPCION], "
                             "MV_ASIENTOS.[Cuenta] FROM MV_ASIENTOS LEFT JOIN MA_CUENTAS ON MA_CUENTAS.[CODIGO] = "
                             "MV_ASIENTOS.[Cuenta] INNER JOIN MV_ASIENTOSCCOSTO ON MV_ASIENTOSCCOSTO.[PERIODO] = "
                             "MV_ASIENTOS.[Periodo] AND MV_ASIENTOSCCOSTO.[NUMERO ASIENTO] = MV_ASIENTOS.[NUMERO ASIENTO] "
                             "WHERE MV_ASIENTOS.[TC] = ? AND MV_ASIENTOS.[NUMERO ASIENTO] = ? AND MA_CUENTAS.[Codigo] IS NULL "
                             "ORDER BY MV_ASIENTOS.[Secuencia], MV_ASIENTOS.[Cuenta]"));
    // 'x''y' is bound as x'y, and 12 is bound as a 32-bit integer, not as text.
    EXPECT_EQ(q.values, (std::vector<Variant>{Variant("x'y"), Variant(int32_t{12})}));
}

// A selection may only name tables the definition reads, so TA_USUARIOS is refused while the query
// is built, with the offending field quoted.
TEST(ReportQuery, FieldsOfTablesTheReportDoesNotReadAreRefused) {
    const ReportDefinition def = ParseReportDefinition(QString::fromUtf8(kEntryDefinition), QStringLiteral("Prueba"));
    const VbError e =
        RaisedBy([&] { BuildReportQuery(def, ParseSelectionFormula(QStringLiteral("{TA_USUARIOS.PassWord} = 'x'"))); });
    EXPECT_EQ(e.number, kErrReportFormula);
    EXPECT_TRUE(e.description.contains(QStringLiteral("{TA_USUARIOS.PassWord}"))) << e.description.toStdString();
}

// A report over rows built here, to look at the layout alone.
class LayoutTest : public ::testing::Test {
protected:
    // Rows are for table T: column N holds the 1-based row number, and column C holds `detail` on
    // every row. input.main receives the addresses of def_ and rows_.
    ReportDocument layout(const char* definition, int rowCount, const QString& detail = QStringLiteral("corto")) {
        def_ = ParseReportDefinition(QString::fromUtf8(definition), QStringLiteral("Prueba"));
        rows_ = ReportRows();
        // The index keys are "table.column", the same form that {T.N} uses in expressions.
        rows_.columns = {{QStringLiteral("T"), QStringLiteral("N")}, {QStringLiteral("T"), QStringLiteral("C")}};
        rows_.index.insert(QStringLiteral("T.N"), 0);
        rows_.index.insert(QStringLiteral("T.C"), 1);
        for (int i = 0; i < rowCount; ++i) rows_.rows.push_back({Variant(int32_t{i + 1}), Variant(detail)});
        LayoutInput input;
        input.main = {&def_, &rows_};
        return LayoutReport(input);
    }

    static std::vector<QString> texts(const ReportPage& page) {
        std::vector<QString> out;
        for (const PlacedText& t : page.texts) out.push_back(t.text);
        return out;
    }

    // Returns the first placed text equal to `text`. When none matches, it records a failure and
    // returns a static empty PlacedText, so callers can still read its box.
    static const PlacedText& find(const ReportPage& page, const QString& text) {
        for (const PlacedText& t : page.texts)
            if (t.text == text) return t;
        static const PlacedText none;
        ADD_FAILURE() << "no text " << text.toStdString();
        return none;
    }

    ReportDefinition def_;
    ReportRows rows_;
};

// The header's first text wraps the row's C value, and 'debajo' is drawn 4 mm below it. The second
// detail text has height 0 with ajustar and is empty on every row but the second. The tests use
// the second margin as top (5) and the fourth as bottom (6).
const char* const kRoll = R"(
[Reporte]
Papel = 80 x 0
Margenes = 4, 5, 4, 6
[Datos]
Tabla = T
[Encabezado]
Alto = 10
Texto = 0, 0, 72, 4, ajustar | {T.C}
Texto = 0, 4, 72, 4 | 'debajo'
Linea = 0, 9, 72, 0.3
[Detalle]
Alto = 4
Texto = 0, 0, 72, 4 | 'renglon ' & {T.N}
Texto = 0, 4, 72, 0, ajustar | Si({T.N} = 2, 'solo en el segundo', '')
[Pie]
Alto = 5
Texto = 0, 0, 72, 5 | 'fin'
)";

// Three rows give 5 + 10 + 3×4 + grown + 5 + 6. Rows past the second add exactly 4 mm each,
// because their zero-height text is empty and takes no room.
TEST_F(LayoutTest, RollLengthFollowsTheContent) {
    const ReportDocument three = layout(kRoll, 3);
    const ReportDocument six = layout(kRoll, 6);
    ASSERT_EQ(three.pages.size(), 1u);
    ASSERT_EQ(six.pages.size(), 1u);
    EXPECT_EQ(three.paper.width(), 80);
    // 5 + header 10 + 3 details of 4 + one grown line + footer 5 + 6.
    const double grown = find(three.pages[0], QStringLiteral("solo en el segundo")).box.height();
    // The zero-height wrapping box grew to fit its line of text.
    EXPECT_GT(grown, 2);
    EXPECT_NEAR(three.paper.height(), 5 + 10 + 3 * 4 + grown + 5 + 6, 1e-6);
    EXPECT_NEAR(six.paper.height() - three.paper.height(), 3 * 4, 1e-6);
    // The detail after the grown one starts below it.
    EXPECT_NEAR(find(three.pages[0], QStringLiteral("renglon 3")).box.top(),
                find(three.pages[0], QStringLiteral("renglon 2")).box.top() + 4 + grown, 1e-6);
}

// The header's {T.C} is "palabra " repeated 40 times, which wraps at 72 mm. What stands below
// moves down by the growth beyond the 4 mm design height. For example, the line's top is top
// margin 5 + its offset 9 + (height − 4).
TEST_F(LayoutTest, AWrappedTextPushesDownWhatStandsBelowIt) {
    const QString longDetail = QString(QStringLiteral("palabra ")).repeated(40);
    const ReportDocument doc = layout(kRoll, 1, longDetail);
    const PlacedText& detail = find(doc.pages[0], longDetail);
    EXPECT_GT(detail.box.height(), 8);  // several lines at 72 mm
    EXPECT_NEAR(find(doc.pages[0], QStringLiteral("debajo")).box.top(), detail.box.bottom(), 1e-6);
    ASSERT_EQ(doc.pages[0].lines.size(), 1u);
    EXPECT_NEAR(doc.pages[0].lines[0].box.top(), 5 + 9 + detail.box.height() - 4, 1e-6);
}

// A single margin value applies to all four sides; the "three margins" case shows that only one or
// four are accepted. The page header shows {T.N} of the first row on its page.
const char* const kPaged = R"(
[Reporte]
Papel = A4
Margenes = 10
[Datos]
Tabla = T
[EncabezadoPagina]
Alto = 10
Texto = 0, 0, 100, 10 | 'cabecera desde ' & {T.N}
[Detalle]
Alto = 10
Texto = 0, 0, 100, 10 | 'renglon ' & {T.N}
[PiePagina]
Alto = 7
Texto = 0, 0, 100, 7 | 'Página ' & Pagina() & ' de ' & Paginas()
)";

// 297 − 10 − 10 − 10 − 7 = 260 mm, or 26 rows of 10 mm. So 30 rows give 26 on page one and 4 on
// page two, whose header reads row 27. That page holds header + 4 details + footer = 6 texts. The
// footer sits at 297 − 10 − 7 = 280 mm, not just after the last detail.
TEST_F(LayoutTest, PagesCarryTheirHeaderAndFooter) {
    // 297 - 10 - 10 - header 10 - footer 7 leaves room for 26 rows a page.
    const ReportDocument doc = layout(kPaged, 30);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.paper, QSizeF(210, 297));
    const std::vector<QString> second = texts(doc.pages[1]);
    EXPECT_EQ(second.front(), QStringLiteral("cabecera desde 27"));
    EXPECT_EQ(second.back(), QStringLiteral("Página 2 de 2"));
    EXPECT_EQ(second.size(), 1u + 4u + 1u);
    EXPECT_NEAR(find(doc.pages[0], QStringLiteral("Página 1 de 2")).box.top(), 297 - 10 - 7, 1e-6);
}

}  // namespace
}  // namespace qz::report
