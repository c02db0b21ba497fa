/*
 * Checks the BASES.TXT registry of database connections. ParseBases turns Windows-1252 bytes into
 * records of five comma-separated fields, LeerBases reads a file, BuscaBase finds a record by
 * name, and AgregarBaseAlArchivo appends a record with a scrambled password. Reading reports
 * damage in falla instead of throwing, while the writer throws VbError and leaves the file
 * untouched when it refuses. The writer fixture points the program folder at a temporary
 * directory. The last tests require that any file the reader accepts stays readable after appends,
 * including a randomized round trip.
 */
#include "db/BasesTxt.h"

#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "outside/components/Scrambler.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {
namespace {

QByteArray leer(const QString& ruta) { return test::ReadFile(ruta); }
void escribir(const QString& ruta, const QByteArray& bytes) { test::WriteFile(ruta, bytes); }

// Collects record names in file order, the value most cases compare.
QStringList nombres(const LecturaBases& l) {
    QStringList n;
    for (const auto& r : l.registros) n << r.nombre;
    return n;
}

// One parse case: the bytes in, the names expected out, and whether falla must be set.
struct CasoLectura {
    const char* nombre;
    QByteArray contenido;
    QStringList nombresEsperados;
    bool dañado;
};

TEST(BasesTxt, ReadsRecordsFiveFieldsAtATime) {
    // Records end at CR LF or a lone CR, leading blanks of a field are skipped, and a quoted field
    // may hold a comma. A record with fewer than five fields, or an unclosed quote, sets falla,
    // yet the records read before it are kept, as "A / S" in the last two rows.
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
        // Damage messages name BASES.TXT so the reader of the message knows which file to look at.
        if (l.falla) {
            EXPECT_TRUE(l.falla->description.contains("BASES.TXT"));
        }
    }
}

TEST(BasesTxt, ReadsEveryFieldAndWindows1252Text) {
    // \xD1 and \xF1 are Ñ and ñ in Windows-1252. The adjacent literals stop the hex escape from
    // swallowing the next letter, since \xD1A would be read as one escape. The port stays inside
    // servidor as read.
    const LecturaBases l = ParseBases("CA\xD1" "A / S1,ca\xF1" "a,usr,QZ1.abc,srv:1500\r\n");
    ASSERT_EQ(l.registros.size(), 1);
    const RegistroBase& r = l.registros[0];
    EXPECT_EQ(r.nombre, QStringLiteral("CA\u00d1A / S1"));
    EXPECT_EQ(r.baseDatos, QStringLiteral("ca\u00f1a"));
    EXPECT_EQ(r.usuario, "usr");
    EXPECT_EQ(r.claveCodificada, "QZ1.abc");
    EXPECT_EQ(r.servidor, "srv:1500");
}

// A missing file is not damage: it gives no records and no falla.
TEST(BasesTxt, MissingFileReadsEmptyAndFindsNothing) {
    QTemporaryDir dir;
    const LecturaBases l = LeerBases(dir.filePath("BASES.TXT"));
    EXPECT_TRUE(l.registros.isEmpty());
    EXPECT_FALSE(l.falla);
    EXPECT_FALSE(BuscaBase(l, "A / S"));
}

// The search trims the wanted name, compares case-sensitively and returns the first duplicate: a1
// rather than a3, while "a / s" matches only the lowercase row.
TEST(BasesTxt, SearchTakesFirstExactTrimmedName) {
    const LecturaBases l = ParseBases("A / S,a1,u,p,s1\r\n a / s,a2,u,p,s2\r\nA / S,a3,u,p,s3\r\n");
    ASSERT_TRUE(BuscaBase(l, "  A / S "));
    EXPECT_EQ(BuscaBase(l, "A / S")->baseDatos, "a1");
    EXPECT_EQ(BuscaBase(l, "a / s")->baseDatos, "a2");
}

// NombreConexion trims and uppercases both parts; a :port suffix is dropped from the name, while
// an instance backslash is kept. SeparaPuerto uppercases the server only when it splits off a
// port, and gives no port otherwise.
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

// Points the program folder at the temporary directory so that RutaBases and the writer work
// there, and restores it afterwards.
class BasesTxtWriter : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolderForTest(dir.path()); }
    void TearDown() override { SetProgramFolderForTest({}); }
    QString ruta() const { return dir.filePath("BASES.TXT"); }
    // Every record appended through this helper has the password secreto, so tests can unscramble
    // it and compare.
    void agregar(const QString& nombre, const QString& servidor = "srv") {
        AgregarBaseAlArchivo(ruta(), nombre, "db", "sa", "secreto", servidor);
    }
    QTemporaryDir dir;
};

