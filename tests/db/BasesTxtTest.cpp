#include "db/BasesTxt.h"

#include "base/ProgramFolder.h"
#include "outside/components/Scrambler.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {
namespace {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList nombres(const LecturaBases& l) {
    QStringList n;
    for (const auto& r : l.registros) n << r.nombre;
    return n;
}

struct CasoLectura {
    const char* nombre;
    QByteArray contenido;
    QStringList nombresEsperados;
    bool dañado;
};

TEST(BasesTxt, ReadsRecordsFiveFieldsAtATime) {
    const CasoLectura casos[] = {
        {"empty file", "", {}, false},
        {"two records with CR LF", "A / S,a,u,p,s\r\nB / T,b,u,p,t\r\n", {"A / S", "B / T"}, false},
        {"no final CR LF", "A / S,a,u,p,s", {"A / S"}, false},
        {"lone CR between records", "A / S,a,u,p,s\rB / T,b,u,p,t\r\n", {"A / S", "B / T"}, false},
        {"blanks before fields skipped", "  A / S,  a,u,p,s\r\n", {"A / S"}, false},
        {"quoted field keeps its comma", "\"X, Y / S\",a,u,p,s\r\n", {"X, Y / S"}, false},
        {"trailing blank lines ignored", "A / S,a,u,p,s\r\n\r\n  \r\n", {"A / S"}, false},
        {"record cut short", "A / S,a,u,p,s\r\nB / T,b,u\r\n", {"A / S"}, true},
        {"unclosed quote", "A / S,a,u,p,s\r\n\"B / T,b,u,p,t\r\n", {"A / S"}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const LecturaBases l = ParseBases(c.contenido);
        EXPECT_EQ(nombres(l), c.nombresEsperados);
        EXPECT_EQ(l.falla.has_value(), c.dañado);
        if (l.falla) {
            EXPECT_TRUE(l.falla->description.contains("BASES.TXT"));
        }
    }
}

TEST(BasesTxt, ReadsEveryFieldAndWindows1252Text) {
    const LecturaBases l = ParseBases("CA\xD1" "A / S1,ca\xF1" "a,usr,QZ1.abc,srv:1500\r\n");
    ASSERT_EQ(l.registros.size(), 1);
    const RegistroBase& r = l.registros[0];
    EXPECT_EQ(r.nombre, QStringLiteral("CA\u00d1A / S1"));
    EXPECT_EQ(r.baseDatos, QStringLiteral("ca\u00f1a"));
    EXPECT_EQ(r.usuario, "usr");
    EXPECT_EQ(r.claveCodificada, "QZ1.abc");
    EXPECT_EQ(r.servidor, "srv:1500");
}

TEST(BasesTxt, MissingFileReadsEmptyAndFindsNothing) {
    QTemporaryDir dir;
    const LecturaBases l = LeerBases(dir.filePath("BASES.TXT"));
    EXPECT_TRUE(l.registros.isEmpty());
    EXPECT_FALSE(l.falla);
    EXPECT_FALSE(BuscaBase(l, "A / S"));
}

TEST(BasesTxt, SearchTakesFirstExactTrimmedName) {
    const LecturaBases l = ParseBases("A / S,a1,u,p,s1\r\n a / s,a2,u,p,s2\r\nA / S,a3,u,p,s3\r\n");
    ASSERT_TRUE(BuscaBase(l, "  A / S "));
    EXPECT_EQ(BuscaBase(l, "A / S")->baseDatos, "a1");
    EXPECT_EQ(BuscaBase(l, "a / s")->baseDatos, "a2");
}

TEST(BasesTxt, ConnectionNameAndPort) {
    EXPECT_EQ(NombreConexion(" ventas ", " srv01:1433 "), "VENTAS / SRV01");
    EXPECT_EQ(NombreConexion("Ventas", "srv01\\inst"), "VENTAS / SRV01\\INST");
    const auto conPuerto = SeparaPuerto("srv02:1500");
    EXPECT_EQ(conPuerto.servidor, "SRV02");
    EXPECT_EQ(conPuerto.puerto, QString("1500"));
    const auto sinPuerto = SeparaPuerto("srv02");
    EXPECT_EQ(sinPuerto.servidor, "srv02");
    EXPECT_FALSE(sinPuerto.puerto);
}

class BasesTxtWriter : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolderForTest(dir.path()); }
    void TearDown() override { SetProgramFolderForTest({}); }
    QString ruta() const { return dir.filePath("BASES.TXT"); }
    void agregar(const QString& nombre, const QString& servidor = "srv") {
        AgregarBaseAlArchivo(ruta(), nombre, "db", "sa", "secreto", servidor);
    }
    QTemporaryDir dir;
};

