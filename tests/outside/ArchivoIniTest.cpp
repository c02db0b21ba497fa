/*
 * Tests ArchivoIni's reading and writing of INI files in the program folder. It covers
 * case-insensitive file, section and key lookup, CR LF endings and Windows-1252 bytes kept
 * exactly, refusal of names and values that would add lines of their own, and concurrent writers.
 * The fixture points the program folder at a temporary directory and writes kIni there as
 * kx000tm.ini before every test. Writes are checked by comparing the file's bytes with kIni edited
 * by hand.
 */
#include "outside/components/ArchivoIni.h"

#include "base/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qz {
namespace {

// A file as the suite's Windows programs leave it: CR LF, Windows-1252
// ("Señor" with 0xF1), a comment, a blank line between sections.
const QByteArray kIni =
    "[Instalacion]\r\n"
    "UsuarioBaseDeDatos=sa\r\n"
    "Driver = FreeTDS \r\n"
    "\r\n"
    "[ANA|PCBaseDeDatos]\r\n"
    "; comentario\r\n"
    "Servidor=SRV\\SQL2019|x=1\r\n"
    "Titulo=Se\xF1or\r\n"
    "Vacio=\r\n"
    "Citado=\"  con blancos  \"\r\n";

class ArchivoIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Relative file names given to LeeValor and GrabaValor resolve inside dir_. TearDown
        // clears the setting so no later test sees this folder.
        SetProgramFolderForTest(dir_.path());
        write(kIni);
    }
    void TearDown() override { SetProgramFolderForTest({}); }

    // The file on disk is lower case, so a lookup through "KX000tm.INI" that finds it shows file
    // names are matched regardless of case.
    QString path() const { return dir_.path() + "/kx000tm.ini"; }
    void write(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read() const {
        QFile f(path());
        // An unreadable or missing file reads as an empty array, which fails any byte comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    ArchivoIni ini_;
};

TEST_F(ArchivoIniTest, ReadsValuesIgnoringCase) {
    struct Case { const char* name; const char* file; const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"exact names", "kx000tm.ini", "Instalacion", "UsuarioBaseDeDatos", "sa"},
        {"other case of file, section, key", "KX000tm.INI", "INSTALACION", "usuariobasededatos", "sa"},
        {"blanks around key and value", "kx000tm.ini", "Instalacion", "driver", "FreeTDS"},
        {"bar, backslash and equals kept", "kx000tm.ini", "ana|pcbasededatos", "SERVIDOR", "SRV\\SQL2019|x=1"},
        {"Windows-1252 text", "kx000tm.ini", "ANA|PCBaseDeDatos", "Titulo", "Se\u00F1or"},
        {"empty value is a value", "kx000tm.ini", "ANA|PCBaseDeDatos", "Vacio", ""},
        {"quotes removed", "kx000tm.ini", "ANA|PCBaseDeDatos", "Citado", "  con blancos  "},
        {"missing key", "kx000tm.ini", "Instalacion", "Servidor", "DEF"},
        {"key of another section", "kx000tm.ini", "Instalacion", "Titulo", "DEF"},
        {"missing section", "kx000tm.ini", "Otra", "Servidor", "DEF"},
        {"comment is no key", "kx000tm.ini", "ANA|PCBaseDeDatos", "; comentario", "DEF"},
        {"missing file", "otro.ini", "Instalacion", "UsuarioBaseDeDatos", "DEF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every miss returns the given default "DEF". The Vacio case shows that an empty value is
        // returned as empty, not as the default.
        EXPECT_EQ(ini_.LeeValor(c.file, c.section, c.key, "DEF"), QString::fromUtf8(c.expected));
    }
}

TEST_F(ArchivoIniTest, WritesOneValueAndKeepsEveryOtherLine) {
    struct Case { const char* name; const char* section; const char* key; const char* value; QByteArray expected; };
    const Case cases[] = {
        {"replaces a value in place", "instalacion", "USUARIOBASEDEDATOS", "ana",
         QByteArray(kIni).replace("UsuarioBaseDeDatos=sa", "UsuarioBaseDeDatos=ana")},
        {"adds a key before the blank line", "INSTALACION", "Clave", "a|b\\c=d",
         QByteArray(kIni).replace("Driver = FreeTDS \r\n", "Driver = FreeTDS \r\nClave=a|b\\c=d\r\n")},
        {"adds a key at the end of the last section", "ana|pcbasededatos", "Nueva", "\u00F1",
         kIni + "Nueva=\xF1\r\n"},
        {"adds a section", "Configuraciones Personales", "PC1ImprimeReciboPago", "1",
         kIni + "[Configuraciones Personales]\r\nPC1ImprimeReciboPago=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is rewritten before each case, so every expected text starts from kIni.
        write(kIni);
        EXPECT_TRUE(ini_.GrabaValor("KX000TM.INI", c.section, c.key, QString::fromUtf8(c.value)));
        // A new key goes at the end of its section, before the blank separator line. A new section
        // is appended at the end of the file, and ñ lands as the single byte 0xF1.
        EXPECT_EQ(read(), c.expected);
        EXPECT_EQ(ini_.LeeValor("kx000tm.ini", c.section, c.key), QString::fromUtf8(c.value));
    }
}

TEST_F(ArchivoIniTest, EndsAnUnfinishedLastLineBeforeAdding) {
    // The last line has no CR LF; the write must end it before adding y=2.
    write("[A]\r\nx=1");
    EXPECT_TRUE(ini_.GrabaValor("kx000tm.ini", "A", "y", "2"));
    EXPECT_EQ(read(), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
}

TEST_F(ArchivoIniTest, CreatesAMissingFile) {
    // A file that does not exist is created with just the section header and the key.
    EXPECT_TRUE(ini_.GrabaValor("nuevo.ini", "S", "k", "v"));
    QFile f(dir_.path() + "/nuevo.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[S]\r\nk=v\r\n"));
}

TEST_F(ArchivoIniTest, RefusesTextsThatWouldAddLinesOfTheirOwn) {
    struct Case { const char* name; const char* section; const char* key; const char* value; };
    const Case cases[] = {
        {"line break in value", "Instalacion", "k", "a\r\n[Instalacion]\r\nClaveBaseDeDatos=x"},
        {"line break in key", "Instalacion", "k\nj", "v"},
        {"bracket in section", "A]B", "k", "v"},
        {"equals in key", "Instalacion", "k=j", "v"},
        {"blank key", "Instalacion", "  ", "v"},
        {"key read as a section", "Instalacion", "[Otra", "v"},
        {"key read as a comment", "Instalacion", " ;k", "v"},
        {"value outside Windows-1252", "Instalacion", "k", "\xE6\xBC\xA2\xE5\xAD\x97"},
        {"key outside Windows-1252", "Instalacion", "\xCE\xB1", "v"},
        {"section outside Windows-1252", "\xCE\xB1", "k", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ini_.GrabaValor("kx000tm.ini", QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                     QString::fromUtf8(c.value)));
        // Every refused write returns false and leaves the file unchanged, byte for byte.
        EXPECT_EQ(read(), kIni);
    }
}

TEST_F(ArchivoIniTest, KeepsWhatWindows1252Holds) {
    // The euro sign and ñ both exist in Windows-1252, so they must survive a write and a read
    // back.
    EXPECT_TRUE(ini_.GrabaValor("kx000tm.ini", "Instalacion", "Moneda", QString::fromUtf8("€ Señor")));
    EXPECT_EQ(ini_.LeeValor("kx000tm.ini", "Instalacion", "Moneda"), QString::fromUtf8("€ Señor"));
}

// The suite's programs write the same file at once: every write that says it
// succeeded is there afterwards.
TEST_F(ArchivoIniTest, WritersAtOnceLoseNothing) {
    constexpr int kEscritores = 4;
    constexpr int kEscrituras = 60;
    // Successes are counted atomically, because all the threads increment the counter.
    std::atomic<int> exitosas{0};
    std::vector<std::thread> escritores;
    for (int e = 0; e < kEscritores; ++e) {
        // Each thread writes its own keys E<e>_<i> into the shared Carga section, so any write
        // lost to another thread's rewrite shows up as a missing key.
        escritores.emplace_back([&, e] {
            for (int i = 0; i < kEscrituras; ++i)
                if (ini_.GrabaValor(path(), QStringLiteral("Carga"), QStringLiteral("E%1_%2").arg(e).arg(i),
                                    QString::number(i)))
                    ++exitosas;
        });
    }
    for (auto& t : escritores) t.join();
    // All 240 writes, 4 threads times 60 each, must report success, and each must then read back.
    // The untouched Instalacion key shows the rest of the file survived.
    EXPECT_EQ(exitosas.load(), kEscritores * kEscrituras);
    for (int e = 0; e < kEscritores; ++e)
        for (int i = 0; i < kEscrituras; ++i)
            ASSERT_EQ(ini_.LeeValor(path(), "Carga", QStringLiteral("E%1_%2").arg(e).arg(i)), QString::number(i))
                << e << " " << i;
    EXPECT_EQ(ini_.LeeValor(path(), "Instalacion", "UsuarioBaseDeDatos"), QStringLiteral("sa"));
}

} // namespace
} // namespace qz
