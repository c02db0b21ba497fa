/*
 * Tests how program files are found. ProgramFile joins a relative name, written with slashes or
 * backslashes, to the program folder. It matches each existing part without regard to case and
 * keeps the given spelling for parts that do not exist. The fixture points the folder at a fresh
 * temporary directory and clears that override afterwards. With no override, ProgramFolder comes
 * from QZREMES_HOME, with its trailing slash removed, or else from the executable's directory.
 */
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {
namespace {

void touch(const QString& path) {
    QFile f(path);
    // Opening for writing creates the empty file, and the QFile closes it when the function
    // returns.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path();
        SetProgramFolderForTest(folder_);
    }
    void TearDown() override { SetProgramFolderForTest({}); }

    QTemporaryDir dir_;
    QString folder_;
};

TEST_F(ProgramFolderTest, FindsFilesWithoutRegardToCase) {
    touch(folder_ + "/kx000tm.ini");
    ASSERT_TRUE(QDir(folder_).mkdir("Styles"));
    touch(folder_ + "/Styles/Azul.css");
    struct Case { const char* name; const char* given; QString expected; };
    const Case cases[] = {
        {"other spelling", "KX000tm.INI", folder_ + "/kx000tm.ini"},
        {"exact spelling", "kx000tm.ini", folder_ + "/kx000tm.ini"},
        {"missing file keeps its name", "BASES.TXT", folder_ + "/BASES.TXT"},
        {"subfolder with backslash", "styles\\AZUL.CSS", folder_ + "/Styles/Azul.css"},
        {"missing file in a found folder", "STYLES/Rojo.css", folder_ + "/Styles/Rojo.css"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgramFile(c.given), c.expected);
    }
}

TEST_F(ProgramFolderTest, HomeVariableNamesTheFolderWhenNoTestFolderIsSet) {
    SetProgramFolderForTest({});
    qputenv("QZREMES_HOME", (folder_ + "/").toUtf8());
    EXPECT_EQ(ProgramFolder(), folder_);
    qunsetenv("QZREMES_HOME");
    // Once the variable is gone, the folder falls back to the executable's directory.
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
}

} // namespace
} // namespace qz
