#include "transfer/FrmMvPagos.h"

#include "base/ProgramFolder.h"
#include "controls/actionbar/UtilKit.h"
#include "controls/search/Rt_BusquedaCodigo.h"
#include "core/Skin.h"
#include "core/SkinFramework.h"
#include "core/StatusBar.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/DemoDatabase.h"
#include "tests/transfer/InicioQueCierra.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(FrmMvPagos, ShellCarriesWhatTheStartUpAddresses) {
    FrmMvPagos form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("REMESAS DE CAJA"));
    ASSERT_NE(form.sbStatusBar, nullptr);
    EXPECT_EQ(form.statusBar(), form.sbStatusBar);
    ASSERT_EQ(form.sbStatusBar->CantidadPaneles(), 7);
    const char* claves[] = {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", nullptr, "MENSAJE"};
    for (int i = 0; i < 7; ++i) {
        if (!claves[i]) continue;
        EXPECT_EQ(form.sbStatusBar->Panel(QString::fromLatin1(claves[i])), form.sbStatusBar->Panel(i + 1)) << i;
    }
    EXPECT_FALSE(form.sbStatusBar->Panel(6)->text().isEmpty());  // the date panel shows the date by itself
    EXPECT_EQ(form.findChild<SkinFramework*>(QStringLiteral("SkinFramework1")), form.SkinFramework1);
    EXPECT_EQ(form.findChild<UtilKit*>(QStringLiteral("UtilKit1")), form.UtilKit1);
}

TEST(FrmMvPagos, TheLookHandsTheActionBarItsTheme) {
    QTemporaryDir dir;
    SetProgramFolderForTest(dir.path());
    FrmMvPagos form;
    QSignalSpy avisos(form.UtilKit1, &UtilKit::PropertyChanged);
    AplicaSkinFormulario(&form, true);  // no INI entries: skin 4, theme 5
    EXPECT_EQ(form.UtilKit1->Estilo(), 5);
    ASSERT_EQ(avisos.count(), 1);
    EXPECT_EQ(avisos[0][0].toString(), QStringLiteral("Theme"));
    SetProgramFolderForTest({});
}

// The bar as the form keeps it: along the top, taller items, the seven
// commands of a transfer, icons of 32 pixels from the program's img_menu.
TEST(FrmMvPagos, TheActionBarAsTheFormKeepsIt) {
    QTemporaryDir dir;
    SetProgramFolderForTest(dir.path());
    FrmMvPagos form;
    UtilKit& barra = *form.UtilKit1;
    EXPECT_EQ(barra.geometry(), QRect(-16, 0, 641, 65));
    EXPECT_EQ(barra.ItemHeight(), 600);
    EXPECT_EQ(barra.IconPx(), 32);
    EXPECT_EQ(barra.ImageFolder(), dir.path() + QStringLiteral("/img_menu/"));
    QStringList visibles;
    for (int i = 0; i < barra.ItemCount(); ++i) {
        EXPECT_TRUE(barra.Item(i).IsEnabled) << i;
        if (barra.Item(i).IsVisible) visibles << barra.Item(i).ItemTag;
    }
    EXPECT_EQ(visibles, (QStringList{"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"}));
    EXPECT_TRUE(barra.ItemCheckable(QStringLiteral("IMPRESORA")));
    EXPECT_TRUE(barra.Placement().horizontal);
    // The form's keys reach the bar as the suite's key codes (the form's own
    // commands are not wanted here).
    QObject::disconnect(&barra, &UtilKit::click, &form, nullptr);
    QSignalSpy clicks(&barra, &UtilKit::click);
    barra.KeyAnalisis(KeyCodeVb(QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier)));
    barra.KeyAnalisis(KeyCodeVb(QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier)));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[0][0].toString(), QStringLiteral("GRABAR"));
    EXPECT_EQ(clicks[1][0].toString(), QStringLiteral("CANCELAR"));
    SetProgramFolderForTest({});
}

// The program as the suite starts it, on the demo database of a fresh
// program folder; it closes itself once the start-up is done.
TEST(Qzremes, StartsOnTheDemoDatabaseAndLogsTheAccess) {
    QTemporaryDir home;
    SetProgramFolderForTest(home.path());  // the demo passwords are scrambled with this folder's key
    const QString base = home.filePath(QStringLiteral("DEMO.db"));
    demo::CreateDemoDatabase(base);
    SetProgramFolderForTest({});

    test::IniciaYCierraSolo(home.path(), {QStringLiteral("@Server=SQLITE;"), QStringLiteral("@DbName=DEMO;"),
                                          QStringLiteral("@Usuario=CAJERO;"), QStringLiteral("@Password=cajero;"),
                                          QStringLiteral("@Caja=2;")});
    // A normal end closes every connection: the last one empties the log
    // into the file and removes it, so the file copied alone lacks nothing.
    test::ElArchivoSoloLoTieneTodo(base);

    auto conexion = std::make_shared<ado::Connection>();
    conexion->Open(demo::EmbeddedConnectionString(base));
    auto rs = conexion->Execute(QStringLiteral("SELECT Usuario, Formulario, Tarea, NombreUsuario FROM Control_Acceso"));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(CStr(rs->Fields(0).Value()), QStringLiteral("CAJERO"));
    EXPECT_EQ(CStr(rs->Fields(1).Value()), QStringLiteral("QZREMES"));
    EXPECT_EQ(CStr(rs->Fields(2).Value()), QStringLiteral("REMESAS ENTRE CAJAS"));
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    conexion->Close();
    EXPECT_EQ(QFile(home.filePath(QStringLiteral("consultas.qzd"))).size(), 11 * 1202);
}

}  // namespace
}  // namespace qz
