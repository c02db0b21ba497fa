/*
 * Exercises Scrambler, which turns a text into a printable form starting with "QZ1." using a
 * 32-byte key file created on first scramble, and the FuncionesGenerales pair CodificaTexto and
 * DecodificaTexto, which use the key in the program folder. The tests check round trips and that
 * equal texts scramble differently, the key's owner-only permissions, refusal of altered, foreign
 * or plain texts, and that unscrambling without a key creates none. No new key may be made while
 * files in the folder hold texts scrambled under a lost one. Tests that set the program folder
 * reset it to empty at the end.
 */
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/Scrambler.h"

#include "base/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {
namespace {

class ScramblerTest : public ::testing::Test {
protected:
    // Both temporary folders must exist; an assertion in SetUp stops the test before its body
    // runs.
    void SetUp() override { ASSERT_TRUE(dir_.isValid() && other_.isValid()); }
    // The key lives in dir_; other_ serves as a second installation with its own key.
    QString keyFile() const { return dir_.path() + "/qzremes.key"; }

    QTemporaryDir dir_;
    QTemporaryDir other_;
};

TEST_F(ScramblerTest, UnscramblesWhatItScrambled) {
    const Scrambler scrambler(keyFile());
    // The prefix followed only by URL-safe base64 characters, with no padding and nothing else.
    const QRegularExpression printable("^QZ1\\.[A-Za-z0-9_-]+$");
    // The empty text, a short word, non-ASCII text with both quote kinds, and 200 characters.
    for (const QString& plain : {QString(), QString("clave"), QString("ña, ñu € 'x' \"y\""), QString(200, 'z')}) {
        SCOPED_TRACE(plain.toStdString());
        const auto scrambled = scrambler.scramble(plain);
        ASSERT_TRUE(scrambled.has_value());
        EXPECT_TRUE(printable.match(*scrambled).hasMatch()) << scrambled->toStdString();
        EXPECT_EQ(scrambler.unscramble(*scrambled), plain);
    }
    // Scrambling the same text twice gives different results, so scrambling is not deterministic.
    EXPECT_NE(scrambler.scramble("clave"), scrambler.scramble("clave"));
}

TEST_F(ScramblerTest, CreatesAKeyOnlyItsOwnerCanRead) {
    // Scrambling is what creates the key file; constructing the Scrambler alone is not checked
    // here.
    ASSERT_TRUE(Scrambler(keyFile()).scramble("x").has_value());
    const QFileInfo info(keyFile());
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 32);
    // Any permission bit other than reading and writing by the owner makes the masked value
    // non-zero.
    EXPECT_EQ(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
}

TEST_F(ScramblerTest, RefusesTextsItDidNotScramble) {
    const Scrambler scrambler(keyFile());
    const QString good = *scrambler.scramble("secreto");
    QString flipped = good;
    // Position 10 lies after the four-character prefix, inside the encoded part; swapping between
    // 'A' and 'B' guarantees the character changes.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // A key path in the other folder gets its own key, so this text was scrambled under a
    // different key.
    const QString otherKeys = *Scrambler(other_.path() + "/qzremes.key").scramble("secreto");
    struct Case { const char* name; QString text; };
    const Case cases[] = {
        {"one character altered", flipped},
        {"cut short", good.left(good.size() - 4)},
        {"longer", good + "AA"},
        {"not scrambled at all", "secreto"},
        {"prefix only", "QZ1."},
        {"not base64", "QZ1.!!!!"},
        {"another installation's key", otherKeys},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(scrambler.unscramble(c.text).has_value());
    }
}

TEST_F(ScramblerTest, WithoutAKeyFileNothingUnscramblesAndNoKeyIsMade) {
    // The key exists in dir_, but a Scrambler pointed at a path in other_ has no key there.
    const QString good = *Scrambler(keyFile()).scramble("secreto");
    const QString missing = other_.path() + "/qzremes.key";
    EXPECT_FALSE(Scrambler(missing).unscramble(good).has_value());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ScramblerTest, LibraryPairUsesTheProgramFolderKey) {
    // CodificaTexto and DecodificaTexto find the key in the program folder set here.
    SetProgramFolderForTest(dir_.path());
    const FuncionesGenerales fg;
    const QString scrambled = fg.CodificaTexto("pw");
    bool ok = false;
    EXPECT_EQ(fg.DecodificaTexto(scrambled, &ok), "pw");
    EXPECT_TRUE(ok);
    // A text without the scrambled form yields an empty result with ok false, while an empty text
    // yields empty with ok true.
    EXPECT_EQ(fg.DecodificaTexto("legacy-scrambled", &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(fg.DecodificaTexto("", &ok), "");
    EXPECT_TRUE(ok);
    // With a program folder that does not exist, CodificaTexto throws a VbError instead of
    // returning a value.
    SetProgramFolderForTest(other_.path() + "/missing-folder");
    EXPECT_THROW(fg.CodificaTexto("pw"), VbError);
    SetProgramFolderForTest({});
}

// A key deleted after values were scrambled with it: a new key would leave
// them unreadable for good, so none is made while they are there.
TEST_F(ScramblerTest, AMissingKeyIsNotReplacedWhileTextsScrambledUnderItRemain) {
    // Scrambled under the key in dir_; each case below writes this text into a fresh folder that
    // has no key.
    const QString scrambled = *Scrambler(keyFile()).scramble("secreto");
    struct Case { const char* name; const char* file; QByteArray content; bool refused; };
    const Case cases[] = {
        {"a scrambled setting in kx000tm.ini", "kx000tm.ini", "[Instalacion]\r\nClaveBaseDeDatos=" + scrambled.toLatin1() + "\r\n", true},
        {"a scrambled password in BASES.TXT, name in other case", "bases.txt",
         "EMPRESA / SRV,EMPRESA,sa," + scrambled.toLatin1() + ",srv\r\n", true},
        {"nothing scrambled", "kx000tm.ini", "[Instalacion]\r\nDriverSqlServer=FreeTDS\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QFile file(folder.filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const QString key = folder.filePath("qzremes.key");
        // `why` is filled in when scramble refuses.
        Scrambler::Failure why = Scrambler::Failure::None;
        const auto again = Scrambler(key).scramble("otra", &why);
        // Each folder holds no key, so scrambling succeeds, and creates the key, only where no
        // file holds a scrambled text.
        EXPECT_EQ(again.has_value(), !c.refused);
        EXPECT_EQ(QFile::exists(key), !c.refused);
        if (c.refused) {
            EXPECT_EQ(why, Scrambler::Failure::KeyLostWithScrambledTexts);
            // The refusing case also reports which file holds the scrambled text.
            EXPECT_EQ(Scrambler::filesWithScrambledTexts(folder.path()), QStringList{file.fileName()});
        }
    }
}

TEST_F(ScramblerTest, TheLibraryPairSaysWhyItCannot) {
    SetProgramFolderForTest(dir_.path());
    const FuncionesGenerales fg;
    // Makes this installation's key, so the foreign text below fails on the key and not on its
    // absence.
    ASSERT_TRUE(Scrambler(keyFile()).scramble("propia").has_value());  // this installation has its key
    const QString ajena = *Scrambler(other_.path() + "/qzremes.key").scramble("pw");
    struct Case { const char* name; QString text; const char* motivo; };
    const Case cases[] = {
        {"another installation's key", ajena, "no se cifró con la clave de esta instalación"},
        {"not scrambled", "texto", "no es un texto cifrado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        QString motivo;
        // The reason is compared by its start only, so it may go on with more detail.
        EXPECT_EQ(fg.DecodificaTexto(c.text, &ok, &motivo), "");
        EXPECT_FALSE(ok);
        EXPECT_TRUE(motivo.startsWith(QString::fromUtf8(c.motivo))) << motivo.toStdString();
    }
    // Another program folder whose key was deleted after a setting was scrambled with it.
    QTemporaryDir perdida;
    // A program folder with no key whose kx000tm.ini holds a text scrambled under another key, so
    // a new key must not be made.
    SetProgramFolderForTest(perdida.path());
    QFile ini(perdida.filePath("kx000tm.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Instalacion]\r\nClaveBaseDeDatos=" + ajena.toLatin1() + "\r\n");
    ini.close();
    try {
        fg.CodificaTexto("pw");
        ADD_FAILURE() << "a new key was made";
    } catch (const VbError& e) {
        // The error must say the key is missing and name the file that holds the scrambled text.
        EXPECT_TRUE(e.description.contains("Falta la clave de esta instalación")) << e.description.toStdString();
        EXPECT_TRUE(e.description.contains("kx000tm.ini"));
    }
    EXPECT_FALSE(QFile::exists(perdida.filePath("qzremes.key")));
    SetProgramFolderForTest({});
}

} // namespace
} // namespace qz
