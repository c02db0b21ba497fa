// Every report layout the program ships, printed for a transfer line of the
// largest amount a line can hold: no amount is cut, and none runs into its
// neighbour. On a machine that names no locale the amounts print as in
// Argentina.
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/LocaleDelPuesto.h"
#include "outside/report/ReportData.h"
#include "outside/report/ReportDefinition.h"
#include "outside/report/ReportLayout.h"
#include "outside/report/ReportOutput.h"
#include "tests/outside/PdfText.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace qz::report {
namespace {

// QZ_SOURCE_DIR comes from the build, so the layouts are read from the source tree's Reportes
// folder.
const QString kShipped = QStringLiteral(QZ_SOURCE_DIR "/Reportes");
// The largest raw value a Currency can hold; the test prints both it and its negation.
const Currency kMayor = Currency::fromRaw(std::numeric_limits<int64_t>::max());

// What each field of an entry's row holds: one transfer line moving
// `importe`, in dollars, so that every band has something to print.
Variant ValorDe(const FieldRef& campo, const QString& lado, Currency importe) {
    // The column is compared upper-cased, so the case used in a layout does not matter.
    const QString columna = campo.column.toUpper();
    if (columna == u"IMPORTE") return Variant(importe);
    // `lado` is "D" or "H", as FilasDe passes it for the debit and the credit row.
    if (columna == u"DEBE-HABER") return Variant(lado);
    if (columna == u"MONEDA") return Variant(int32_t{2});
    if (columna == u"COTIZACION") return Variant(Currency::fromRaw(12505000));
    if (columna == u"FECHA" || columna == u"FECHAHORA_GRABACION") return Variant(QDateTime(QDate(2026, 3, 14), QTime(10, 5)));
    if (columna == u"NUMERO ASIENTO" || columna == u"MES_OPERATIVO" || columna == u"PERIODO" || columna == u"SECUENCIA")
        return Variant(int32_t{12});
    // Text columns with fixed sample values; a column not matched here falls through to the two
    // defaults below.
    const struct {
        const char* columna;
        const char* valor;
    } textos[] = {{"TC", "RMCJ"},       {"SUCURSAL", "0001"},     {"NUMERO", "00000049"},     {"LETRA", "X"},
                  {"DETALLE", "Remesas (2-4)"}, {"CUENTA", "11102"}, {"IDCAJAS", "   2"},   {"USUARIO_LOGEADO", "CAJERO"},
                  {"CCOSTO", "ADM"}};
    for (const auto& t : textos)
        if (columna == QLatin1String(t.columna)) return Variant(QString::fromLatin1(t.valor));
    // Any other column of TA_MONEDAS gets a currency name, and every remaining column gets a long
    // account name, so wide text also fills fields beside the amounts.
    if (campo.table.toUpper() == u"TA_MONEDAS") return Variant(QStringLiteral("DOLARES ESTADOUNIDENSES"));
    return Variant(QStringLiteral("Caja en dolares estadounidenses"));
}

// The debit and the credit row of one transfer line.
ReportRows FilasDe(const ReportDefinition& definicion, Currency importe) {
    ReportRows filas;
    // The columns come from the query the definition itself builds, so the rows hold exactly the
    // fields the layout reads; the index maps each column's key to its position.
    filas.columns = BuildReportQuery(definicion, {}).columns;
    for (int i = 0; i < static_cast<int>(filas.columns.size()); ++i) filas.index.insert(filas.columns[size_t(i)].key(), i);
    // Two rows, debit first, each holding the same amount.
    for (const char* lado : {"D", "H"}) {
        std::vector<Variant> fila;
        for (const FieldRef& campo : filas.columns) fila.push_back(ValorDe(campo, QString::fromLatin1(lado), importe));
        filas.rows.push_back(std::move(fila));
    }
    return filas;
}

ReportDefinition Definicion(const char* nombre) {
    return ReadReportDefinition(FindReportDefinition(kShipped, QString::fromLatin1(nombre)));
}

// SetUp sets the workstation locale from the C locale; TearDown restores the previous default
// QLocale and the library's locale, so later tests see the locale they started with.
class ReportLargestAmount : public ::testing::Test {
protected:
    void SetUp() override { AplicaLocaleDelPuesto(QLocale::c()); }
    void TearDown() override {
        QLocale::setDefault(previo_);
        gFuncionesGenerales().setLocale(previo_);
    }

private:
    // Captured when the fixture is constructed, before SetUp changes the default.
    QLocale previo_;
};

TEST_F(ReportLargestAmount, EveryShippedLayoutPrintsItWhole) {
    struct Caso {
        const char* reporte;
        const char* subreporte;
        int importes;  // how many times the amount is printed: the lines' and the totals'
    };
    // The two main layouts print the amount four times; AsientoCCosto adds two more from its
    // cost-centre subreport.
    const Caso casos[] = {
        {"Asientos", nullptr, 4},
        {"Asientos_80mm", nullptr, 4},
        {"AsientoCCosto", "AsientoSueldosCC", 4 + 2},
    };
    QTemporaryDir salida;
    // For the negative amount the expected text is the same digits after a minus sign.
    for (const Currency importe : {kMayor, -kMayor}) {
        const QString impreso = (importe < Currency() ? QStringLiteral("-") : QString()) +
                                QStringLiteral("922.337.203.685.477,58");
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.reporte) + " " + impreso.toStdString());
            const ReportDefinition definicion = Definicion(c.reporte);
            const ReportRows filas = FilasDe(definicion, importe);
            std::optional<ReportDefinition> subDefinicion;
            ReportRows subFilas;
            LayoutInput entrada;
            entrada.main = {&definicion, &filas};
            if (c.subreporte) {
                subDefinicion = Definicion(c.subreporte);
                subFilas = FilasDe(*subDefinicion, importe);
                subFilas.rows.pop_back();  // one cost-centre row
                // Points into the optional, which lives until the end of this iteration, as long
                // as `entrada` does.
                entrada.subreport = ReportSource{&*subDefinicion, &subFilas};
            }
            // The doubled quote inside the literal stands for one apostrophe in the company name.
            entrada.formulas = {ParseNamedFormula(QStringLiteral("EMPRESA = 'D''Angelo Hnos. S.R.L.'")),
                                ParseNamedFormula(QStringLiteral("ENQUEMONEDA = '1'"))};
            // A fixed time keeps the printed date the same on every run.
            entrada.now = QDateTime(QDate(2026, 3, 14), QTime(10, 6));
            const ReportDocument documento = LayoutReport(entrada);

