/*
 * Checks the bar's colour tables and the helpers that choose a bar style from INI sections, the
 * environment and the command line. The pure helpers are checked with tables: palettes, colour
 * shifts, skin numbers, section candidate lists, command-line values, folders and INI paths. The
 * BarIniTest cases use the BarEnvironment fixture: each case writes INI text through Ini() and
 * sets environment variables, then reads values, sections, names, fonts and styles back from that
 * file. Several cases call Caja1OnPc01WithMidb first; their expectations show that the sections
 * named after CAJA1, PC01 and MIDB are the ones that match.
 */
#include "controls/actionbar/BarColors.h"
#include "controls/actionbar/ModUtilKitBar.h"
#include "controls/actionbar/UtilKit.h"

#include "base/VbError.h"

#include "BarEnvironment.h"

#include <QDir>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Styles 1 to 5 each have their own palette. Styles 0 and 6 fall outside that range and expect the
// style 2 palette, the same one NormalizeBarStyle falls back to below.
TEST(BarColors, FivePalettesAndTheDarkLook) {
    const struct {
        int16_t style;
        BarPalette palette;
    } kCases[] = {
        {1, {VbRgb(96, 138, 204), VbRgb(20, 78, 170), VbRgb(170, 205, 245)}},
        {2, {VbRgb(42, 42, 42), VbRgb(59, 59, 59), VbRgb(204, 204, 204)}},
        {3, {VbRgb(160, 155, 135), VbRgb(130, 125, 105), VbRgb(70, 70, 70)}},
        {4, {VbRgb(135, 133, 150), VbRgb(105, 103, 125), VbRgb(35, 75, 150)}},
        {5, {VbRgb(122, 122, 122), VbRgb(88, 88, 88), VbRgb(212, 212, 212)}},
        {0, {VbRgb(42, 42, 42), VbRgb(59, 59, 59), VbRgb(204, 204, 204)}},
        {6, {VbRgb(42, 42, 42), VbRgb(59, 59, 59), VbRgb(204, 204, 204)}},
    };
    for (const auto& c : kCases) {
        // Tags any failure with the row's style, so a wrong colour can be traced to its row of the
        // table.
        SCOPED_TRACE(c.style);
        const BarPalette p = PaletteOfStyle(c.style);
        EXPECT_EQ(p.normalBack, c.palette.normalBack);
        EXPECT_EQ(p.activeBack, c.palette.activeBack);
        EXPECT_EQ(p.activeBar, c.palette.activeBar);
    }
    // The dark look has one fixed palette of its own, whatever style is set.
    EXPECT_EQ(DarkLookPalette().normalBack, VbRgb(52, 52, 52));
    EXPECT_EQ(DarkLookPalette().activeBack, VbRgb(74, 74, 74));
    EXPECT_EQ(DarkLookPalette().activeBar, VbRgb(255, 255, 255));
    // ToQColor keeps the channels in red, green, blue order.
    EXPECT_EQ(ToQColor(VbRgb(96, 138, 204)), QColor(96, 138, 204));
}

TEST(BarColors, ShiftClampAndNormalize) {
    // Each channel is shifted and then clamped on its own. Adding 28 gives 250→255 (not 278),
    // 10→38 and 128→156. Subtracting 16 from 5 gives -11, which clamps to 0.
    EXPECT_EQ(ShiftColor(VbRgb(250, 10, 128), 28), VbRgb(255, 38, 156));
    EXPECT_EQ(ShiftColor(VbRgb(5, 5, 5), -16), VbRgb(0, 0, 0));
    // The style 2 normal background is 42 in each channel, and its band fill is 70, which is 42 +
    // 28.
    EXPECT_EQ(BandFillColor(PaletteOfStyle(2).normalBack), VbRgb(70, 70, 70));
    // The byte clamp keeps 0..255 inclusive: -1 becomes 0, 255 stays and 256 becomes 255.
    EXPECT_EQ(ClampColorByte(-1), 0);
    EXPECT_EQ(ClampColorByte(255), 255);
    EXPECT_EQ(ClampColorByte(256), 255);
    // Styles 1 to 5 are kept as given. Every other value, including 0, 6 and negatives, becomes
    // style 2.
    for (const auto& [given, style] : {std::pair{1, 1}, {5, 5}, {0, 2}, {6, 2}, {-1, 2}, {3, 3}})
        EXPECT_EQ(NormalizeBarStyle(given), style) << given;
}