TEST_F(BasesTxtWriter, CreatesTheFileAndScramblesThePassword) {
    agregar("DB / SRV");
    const QByteArray bytes = leer(ruta());
    // The plain password must not appear in the bytes. Read back and unscrambled with the default
    // key file, the stored value must give secreto.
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
    // Where the new record starts: after CR LF or a lone CR it follows directly, an unterminated
    // last line first gets a lone CR, and a last line of only blanks is left as it is, since the
    // reader ignores it.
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
    // A name holding a comma is written quoted. A double quote, a line break, or characters
    // Windows-1252 cannot encode cannot be stored, so each one throws and the file bytes stay as
    // they were.
    agregar("X, Y / SRV");
    EXPECT_EQ(nombres(LeerBases(ruta())), QStringList{"X, Y / SRV"});
    const QByteArray antes = leer(ruta());
    for (const QString& malo : {QString("a\"b"), QString("a\r\nb"), QString::fromUtf8("漢字")}) {
        SCOPED_TRACE(malo.toStdString());
        EXPECT_THROW(agregar(malo), VbError);
        EXPECT_EQ(leer(ruta()), antes);
    }
}

// A file the reader finds damaged refuses any append, so the broken file is kept exactly as it was
// for repair.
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

// Files the reader accepts that the writer used to spoil: the new record's
// fields shifted (the scrambled password read as the server) and every later
// append refused.
TEST_F(BasesTxtWriter, AppendsKeepEveryFileTheReaderAcceptsReadable) {
    struct Caso {
        const char* nombre;
        QByteArray antes;
        QStringList nombresAntes;
    };
    // The reader accepts every row here. After two appends, all names must be in order, the last
    // record's server must be srv8 and its password must unscramble to secreto, which shows that
    // no field has shifted.
    const Caso casos[] = {
        {"an empty line before the end", "A / S,a,u,p,s\r\n\r\n", {"A / S"}},
        {"an empty line between records", "A / S,a,u,p,s\r\n\r\nB / T,b,u,p,t\r\n", {"A / S", "B / T"}},
        {"a trailing comma", "A / S,a,u,p,s,\r\n", {"A / S"}},
        {"a trailing comma at the end of the file", "A / S,a,u,p,s,", {"A / S"}},
        {"a last field cut by its line end", "A / S,a,u,p\r\n   ", {"A / S"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        escribir(ruta(), c.antes);
        ASSERT_FALSE(ParseBases(c.antes).falla);
        EXPECT_EQ(nombres(ParseBases(c.antes)), c.nombresAntes);
        agregar("NUEVA / SRV", "srv9");
        agregar("OTRA / SRV", "srv8");
        const LecturaBases l = LeerBases(ruta());
        EXPECT_FALSE(l.falla) << leer(ruta()).toStdString();
        EXPECT_EQ(nombres(l), c.nombresAntes + QStringList({"NUEVA / SRV", "OTRA / SRV"}));
        EXPECT_EQ(l.registros.last().servidor, "srv8");
        EXPECT_EQ(Scrambler(Scrambler::defaultKeyFile()).unscramble(l.registros.last().claveCodificada),
                  QString("secreto"));
    }
}

// An all-blank name is trimmed to empty but still written with its comma, so the record keeps five
// fields and the next append reads correctly.
TEST_F(BasesTxtWriter, ABlankFirstFieldKeepsItsComma) {
    AgregarBaseAlArchivo(ruta(), "  ", "db", "sa", "secreto", "srv");
    agregar("NUEVA / SRV");
    const LecturaBases l = LeerBases(ruta());
    EXPECT_FALSE(l.falla);
    ASSERT_EQ(l.registros.size(), 2);
    EXPECT_EQ(l.registros[0].nombre, "");
    EXPECT_EQ(l.registros[0].baseDatos, "db");
    EXPECT_EQ(l.registros[0].servidor, "srv");
    EXPECT_EQ(l.registros[1].nombre, "NUEVA / SRV");
}

// Reader and writer agree: from any file the reader accepts, appends keep
// it readable and a round trip through append and read gives every field back.
TEST_F(BasesTxtWriter, RoundTripFromAnyAcceptedFile) {
    // A fixed seed makes the 1500 random rounds produce the same files on every run.
    QRandomGenerator azar(2024);
    // uno picks one element of a fixed array at random.
    const auto uno = [&](const auto& opciones) { return opciones[azar.bounded(static_cast<int>(std::size(opciones)))]; };
    // Records as people and programs leave them (any line end, blank lines,
    // trailing commas, quoted fields, blanks), and now and then bytes at random.
    const auto archivoAlAzar = [&] {
        static const char* const campos[] = {"", "A", "b c", " x", "\"q, r\"", "\xF1", "\t"};
        static const char* const separadores[] = {",", ",", ",", ", ", "\r\n", "\r"};
        static const char* const finales[] = {"\r\n", "\r\n", "\r", "\n", ",\r\n", "\r\n\r\n", "  \r\n", ",", "", "  "};
        static const char* const sueltos[] = {"A", ",", " ", "\t", "\r", "\n", "\"", "\xF1"};
        QByteArray bytes;
        // One round in four produces loose random bytes rather than records, to reach odd files
        // the reader may still accept.
        if (azar.bounded(4) == 0) {
            const int largo = static_cast<int>(azar.bounded(30));
            for (int i = 0; i < largo; ++i) bytes += uno(sueltos);
            return bytes;
        }
        // Makes zero to three records, each of five fields from campos joined by separators that
        // may themselves be line ends, then adds an ending from finales.
        const int registros = static_cast<int>(azar.bounded(4));
        for (int r = 0; r < registros; ++r) {
            for (int f = 0; f < 5; ++f) bytes += QByteArray(uno(campos)) + (f < 4 ? uno(separadores) : "");
            bytes += uno(finales);
        }
        return bytes;
    };
    // New fields draw on letters, comma, blank, tab, ñ and a double quote, so some must be quoted
    // and some refused.
    const QString alfabetoCampo = QString::fromUtf8("Xy, \tñ\"");
    const auto campoAlAzar = [&] {
        QString texto;
        const int largo = static_cast<int>(azar.bounded(6));
        for (int i = 0; i < largo; ++i) texto += alfabetoCampo[static_cast<int>(azar.bounded(alfabetoCampo.size()))];
        return texto;
    };
    const Scrambler clave(Scrambler::defaultKeyFile());
    int aceptados = 0;
    for (int vuelta = 0; vuelta < 1500; ++vuelta) {
        const QByteArray inicio = archivoAlAzar();
        const LecturaBases antes = ParseBases(inicio);
        // Only files the reader accepts are used; aceptados counts them so the run can require the
        // generator to produce enough of them.
        if (antes.falla) continue;
        ++aceptados;
        escribir(ruta(), inicio);
        QList<RegistroBase> esperados = antes.registros;
        for (int n = 0; n < 3; ++n) {
            const RegistroBase nuevo{campoAlAzar(), campoAlAzar(), campoAlAzar(), campoAlAzar(), campoAlAzar()};
            const QByteArray previo = leer(ruta());
            try {
                AgregarBaseAlArchivo(ruta(), nuevo.nombre, nuevo.baseDatos, nuevo.usuario, nuevo.claveCodificada,
                                     nuevo.servidor);
            } catch (const VbError&) {
                // A refusal is allowed only when a field other than the password holds a double
                // quote.
                ASSERT_TRUE(nuevo.nombre.contains(u'"') || nuevo.baseDatos.contains(u'"') ||
                            nuevo.usuario.contains(u'"') || nuevo.servidor.contains(u'"'));
                ASSERT_EQ(leer(ruta()), previo);  // a refused record writes nothing
                continue;
            }
            // The password is scrambled as given; the scrambled text holds no blanks.
            esperados << RegistroBase{VbTrim(nuevo.nombre), VbTrim(nuevo.baseDatos), VbTrim(nuevo.usuario),
                                      nuevo.claveCodificada, VbTrim(nuevo.servidor)};
        }
        // Every record read back must match. Earlier records must equal their first parse, and new
        // ones are trimmed in every field except the password, which is compared after
        // unscrambling.
        const LecturaBases despues = LeerBases(ruta());
        const std::string traza = leer(ruta()).toStdString();
        ASSERT_FALSE(despues.falla) << traza;
        ASSERT_EQ(despues.registros.size(), esperados.size()) << traza;
        for (qsizetype i = 0; i < esperados.size(); ++i) {
            const RegistroBase& e = esperados[i];
            const RegistroBase& r = despues.registros[i];
            ASSERT_EQ(r.nombre, e.nombre) << traza;
            ASSERT_EQ(r.baseDatos, e.baseDatos) << traza;
            ASSERT_EQ(r.usuario, e.usuario) << traza;
            ASSERT_EQ(r.servidor, e.servidor) << traza;
            // Only appended records carry a password known here. value_or("?") turns a failed
            // unscramble into a mismatch, since the generated alphabet has no ?.
            if (i >= antes.registros.size()) {
                ASSERT_EQ(clave.unscramble(r.claveCodificada).value_or(QStringLiteral("?")), e.claveCodificada)
                    << traza;
            }
        }
    }
    EXPECT_GT(aceptados, 900);  // the generator reaches the reader's accepted files
}

// RutaBases finds the registry whatever the case of its file name; here the file is a lowercase
// bases.txt.
TEST_F(BasesTxtWriter, RegistryPathIgnoresCase) {
    escribir(dir.filePath("bases.txt"), "A / S,a,u,p,s\r\n");
    EXPECT_EQ(RutaBases(), dir.filePath("bases.txt"));
}

} // namespace
} // namespace qz
