// Every caption of the transfer form, of the search list that typing opens
// under a field, of the lookup lists that F5 opens on the box and voucher
// type fields and of the date pickers that F5 opens on a date field shows whole and in colours that
// read, in the faces the program starts with and under each skin it ships.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

#include "tests/support/AparienciaDelPrograma.h"

#include "controls/search/BusquedaCodigo.h"
#include "controls/search/CalendarioBusqueda.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/MuestraModal.h"

#include <QCalendarWidget>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

namespace qz {
namespace {

void CopiaCarpeta(const QDir& desde, const QDir& hacia) {
    QDir().mkpath(hacia.path());
    for (const QString& archivo : desde.entryList(QDir::Files)) QFile::copy(desde.filePath(archivo), hacia.filePath(archivo));
    for (const QString& sub : desde.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        CopiaCarpeta(QDir(desde.filePath(sub)), QDir(hacia.filePath(sub)));
}

QString Lee(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
}

using test::Defectos;

// A skin of the program folder, as the workstation's style number picks it.
struct Skin {
    const char* nombre;
    const char* archivo;  // under Styles/ of the repository; empty: the folder as shipped
    // A change a workstation's copy may carry (find, replace); empty: none.
    const char* busca;
    const char* pone;
};

// The skins the program ships, each in place of the one it starts with, and
// a skin that pads its buttons as the program's first skins did: a
// workstation keeps the skins it was installed with.
const Skin kSkins[] = {
    {"iTunes", "", "", ""},
    {"Office2007", "Office2007.qss", "", ""},
    {"Vista", "Vista.qss", "", ""},
    {"WinXPLuna", "WinXP.Luna.qss", "", ""},
    {"WinXPRoyale", "WinXP.Royale.qss", "", ""},
    {"PaddedButtons", "", "padding: 0px 8px;", "padding: 3px 10px;"},
};

// The demo's central administrator, who sees the proforma options too; the
// skins of the program folder, as the program is installed.
class RotulosRemesa : public FormularioRemesa, public ::testing::WithParamInterface<Skin> {
protected:
    QString Ingreso() const override { return QStringLiteral("@Usuario=ADMIN; @Password=admin; @Caja=2;"); }

    void SetUp() override {
        aspecto_.emplace();
        FormularioRemesa::SetUp();
    }
    void TearDown() override {
        SetModalShowForTest({});
        FormularioRemesa::TearDown();
        aspecto_.reset();
    }
    void PreparaBase() override {
        const QDir estilos(carpeta.filePath(QStringLiteral("Styles")));
        CopiaCarpeta(QDir(QStringLiteral(QZ_SOURCE_DIR "/Styles")), estilos);
        const Skin& skin = GetParam();
        const QString inicial = estilos.filePath(QStringLiteral("iTunes/Normalitunes.qss"));
        QString hoja = *skin.archivo ? Lee(QStringLiteral(QZ_SOURCE_DIR "/Styles/") + QLatin1String(skin.archivo))
                                     : Lee(inicial);
        ASSERT_FALSE(hoja.isEmpty());
        if (*skin.busca) {
            ASSERT_TRUE(hoja.contains(QLatin1String(skin.busca)));
            hoja.replace(QLatin1String(skin.busca), QLatin1String(skin.pone));
        }
        QFile archivo(inicial);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(hoja.toUtf8());
    }

    BusquedaCodigo& busqueda() { return *form().BusquedaCodigo1; }

    std::optional<test::AparienciaDelPrograma> aspecto_;

    // F5 in a header field, as the cashier presses it.
    void F5En(const char* campo) {
        QApplication::setActiveWindow(&form());  // back from a lookup shown before
        form().Campo(QString::fromLatin1(campo))->setFocus();
        Tecla(Qt::Key_F5);
    }
};

TEST_P(RotulosRemesa, TheFormShowsEveryCaptionWhole) {
    ASSERT_TRUE(form().OptProforma[1]->isVisible());
    EXPECT_EQ(Defectos(form()), "");
    CargaCajaDestino();  // detail entry, with lines in the grid
    EXPECT_EQ(Defectos(form()), "");
    // A header field chosen whole, as the focus leaves it.
    form().Campo(QStringLiteral("TC"))->setFocus();
    ASSERT_TRUE(form().Campo(QStringLiteral("TC"))->hasSelectedText());
    EXPECT_EQ(Defectos(form()), "");
    // An amount being typed in the grid's editor, over its cell.
    Tecla(Qt::Key_Return, Qt::ShiftModifier);
    Tecla(Qt::Key_Right);
    Tecla(Qt::Key_Right);
    Escribe(QStringLiteral("1500,25"));
    ASSERT_TRUE(form().txtEdit2->isVisible());
    EXPECT_EQ(Defectos(form()), "");
    Tecla(Qt::Key_Return);  // written back: its line is the grid's selected one
    EXPECT_EQ(Defectos(form()), "");
}

// The proforma options the administrator sees stand on the action bar's
// band, over the bar: each in a row of its own that holds its mark and its
// caption, none over another, all clear of the window's top edge and inside
// the bar's height.
TEST_P(RotulosRemesa, TheProformaOptionsStandWholeOverTheActionBar) {
    const QWidget* barra = form().UtilKit1;
    const QObjectList hermanos = barra->parentWidget()->children();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QRadioButton* opcion = form().OptProforma[i];
        ASSERT_TRUE(opcion->isVisible());
        EXPECT_GE(opcion->height(), opcion->sizeHint().height());
        EXPECT_GT(opcion->y(), barra->y());
        EXPECT_LT(opcion->geometry().bottom(), barra->geometry().bottom());
        EXPECT_GT(hermanos.indexOf(const_cast<QRadioButton*>(opcion)), hermanos.indexOf(const_cast<QWidget*>(barra)));
        if (i > 0) {
            EXPECT_FALSE(opcion->geometry().intersects(form().OptProforma[i - 1]->geometry()));
        }
    }
    EXPECT_EQ(Defectos(form()), "");
}

// The grid holding the largest amount a line can hold, in every amount
// column: typed by the cashier on a dollar line (a negative amount on a line
// loaded with a positive one has no bound), with its quantity at a rate of
// 1, beside a line whose balance is the most an amount can store, below
// zero (a movement before the balance range). Every number shows whole.
TEST_P(RotulosRemesa, TheGridShowsTheLargestAmountsWhole) {
    EscribeLibro(ruta, QStringLiteral("   2"),
                 {{"11102", 'D', "100", "2", "1"},
                  {"11105", 'D', "100"},
                  {"11105", 'H', "922337203685477", "1", "1", "RMCJ", -800}});
    CargaCajaDestino();
    FlexGrid& grilla = *form().MSFlexGrid2;
    int dolares = 0;
    for (int fila = 1; fila < grilla.Rows(); ++fila)
        if (grilla.TextMatrix(fila, kColCuenta) == QLatin1String("11102")) dolares = fila;
    ASSERT_GT(dolares, 0);
    grilla.setFocus();
    grilla.setRow(dolares);
    grilla.setCol(kColImporte);
    // The largest whole amount the database file keeps exactly.
    Escribe(QStringLiteral("-922337203685477"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    ASSERT_EQ(grilla.TextMatrix(dolares, kColImporte), QStringLiteral("-922337203685477,00"));
    EXPECT_EQ(test::RotulosCortados(form()).join(u'\n').toStdString(), "");
}

// A box field disabled for the transfer is drawn as the skin draws a disabled
// field, whatever colours the focus gave it on its way: as a field in its
// place, with its text and its selection, that never had the focus.
TEST_P(RotulosRemesa, TheBoxesDisabledDuringATransferLookDisabled) {
    const char* cajas[] = {"CajaOrigen", "CajaDestino"};
    for (const char* campo : cajas) form().Campo(QString::fromLatin1(campo))->setFocus();
    CargaCajaDestino();
    for (const char* campo : cajas) {
        SCOPED_TRACE(campo);
        CampoTexto* caja = form().Campo(QString::fromLatin1(campo));
        ASSERT_FALSE(caja->isEnabled());
        CampoTexto gemelo(caja->parentWidget());
        gemelo.setFont(caja->font());
        gemelo.setProperty("plano", caja->property("plano"));
        gemelo.setGeometry(caja->geometry());
        gemelo.setText(caja->text());
        gemelo.setSelection(caja->selectionStart(), static_cast<int>(caja->selectedText().size()));
        gemelo.setEnabled(false);
        gemelo.show();
        EXPECT_EQ(caja->grab().toImage(), gemelo.grab().toImage());
    }
}

TEST_P(RotulosRemesa, TheSearchListUnderAFieldShowsEveryCaptionWhole) {
    CampoTexto* destino = form().Campo(QStringLiteral("CajaDestino"));
    destino->setFocus();
    destino->selectAll();
    Escribe(QStringLiteral("c"));
    ASSERT_TRUE(busqueda().isVisible());
    ASSERT_GT(busqueda().LstBusqueda->count(), 1);
    EXPECT_EQ(Defectos(busqueda()), "");
    QTest::keyClick(busqueda().TxtBusqueda, Qt::Key_Down);  // a row chosen
    ASSERT_FALSE(busqueda().LstBusqueda->selectedItems().isEmpty());
    EXPECT_EQ(Defectos(busqueda()), "");
}

TEST_P(RotulosRemesa, TheLookupListsOfTheHeaderShowEveryCaptionWhole) {
    for (const char* campo : {"CajaDestino", "TC"}) {
        SCOPED_TRACE(campo);
        bool mostrada = false;
        std::string defectos;
        SetModalShowForTest([&](QDialog& dialogo) {
            mostrada = qobject_cast<Lib_FrmCons3*>(&dialogo) != nullptr;
            QApplication::processEvents();
            defectos = Defectos(dialogo);
        });
        F5En(campo);
        ASSERT_TRUE(mostrada);
        EXPECT_EQ(defectos, "");
    }
}

TEST_P(RotulosRemesa, TheDatePickersShowEveryCaptionWhole) {
    // The lookup's calendar dialog, then the search control's calendar under the field.
    bool calendario = false;
    std::string defectos;
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        QWidget* dialogo = QApplication::activeModalWidget();
        if (!dialogo || !dialogo->findChild<QCalendarWidget*>()) return;
        if (!calendario) defectos = Defectos(*dialogo);
        calendario = true;
        dialogo->close();
    });
    espera.start();
    F5En("Fecha");
    espera.stop();
    ASSERT_TRUE(calendario);
    EXPECT_EQ(defectos, "");
    ASSERT_TRUE(busqueda().isVisible());
    ASSERT_TRUE(busqueda().Calendar->isVisible());
    EXPECT_EQ(Defectos(busqueda()), "");
    // Its last row of days inside the form, too.
    const QRect enForm(busqueda().mapTo(&form(), QPoint(0, 0)), busqueda().size());
    EXPECT_TRUE(form().centralWidget()->geometry().contains(enForm));
}

INSTANTIATE_TEST_SUITE_P(Skins, RotulosRemesa, ::testing::ValuesIn(kSkins),
                         [](const ::testing::TestParamInfo<Skin>& caso) { return std::string(caso.param.nombre); });

}  // namespace
}  // namespace qz