TEST(ModUtilKitBar, SkinNumberToStyle) {
    // For skins 0 to 4 the style is the skin plus one. Skin 5, negatives and large numbers all
    // give style 2.
    const std::pair<int16_t, int16_t> kCases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {-1, 2}, {99, 2}};
    for (const auto& [skin, style] : kCases) EXPECT_EQ(SkinToStyle(skin), style) << skin;
}

TEST(ModUtilKitBar, CandidateSectionsInOrder) {
    // Candidates come in a fixed order, all upper-cased: user, workstation|user, user_database,
    // workstation|user_database, and last the database repeated as database_database.
    EXPECT_EQ(StylesSectionCandidates(QStringLiteral("caja1"), QStringLiteral("midb"), QStringLiteral("pc01")),
              (QStringList{"CAJA1Styles", "PC01|CAJA1Styles", "CAJA1_MIDBStyles", "PC01|CAJA1_MIDBStyles",
                           "MIDB_MIDBStyles"}));
    // With no database and no workstation, only the candidates that need neither are kept, which
    // leaves just the user's section.
    EXPECT_EQ(StylesSectionCandidates(QStringLiteral("caja1"), QString(), QString()), QStringList{"CAJA1Styles"});
    // With no user name, every user-based candidate is dropped and only the database section
    // remains.
    EXPECT_EQ(StylesSectionCandidates(QString(), QStringLiteral("midb"), QStringLiteral("pc01")),
              QStringList{"MIDB_MIDBStyles"});
}

// The key is matched without regard to case. Blanks around '=' and the value are trimmed, quotes
// are removed, and a value ends at ';' or at the end of the line. Only the first place the key
// text appears is considered: in "@DbNameX=A;@DbName=B;" the first hit is followed by 'X', not
// '=', so the result is empty even though the exact key comes later.
TEST(ModUtilKitBar, CommandLineValues) {
    const struct {
        const char* name;
        const char* line;
        const char* value;
    } kCases[] = {
        {"quoted, then ;", "@Server=S1;@DbName=\"MIDB\";@Usuario=ANA;", "MIDB"},
        {"blanks around =", "@Server=S1; @DbName  =  MIDB ;", "MIDB"},
        {"any case", "@server=s1;@DBNAME=midb;", "midb"},
        {"last pair without ;", "@Server=S1;@DbName=MIDB", "MIDB"},
        {"another letter before =", "@DbNameX=MIDB;", ""},
        {"only the first occurrence counts", "@DbNameX=A;@DbName=B;", ""},
        {"missing", "@Server=S1;", ""},
        {"empty line", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLineValue(QString::fromLatin1(c.line), QStringLiteral("@DbName")), QString::fromLatin1(c.value));
    }
    // A key made only of blanks finds nothing and gives an empty string.
    EXPECT_EQ(CommandLineValue(QStringLiteral("@DbName=X;"), QStringLiteral("  ")), QString());
}

