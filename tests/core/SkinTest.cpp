/*
 * Tests how a skin number becomes a theme and a style file, and how AplicaSkinFormulario dresses a
 * form from INI entries. The fixture builds a form in a temporary program folder that holds copies
 * of the repository's style files. The form carries a SkinFramework, ordinary controls, a large
 * title, a Marlett symbol and two UtilKit bars. Each test writes entries in sections named after
 * the upper-cased user and database, applies the look, then checks the loaded file, the style
 * sheet, the fonts, the "plano" property and the theme each bar received.
 */
#include "core/Skin.h"

#include "base/ProgramFolder.h"
#include "core/Globals.h"
#include "core/SkinFramework.h"
#include "db/DB_Dll.h"
#include "outside/components/ArchivoIni.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace qz {

// An action bar as the look finds it: by its type name.
class UtilKit : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint16 Theme READ Theme WRITE setTheme)
public:
    using QObject::QObject;
    qint16 Theme() const { return theme; }
    void setTheme(qint16 t) { theme = t; }
    // Records the style number it is called with in applied, so a test can tell the call from a
    // plain write of Theme.
    Q_INVOKABLE void ApplyColorStyle(qint16 estilo) { applied = estilo; }
    qint16 theme = 0;
    qint16 applied = 0;
};

namespace {

// Skins 0 to 4 give themes 1 to 5; every other number in the table (5, 7, -1) gives theme 2.
TEST(Skin, ThemeOfEachSkinNumber) {
    const struct {
        int16_t estilo;
        int16_t tema;
    } kTemas[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {7, 2}, {-1, 2}};
    for (const auto& t : kTemas) {
        SCOPED_TRACE(t.estilo);
        EXPECT_EQ(TemaDeEstilo(t.estilo), t.tema);
    }
}

// Skin 9 resolves to the same Office2007 file as skin 0. Requiring "QPushButton" in each file
// shows it is a real style sheet, not just a file that opens.
TEST(Skin, EverySkinNumberHasItsStyleFileInTheRepository) {
    const QDir fuentes(QStringLiteral(QZ_SOURCE_DIR));
    const struct {
        int16_t estilo;
        const char* archivo;
    } kSkins[] = {{1, "Styles/Vista.qss"},
                  {2, "Styles/WinXP.Luna.qss"},
                  {3, "Styles/WinXP.Royale.qss"},
                  {4, "Styles/iTunes/Normalitunes.qss"},
                  {0, "Styles/Office2007.qss"},
                  {9, "Styles/Office2007.qss"}};
    for (const auto& s : kSkins) {
        SCOPED_TRACE(s.estilo);
        const ArchivoSkin skin = SkinDeEstilo(s.estilo);
        // A skin with an ini part is a folder plus a file; for example skin 4 gives
        // "Styles/iTunes" + "/" + "Normalitunes.qss".
        const QString ruta = skin.ini.isEmpty() ? skin.ruta : skin.ruta + u'/' + skin.ini;
        EXPECT_EQ(ruta, QString::fromLatin1(s.archivo));
        QFile archivo(fuentes.filePath(ruta));
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        EXPECT_TRUE(archivo.readAll().contains("QPushButton"));
    }
}

// A form with the controls the look addresses, in a program folder that
// holds the repository's style files and an INI file written per case.
class SkinFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        SetProgramFolderForTest(dir_.path());
        // The user "u1" and database "db1" become the "U1_DB1" prefix of the INI sections the
        // tests write.
        qputenv("USERNAME", "u1");
        gDB().gDBName = QStringLiteral("db1");
        copiaEstilos();
        skin = new SkinFramework(&form);
        boton = new QPushButton(QStringLiteral("Grabar"), &form);
        texto = new QLineEdit(&form);
        grilla = new QTableWidget(&form);
        titulo = new QLabel(QStringLiteral("TITULO"), &form);
        // The 14-point title and the Marlett symbol let the tests check that the look leaves both
        // fonts alone.
        QFont grande = titulo->font();
        grande.setPointSize(14);
        titulo->setFont(grande);
        simbolo = new QLabel(QStringLiteral("r"), &form);
        simbolo->setFont(QFont(QStringLiteral("Marlett"), 10));
        barra1 = new UtilKit(&form);
        barra2 = new UtilKit(&form);
    }
    // Resets the folder, user and database so no later test inherits them.
    void TearDown() override {
        SetProgramFolderForTest(QString());
        qunsetenv("USERNAME");
        gDB().gDBName.clear();
    }
    void copiaEstilos() {
        const QDir fuentes(QStringLiteral(QZ_SOURCE_DIR "/Styles"));
        // The iTunes subfolder is made first, because QFile::copy does not create directories; the
        // copies' results go unchecked.
        QDir(dir_.path()).mkpath(QStringLiteral("Styles/iTunes"));
        for (const char* f : {"Vista.qss", "WinXP.Luna.qss", "WinXP.Royale.qss", "Office2007.qss",
                              "iTunes/Normalitunes.qss"})
            QFile::copy(fuentes.filePath(QString::fromLatin1(f)), dir_.filePath(QStringLiteral("Styles/") + f));
    }
    // A failed ASSERT here ends only this helper; the calling test goes on.
    void ini(const char* seccion, const char* clave, const char* valor) {
        ASSERT_TRUE(gArchivoIni().GrabaValor(QStringLiteral("kx000tm.ini"), QString::fromLatin1(seccion),
                                             QString::fromLatin1(clave), QString::fromLatin1(valor)));
    }

    // dir_ is declared first, so it is destroyed last; form owns every control and bar below, so
    // the raw pointers are never deleted.
    QTemporaryDir dir_;
    QWidget form;
    SkinFramework* skin = nullptr;
    QPushButton* boton = nullptr;
    QLineEdit* texto = nullptr;
    QTableWidget* grilla = nullptr;
    QLabel* titulo = nullptr;
    QLabel* simbolo = nullptr;
    UtilKit* barra1 = nullptr;
    UtilKit* barra2 = nullptr;
};

