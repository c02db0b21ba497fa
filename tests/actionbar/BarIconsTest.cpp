/*
 * Tests the icon helpers of the action bar: which built-in picture a tag gets, how icon files and
 * the image folder are found whatever their case, and how an icon rectangle is fitted into its
 * tile. The folder tests share a temporary directory of PNG files whose names mix upper and lower
 * case, and they expect each lookup to return the name as it is spelt on disk.
 */
#include "controls/actionbar/BarIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Tags are matched trimmed and in any case, and different tags can share a picture: CAJA and
// CAJERO both give 11. An unknown or empty tag gives -1.
TEST(BarIcons, BuiltInPictureOfEachTag) {
    const std::pair<const char*, int> kCases[] = {
        {"NUEVO", 0},      {"borrar", 1},         {" Grabar ", 6},           {"CERRAR", 7},       {"caja", 11},
        {"CAJERO", 11},    {"Unidad de Negocio", 12}, {"CHANGE", 12},         {"procesar con i.a.", 14},
        {"PROCESAR IA", 14}, {"AJUSTES", 18},     {"FILES", -1},             {"", -1},            {"CAUS", -1}};
    for (const auto& [tag, picture] : kCases) EXPECT_EQ(DefaultPictureIndex(QString::fromLatin1(tag)), picture) << tag;
}

// A folder of icon files spelt in mixed case, as copied from another system.
class IconFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const char* name : {"nuevo.PNG", "NUEVO_Over.png", "Nuevo_DIS.png", "GRABAR.png"}) {
            QImage image(24, 24, QImage::Format_ARGB32);
            image.fill(Qt::red);
            ASSERT_TRUE(image.save(dir_.filePath(QString::fromLatin1(name)), "PNG"));
        }
        // The trailing slash matters: the lookups return this folder followed directly by the file
        // name, and ResolveImageFolder returns folders that end in a slash.
        folder_ = dir_.path() + u'/';
    }
    QTemporaryDir dir_;
    QString folder_;
};

TEST_F(IconFolderTest, IconFilesAreFoundInAnyCase) {
    EXPECT_EQ(FindIconFile(folder_, QStringLiteral("NUEVO")), folder_ + QStringLiteral("nuevo.PNG"));
    EXPECT_EQ(FindIconStateFile(folder_, QStringLiteral("NUEVO"), QStringLiteral("over")),
              folder_ + QStringLiteral("NUEVO_Over.png"));
    EXPECT_EQ(FindIconStateFile(folder_, QStringLiteral("NUEVO"), QStringLiteral("DIS")),
              folder_ + QStringLiteral("Nuevo_DIS.png"));
    EXPECT_EQ(FindIconFile(folder_, QStringLiteral("GRABAR")), folder_ + QStringLiteral("GRABAR.png"));
    // GRABAR has no _over file, so its state lookup gives an empty text. An empty folder or an
    // empty state also gives an empty text.
    EXPECT_EQ(FindIconStateFile(folder_, QStringLiteral("GRABAR"), QStringLiteral("over")), QString());
    EXPECT_EQ(FindIconFile(folder_, QStringLiteral("CERRAR")), QString());
    EXPECT_EQ(FindIconFile(QString(), QStringLiteral("NUEVO")), QString());
    EXPECT_EQ(FindIconStateFile(folder_, QStringLiteral("NUEVO"), QString()), QString());
}

TEST_F(IconFolderTest, ImageFolderOrTheModulesFolder) {
    EXPECT_EQ(ResolveImageFolder(dir_.path()), folder_);
    // A folder given in another case is found.
    QDir(dir_.path()).mkdir(QStringLiteral("Img_Menu"));
    // The result keeps the case of the folder on disk, Img_Menu, not the case that was asked for.
    EXPECT_EQ(ResolveImageFolder(dir_.path() + QStringLiteral("/IMG_MENU")), folder_ + QStringLiteral("Img_Menu/"));
    // Missing: the module's own folder, which holds no image sub-folder.
    EXPECT_EQ(ResolveImageFolder(dir_.path() + QStringLiteral("/falta")),
              QCoreApplication::applicationDirPath() + u'/');
    // An empty folder name falls back to the application's directory, like a missing folder.
    EXPECT_EQ(ResolveImageFolder(QString()), QCoreApplication::applicationDirPath() + u'/');
    EXPECT_TRUE(BarFolderExists(dir_.path()));
    EXPECT_FALSE(BarFolderExists(QString()));
    // A path that names a file is not a folder, so BarFolderExists refuses it.
    EXPECT_FALSE(BarFolderExists(folder_ + QStringLiteral("GRABAR.png")));
}

TEST(BarIcons, IconsFitTheirSquareCentredAndNeverGrow) {
    const QSize tile(56, 40);  // 840 x 600 twips at 15 twips a pixel
    const struct {
        const char* name;
        QSize image;
        QSize box;
        QRect drawn;
    } kCases[] = {
        {"64 x 64 in a 42 square: scaled, top raised to 0", {64, 64}, {42, 42}, {7, 0, 42, 42}},
        {"24 x 24 stays as it is, centred", {24, 24}, {42, 42}, {16, 8, 24, 24}},
        {"a very thin one keeps a pixel", {1000, 2}, {42, 42}, {7, 19, 42, 1}},
        {"a tall one keeps its proportions", {20, 100}, {42, 42}, {24, 0, 8, 42}},
        {"a box side below 1 takes the tile's", {100, 100}, {0, 0}, {8, 0, 40, 40}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Worked case: 64 x 64 shrunk into a 42 square, centred in the 56 x 40 tile, gives x (56 -
        // 42) / 2 = 7 and y (40 - 42) / 2 = -1, which is raised to 0. A 24 x 24 image is never
        // enlarged and sits at (16, 8).
        const auto drawn = FitIconRect(c.image, tile, c.box);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(*drawn, c.drawn);
    }
    // The fourth argument shifts the rectangle: 16 + 3 = 19 across, while 8 - 20 = -12 is raised
    // to 0.
    EXPECT_EQ(FitIconRect({24, 24}, tile, {42, 42}, {3, -20}), QRect(19, 0, 24, 24));
    // An image or a tile with a zero side gives no rectangle at all.
    EXPECT_FALSE(FitIconRect({0, 24}, tile, {42, 42}));
    EXPECT_FALSE(FitIconRect({24, 24}, {0, 40}, {42, 42}));
}

}  // namespace
}  // namespace qz