TEST(ModUtilKitBar, FoldersAndIniPaths) {
    // A folder is trimmed and gets a '/' unless it already ends in a separator; a trailing
    // backslash counts as one.
    EXPECT_EQ(NormalizeBarFolder(QStringLiteral("  /opt/qz ")), QStringLiteral("/opt/qz/"));
    EXPECT_EQ(NormalizeBarFolder(QStringLiteral("/opt/qz/")), QStringLiteral("/opt/qz/"));
    EXPECT_EQ(NormalizeBarFolder(QStringLiteral("C:\\qz\\")), QStringLiteral("C:\\qz\\"));
    // A folder of blanks only becomes an empty string, not "/".
    EXPECT_EQ(NormalizeBarFolder(QStringLiteral("   ")), QString());
    // ResolveBarIniPath joins relative names onto this program folder. The folder is cleared again
    // at the end of the test so later tests do not inherit it.
    SetProgramFolderForTest(QStringLiteral("/opt/qz"));
    EXPECT_EQ(ResolveBarIniPath(QStringLiteral("kx000tm.ini")), QStringLiteral("/opt/qz/kx000tm.ini"));
    // Absolute paths are returned unchanged, both in the Unix form and in the drive-letter form.
    EXPECT_EQ(ResolveBarIniPath(QStringLiteral("/etc/kx000tm.ini")), QStringLiteral("/etc/kx000tm.ini"));
    EXPECT_EQ(ResolveBarIniPath(QStringLiteral("C:\\kx000tm.ini")), QStringLiteral("C:\\kx000tm.ini"));
    EXPECT_EQ(ResolveBarIniPath(QStringLiteral(" ")), QString());
    // This runs even after a failed EXPECT, because EXPECT does not stop the test.
    SetProgramFolderForTest({});
}

// Adds nothing to BarEnvironment. It only gives the INI-based cases a fixture name of their own.
class BarIniTest : public BarEnvironment {};

// The file is named "KX000TM.INI" in upper case yet is still found. Section and key names match
// without regard to case. An empty value, a missing key, a missing section or a missing file all
// give the default.
TEST_F(BarIniTest, ReadsOneValueWithItsDefault) {
    const QString longValue(1500, u'x');
    Ini({"[Seccion]", "Clave=valor", "Vacia=", qPrintable(QStringLiteral("Larga=") + longValue)});
    const auto read = [](const char* section, const char* key) {
        return ReadBarIniValue(QStringLiteral("KX000TM.INI"), QString::fromLatin1(section), QString::fromLatin1(key),
                               QStringLiteral("def"));
    };
    EXPECT_EQ(read("seccion", "CLAVE"), QStringLiteral("valor"));
    EXPECT_EQ(read("Seccion", "Vacia"), QStringLiteral("def"));
    EXPECT_EQ(read("Seccion", "Falta"), QStringLiteral("def"));
    EXPECT_EQ(read("Otra", "Clave"), QStringLiteral("def"));
    // A 1500-character value comes back cut to 1023 characters.
    EXPECT_EQ(read("Seccion", "Larga").size(), 1023);
    EXPECT_EQ(ReadBarIniValue(QStringLiteral("otro.ini"), QStringLiteral("Seccion"), QStringLiteral("Clave"),
                              QStringLiteral("def")),
              QStringLiteral("def"));
}

// Sections are scanned in file order. The empty header "[]" is skipped, blanks around a header are
// ignored, and the "STYLES" ending is matched in any case. The name comes back as written and the
// first match wins, so the later [CAJA1Styles] is never reached.
TEST_F(BarIniTest, FirstStylesSectionOfTheFile) {
    Ini({"[]", "[Puesto]", "x=1", "  [otro_dbSTYLES]  ", "[CAJA1Styles]"});
    // Expects the name without its surrounding blanks and brackets.
    EXPECT_EQ(FindFirstStylesSection(QStringLiteral("kx000tm.ini")), QStringLiteral("otro_dbSTYLES"));
    Ini({"[Puesto]"});
    EXPECT_EQ(FindFirstStylesSection(QStringLiteral("kx000tm.ini")), QString());
    EXPECT_EQ(FindFirstStylesSection(QStringLiteral("falta.ini")), QString());
}