TEST_F(BasesTxtWriter, CreatesTheFileAndScramblesThePassword) {
    agregar("DB / SRV");
    const QByteArray bytes = leer(ruta());
    EXPECT_FALSE(bytes.contains("secreto"));
    EXPECT_TRUE(bytes.startsWith("DB / SRV,db,sa,"));
    EXPECT_TRUE(bytes.endsWith(",srv\r\n"));
    const LecturaBases l = LeerBases(ruta());
    ASSERT_EQ(l.registros.size(), 1);
    EXPECT_EQ(Scrambler(Scrambler::defaultKeyFile()).unscramble(l.registros[0].claveCodificada),
              QString("secreto"));
}

TEST_F(BasesTxtWriter, LoneCrOnlyWhenTheLastLineIsOpen) {
    struct Caso {
        const char* nombre;
        QByteArray antes;
        QByteArray prefijoEsperado;
    };
    const Caso casos[] = {
        {"empty file", "", ""},
        {"ends with CR LF", "A / S,a,u,p,s\r\n", "A / S,a,u,p,s\r\n"},
        {"no final CR LF", "A / S,a,u,p,s", "A / S,a,u,p,s\r"},
        {"ends with a lone CR", "A / S,a,u,p,s\r", "A / S,a,u,p,s\r"},
        {"last line only blanks", "A / S,a,u,p,s\r\n  ", "A / S,a,u,p,s\r\n  "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        escribir(ruta(), c.antes);
        agregar("NUEVA / SRV");
        const QByteArray despues = leer(ruta());
        EXPECT_TRUE(despues.startsWith(c.prefijoEsperado + "NUEVA / SRV,"));
        const LecturaBases l = LeerBases(ruta());
        EXPECT_FALSE(l.falla);
        EXPECT_EQ(nombres(l).last(), "NUEVA / SRV");
    }
}

TEST_F(BasesTxtWriter, QuotesACommaAndRefusesWhatTheFileCannotHold) {
    agregar("X, Y / SRV");
    EXPECT_EQ(nombres(LeerBases(ruta())), QStringList{"X, Y / SRV"});
    const QByteArray antes = leer(ruta());
    for (const QString& malo : {QString("a\"b"), QString("a\r\nb"), QString::fromUtf8("漢字")}) {
        SCOPED_TRACE(malo.toStdString());
        EXPECT_THROW(agregar(malo), VbError);
        EXPECT_EQ(leer(ruta()), antes);
    }
}

TEST_F(BasesTxtWriter, DamagedFileIsRefusedAndKept) {
    const QByteArray dañado = "A / S,a,u,p,s\r\nB / T,b\r\n";
    escribir(ruta(), dañado);
    try {
        agregar("NUEVA / SRV");
        FAIL() << "a damaged registry took a record";
    } catch (const VbError& e) {
        EXPECT_TRUE(e.description.contains("BASES.TXT"));
    }
    EXPECT_EQ(leer(ruta()), dañado);
}

TEST_F(BasesTxtWriter, RegistryPathIgnoresCase) {
    escribir(dir.filePath("bases.txt"), "A / S,a,u,p,s\r\n");
    EXPECT_EQ(RutaBases(), dir.filePath("bases.txt"));
}

} // namespace
} // namespace qz