            int importes = 0;
            for (const ReportPage& pagina : documento.pages) {
                for (const PlacedText& texto : pagina.texts) {
                    // Only an exact match counts, so an amount that was cut or split would leave
                    // the count short of the expected one.
                    if (texto.text == impreso) {
                        ++importes;
                        EXPECT_FALSE(texto.wrap) << "an amount stays on one line";
                        // An amount may be shrunk to fit its box, but never below
                        // kSmallestShrunkPoints.
                        EXPECT_GE(texto.font.pointSizeF(), kSmallestShrunkPoints);
                    }
                    // Every text that does not wrap, not only the amounts, must fit the width of
                    // its box.
                    if (!texto.wrap) {
                        EXPECT_LE(TextWidthMm(texto.font, texto.text), texto.box.width()) << texto.text.toStdString();
                    }
                }
            }
            EXPECT_EQ(importes, c.importes);

            // The PDF is written to a temporary folder and its text read back, so the count also
            // holds for the printed output, not only the layout.
            const QString pdf = salida.filePath(QString::fromLatin1(c.reporte) + QStringLiteral(".pdf"));
            WritePdf(documento, pdf);
            const QString leido = test::PdfText(pdf);
            EXPECT_EQ(leido.count(impreso), c.importes) << leido.toStdString();
        }
    }
}

}  // namespace
}  // namespace qz::report