// The user name comes from USERNAME, then USER, then LOGNAME, trimmed, and is "DEFAULT" when none
// of them is set. Each variable set here outranks the ones set before it.
TEST_F(BarIniTest, UserHostAndDatabaseNamesFromTheEnvironment) {
    EXPECT_EQ(GetBarUserName(), QStringLiteral("DEFAULT"));
    qputenv("LOGNAME", " ana ");
    EXPECT_EQ(GetBarUserName(), QStringLiteral("ana"));
    qputenv("USER", "luis");
    EXPECT_EQ(GetBarUserName(), QStringLiteral("luis"));
    qputenv("USERNAME", "caja1");
    EXPECT_EQ(GetBarUserName(), QStringLiteral("caja1"));

    // Without COMPUTERNAME the host name is used, which here is only checked to be non-empty.
    EXPECT_FALSE(GetBarComputerName().isEmpty());  // the host name
    qputenv("COMPUTERNAME", "PC01");
    EXPECT_EQ(GetBarComputerName(), QStringLiteral("PC01"));

    // The database name comes from KRV_DBNAME, then GDBNAME, then DBNAME, trimmed, and is
    // "DEFAULT" when none is set.
    EXPECT_EQ(GetBarDbName(), QStringLiteral("DEFAULT"));
    qputenv("DBNAME", "tres");
    EXPECT_EQ(GetBarDbName(), QStringLiteral("tres"));
    qputenv("GDBNAME", "dos");
    EXPECT_EQ(GetBarDbName(), QStringLiteral("dos"));
    qputenv("KRV_DBNAME", " uno ");
    EXPECT_EQ(GetBarDbName(), QStringLiteral("uno"));
}

// The Styles value is read as a skin number and then passed through SkinToStyle. "abc" counts as
// 0, giving style 1. "7" is out of range and gives style 2. "2.5" gives style 3 (skin 2) and "3.5"
// gives style 5 (skin 4), which fits rounding halves to the even number.
TEST_F(BarIniTest, StyleOfEachStylesValue) {
    Caja1OnPc01WithMidb();
    const struct {
        const char* value;
        int16_t style;
    } kCases[] = {{"2", 3}, {"1", 2}, {"abc", 1}, {"0", 1}, {"3", 4}, {"4", 5}, {"7", 2}, {"2.5", 3}, {"3.5", 5}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        Ini({"[CAJA1Styles]", qPrintable(QStringLiteral("Styles=") + QString::fromLatin1(c.value))});
        // Empty context names make the resolution use the names from the environment.
        EXPECT_EQ(ResolveBarStyle(QString(), QString()), c.style);
    }
}

// In each row, the later candidate comes first in the file, yet the earlier candidate still
// decides. This shows that the candidate order wins over the file order.
TEST_F(BarIniTest, SectionsAreTriedInOrder) {
    Caja1OnPc01WithMidb();
    const struct {
        const char* name;
        std::vector<const char*> ini;
        int16_t style;
    } kCases[] = {
        {"the user's section first", {"[MIDB_MIDBStyles]", "Styles=3", "[CAJA1Styles]", "Styles=2"}, 3},
        {"then workstation and user", {"[CAJA1_MIDBStyles]", "Styles=3", "[pc01|caja1Styles]", "Styles=0"}, 1},
        {"then user and database", {"[PC01|CAJA1_MIDBStyles]", "Styles=0", "[CAJA1_MIDBStyles]", "Styles=3"}, 4},
        {"then workstation, user and database", {"[MIDB_MIDBStyles]", "Styles=0", "[PC01|CAJA1_MIDBStyles]", "Styles=1"}, 2},
        {"then the database twice", {"[OTRAStyles]", "Styles=2", "[MIDB_MIDBStyles]", "Styles=3"}, 4},
        {"a value out of range goes on to the next", {"[CAJA1Styles]", "Styles=150", "[CAJA1_MIDBStyles]", "Styles=3"}, 4},
        {"at last the first section named ...STYLES", {"[Puesto]", "Styles=3", "[OTRO_DBStyles]", "Styles=2"}, 3},
    };
    // Styles=150 is passed over and the next section decides, while Styles=7 in the test above
    // gave style 2. The last row shows that a plain Styles key in a section not named after a
    // candidate is ignored.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Ini(c.ini);
        EXPECT_EQ(ResolveBarStyle(QString(), QString()), c.style);
    }
}