// With no INI entries the look falls to skin 4, whose theme is 5. Controls get Segoe UI at 9
// points, and a true second argument marks text and button as "plano".
TEST_F(SkinFormTest, NoIniEntriesGiveSegoeUiTheITunesSkinAndTheme5) {
    AplicaSkinFormulario(&form, true);
    EXPECT_EQ(gEstilo, 4);
    EXPECT_TRUE(skin->archivoCargado().endsWith(QStringLiteral("Styles/iTunes/Normalitunes.qss")));
    EXPECT_EQ(form.styleSheet(), skin->hojaDeEstilo());
    EXPECT_EQ(skin->ApplyOptions & 1, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{boton, texto, grilla}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("Segoe UI"));
        EXPECT_EQ(w->font().pointSizeF(), 9.0);
    }
    EXPECT_EQ(titulo->font().pointSize(), 14);
    EXPECT_EQ(simbolo->font().family(), QStringLiteral("Marlett"));
    EXPECT_TRUE(texto->property("plano").toBool());
    EXPECT_TRUE(boton->property("plano").toBool());
    for (UtilKit* b : {barra1, barra2}) {
        EXPECT_EQ(b->theme, 5);
        EXPECT_EQ(b->applied, 5);
    }
}

// The database name "Db1" still reads the "U1_DB1" sections, so the name is upper-cased. Skin 1
// sends theme 2 to the bars, and false sets no "plano".
TEST_F(SkinFormTest, IniChoosesFontSizeAndSkinForTheUpperCasedUserAndDatabase) {
    ini("U1_DB1Font", "Font", "DejaVu Sans");
    ini("U1_DB1FontSize", "FontSize", "11");
    ini("U1_DB1Styles", "Styles", "1");
    gDB().gDBName = QStringLiteral("Db1");
    AplicaSkinFormulario(&form, false);
    EXPECT_EQ(gEstilo, 1);
    EXPECT_TRUE(skin->archivoCargado().endsWith(QStringLiteral("Styles/Vista.qss")));
    EXPECT_EQ(boton->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(boton->font().pointSizeF(), 11.0);
    EXPECT_FALSE(texto->property("plano").isValid());
    EXPECT_EQ(barra1->applied, 2);
}

// Each pass rewrites the INI and the button font before applying. The 12-point button drops to the
// INI's 10, while "x" leaves 8 points but still changes the family.
TEST_F(SkinFormTest, FontSizeLimitAndASizeThatCannotBeSet) {
    const struct {
        const char* name;
        const char* tamanoIni;
        int tamanoAntes;
        double tamanoDespues;
    } kCasos[] = {
        {"a 12-point control gets the INI font", "10", 12, 10.0},
        {"a size that cannot be set leaves the size, the name is still set", "x", 8, 8.0},
    };
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.name);
        ini("U1_DB1Font", "Font", "DejaVu Sans");
        ini("U1_DB1FontSize", "FontSize", c.tamanoIni);
        QFont inicial(QStringLiteral("Sans Serif"));
        inicial.setPointSize(c.tamanoAntes);
        boton->setFont(inicial);
        AplicaSkinFormulario(&form, false);
        EXPECT_EQ(boton->font().family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(boton->font().pointSizeF(), c.tamanoDespues);
    }
}

// Skin 7 falls back to the Office2007 file; once that file is removed the sheet stays empty, yet
// fonts and theme 2 are still applied.
TEST_F(SkinFormTest, MissingSkinFileLeavesTheFormAsDesignedAndGoesOn) {
    ini("U1_DB1Styles", "Styles", "7");
    QFile::remove(dir_.filePath(QStringLiteral("Styles/Office2007.qss")));
    AplicaSkinFormulario(&form, true);
    EXPECT_TRUE(form.styleSheet().isEmpty());
    EXPECT_EQ(boton->font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(barra2->applied, 2);
}

// A second workstation's program folder without Styles/: the build's, beside
// the executable, dress the form.
TEST_F(SkinFormTest, WithoutStylesInTheProgramFolderTheShippedOnesServe) {
    ASSERT_TRUE(QDir(dir_.filePath(QStringLiteral("Styles"))).removeRecursively());
    SetExecutableFolderForTest(QStringLiteral(QZ_SOURCE_DIR));
    AplicaSkinFormulario(&form, true);
    // Cleared right after the call, so later tests look only in the program folder.
    SetExecutableFolderForTest({});
    EXPECT_EQ(skin->archivoCargado(), QStringLiteral(QZ_SOURCE_DIR "/Styles/iTunes/Normalitunes.qss"));
    EXPECT_FALSE(form.styleSheet().isEmpty());
}

// A bar named "UtilKit1" must not gain a dynamic "StyleBar" property from the icon routine.
TEST_F(SkinFormTest, IconRoutineSkipsTheStyleBarTheBarDoesNotHave) {
    barra1->setObjectName(QStringLiteral("UtilKit1"));
    AsignaIconoFormulario(&form);
    EXPECT_FALSE(barra1->property("StyleBar").isValid());
}

}  // namespace
}  // namespace qz

#include "SkinTest.moc"
