// Every caption of the transfer form, of the lookup list that F5 opens on a
// box field and of the date pickers that F5 opens on a date field shows
// whole, in the faces and the skin the program starts with.
#include "tests/transfer/FormularioRemesa.h"

#include "tests/support/RotulosCortados.h"

#include "base/LetrasDelSuite.h"
#include "controls/search/BusquedaCodigo.h"
#include "controls/search/CalendarioBusqueda.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/MuestraModal.h"

#include <QCalendarWidget>
#include <QDir>
#include <QTimer>

namespace qz {
namespace {

void CopiaCarpeta(const QDir& desde, const QDir& hacia) {
    QDir().mkpath(hacia.path());
    for (const QString& archivo : desde.entryList(QDir::Files)) QFile::copy(desde.filePath(archivo), hacia.filePath(archivo));
    for (const QString& sub : desde.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        CopiaCarpeta(QDir(desde.filePath(sub)), QDir(hacia.filePath(sub)));
}

std::string Lista(const QStringList& cortados) { return cortados.join(u'\n').toStdString(); }

// The demo's central administrator, who sees the proforma options too; the
// skins of the program folder, as the program is installed.
class RotulosRemesa : public FormularioRemesa {
protected:
    QString Ingreso() const override { return QStringLiteral("@Usuario=ADMIN; @Password=admin; @Caja=2;"); }

    void SetUp() override {
        InstalaLetrasDelSuite();
        FormularioRemesa::SetUp();
    }
    void TearDown() override {
        SetModalShowForTest({});
        FormularioRemesa::TearDown();
        QuitaLetrasDelSuite();
    }
    void PreparaBase() override {
        CopiaCarpeta(QDir(QStringLiteral(QZ_SOURCE_DIR "/Styles")), QDir(carpeta.filePath(QStringLiteral("Styles"))));
    }

    // F5 in a header field, as the cashier presses it.
    void F5En(const char* campo) {
        form().Campo(QString::fromLatin1(campo))->setFocus();
        Tecla(Qt::Key_F5);
    }
};

TEST_F(RotulosRemesa, TheFormShowsEveryCaptionWhole) {
    ASSERT_TRUE(form().OptProforma[1]->isVisible());
    EXPECT_EQ(Lista(test::RotulosCortados(form())), "");
    CargaCajaDestino();  // detail entry, with lines in the grid
    EXPECT_EQ(Lista(test::RotulosCortados(form())), "");
}

TEST_F(RotulosRemesa, TheLookupListOfABoxShowsEveryCaptionWhole) {
    bool mostrada = false;
    QStringList cortados;
    SetModalShowForTest([&](QDialog& dialogo) {
        mostrada = qobject_cast<Lib_FrmCons3*>(&dialogo) != nullptr;
        QApplication::processEvents();
        cortados = test::RotulosCortados(dialogo);
    });
    F5En("CajaDestino");
    ASSERT_TRUE(mostrada);
    EXPECT_EQ(Lista(cortados), "");
}

TEST_F(RotulosRemesa, TheDatePickersShowEveryCaptionWhole) {
    // The lookup's calendar dialog, then the search control's calendar under the field.
    bool calendario = false;
    QStringList cortados;
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        QWidget* dialogo = QApplication::activeModalWidget();
        if (!dialogo || !dialogo->findChild<QCalendarWidget*>()) return;
        if (!calendario) cortados = test::RotulosCortados(*dialogo);
        calendario = true;
        dialogo->close();
    });
    espera.start();
    F5En("Fecha");
    espera.stop();
    ASSERT_TRUE(calendario);
    EXPECT_EQ(Lista(cortados), "");
    BusquedaCodigo& busqueda = *form().BusquedaCodigo1;
    ASSERT_TRUE(busqueda.isVisible());
    ASSERT_TRUE(busqueda.Calendar->isVisible());
    EXPECT_EQ(Lista(test::RotulosCortados(busqueda)), "");
    // Its last row of days inside the form, too.
    const QRect enForm(busqueda.mapTo(&form(), QPoint(0, 0)), busqueda.size());
    EXPECT_TRUE(form().centralWidget()->geometry().contains(enForm));
}

}  // namespace
}  // namespace qz