// Context names replace the environment's names when candidates are built: for ana and otra,
// [ANA_OTRAStyles] matches as the user_database candidate.
TEST_F(BarIniTest, ContextNamesReplaceTheEnvironments) {
    Caja1OnPc01WithMidb();
    Ini({"[ANA_OTRAStyles]", "Styles=3", "[CAJA1Styles]", "Styles=2"});
    // 3 read as a skin gives style 4.
    EXPECT_EQ(ResolveBarStyle(QStringLiteral("ana"), QStringLiteral("otra")), 4);
    EXPECT_EQ(ResolveBarStyle(QString(), QString()), 3);
}

// With no file the library default "0" gives style 1. When the library finds an empty value, the
// bar reads Estilo from its own database section, or else uses skin 4.
TEST_F(BarIniTest, FallbacksWhenNoSectionHoldsAStyle) {
    Caja1OnPc01WithMidb();
    // No file: the library answers its default "0", which is style 1.
    EXPECT_EQ(ResolveBarStyle(QString(), QString()), 1);
    // The library finds an empty value: the bar's own section, then "4".
    Ini({"[CAJA1Styles]", "Styles=", "[UtilKitBar_MIDB]", "Estilo=3"});
    // Estilo=3 in [UtilKitBar_MIDB] is read as skin 3, giving style 4.
    EXPECT_EQ(ResolveBarStyle(QString(), QString()), 4);
    Ini({"[CAJA1Styles]", "Styles=", "[UtilKitBar]", "Estilo=3"});
    // The plain [UtilKitBar] section is not read: its Estilo=3 would give 4, but the result is 5,
    // the default skin 4.
    EXPECT_EQ(ResolveBarStyle(QString(), QString()), 5);
}

// The library's reading of the user's style fails: it counts as empty, the
// resolution goes on with the next source, and a bar is still built and
// restyled.
TEST_F(BarIniTest, AFailingLibraryReadCountsAsEmpty) {
    Caja1OnPc01WithMidb();
    // Swaps the library reader for one that always throws a VbError.
    SetBarLibraryStylesReaderForTest([]() -> QString {
        throw VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
    });
    // The guard puts the default reader back even if an ASSERT or an exception ends the test
    // early.
    const auto restaura = qScopeGuard([] { SetBarLibraryStylesReaderForTest({}); });
    Ini({"[UtilKitBar_MIDB]", "Estilo=3"});
    // The failed read counts as empty, so the bar's [UtilKitBar_MIDB] section gives skin 3, style
    // 4.
    EXPECT_EQ(ResolveBarStyle(QString(), QString()), 4);
    Ini({"[OTRA]", "X=1"});
    // With neither source available, the default skin 4 gives style 5.
    EXPECT_EQ(ResolveBarStyle(QString(), QString()), 5);
    // A constructor, setTheme and each context setter resolve the style again through the failing
    // reader. None of them may throw, and with no section for ana or otra the style stays 5.
    EXPECT_NO_THROW({
        UtilKit bar;
        EXPECT_EQ(bar.Estilo(), 5);
        bar.setTheme(1);
        bar.setContextUserName(QStringLiteral("ana"));
        bar.setContextDbName(QStringLiteral("otra"));
        EXPECT_EQ(bar.Estilo(), 5);
    });
}

// The font comes from a [user_databaseFont] section, and "Segoe UI" is used when there is none.
TEST_F(BarIniTest, CaptionFontOfTheUserAndDatabase) {
    qputenv("USERNAME", "caja1");
    EXPECT_EQ(BarCaptionFontName(), QStringLiteral("Segoe UI"));
    // With DBNAME unset, the database part of the section name is "DEFAULT". The value is trimmed.
    Ini({"[CAJA1_DEFAULTFont]", "Font= Verdana "});
    EXPECT_EQ(BarCaptionFontName(), QStringLiteral("Verdana"));
    // Setting DBNAME moves the lookup to the CAJA1_MIDBFont section.
    qputenv("DBNAME", "midb");
    Ini({"[CAJA1_MIDBFont]", "Font=DejaVu Sans"});
    EXPECT_EQ(BarCaptionFontName(), QStringLiteral("DejaVu Sans"));
}

}  // namespace
}  // namespace qz
