// The query-mask file and the column-width file, byte for byte.
#include "tests/outside/QtPrinters.h"

#include "lookup/AnchosColumnas.h"
#include "lookup/ArchivoMascaras.h"

#include "base/Cp1252.h"
#include "base/VbError.h"
#include "core/MascarasConsultas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Each test writes into its own temporary directory.
class ArchivosConsulta : public ::testing::Test {
protected:
    QString ruta(const char* nombre) const { return dir.filePath(QString::fromLatin1(nombre)); }

    // Truncate makes each write replace the file whole, so cases in a loop never see the previous
    // case's bytes.
    void escribe(const char* nombre, const QByteArray& bytes) const {
        QFile f(ruta(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Returns empty both when the file is missing and when it is empty.
    QByteArray lee(const char* nombre) const {
        QFile f(ruta(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A record as the suite's other programs write it: fields padded with blanks, Windows-1252.
    static QByteArray Registro(const QByteArray& titulo, const QByteArray& tabla, const QByteArray& campos,
                               const QByteArray& condicion, const QByteArray& fin = "\r\n") {
        // Each record is 100+100+500+500 bytes plus the 2-byte end, 1202 in all; leftJustified
        // with truncate cuts longer fields, so a 120-character name is stored as 100.
        return titulo.leftJustified(100, ' ', true) + tabla.leftJustified(100, ' ', true) +
               campos.leftJustified(500, ' ', true) + condicion.leftJustified(500, ' ', true) + fin;
    }

    QTemporaryDir dir;
};

TEST_F(ArchivosConsulta, FindsTheFirstRecordOfATableInTheStartUpFile) {
    CreaMascaraConsultas(ruta("consultas.qzd"));
    // Eleven fixed-size records of 1202 bytes each.
    ASSERT_EQ(lee("consultas.qzd").size(), 11 * 1202);

    MascaraLeida m = BuscaMascara(ruta("consultas.qzd"), "v_ma_articulos");
    ASSERT_TRUE(m.registro);
    EXPECT_TRUE(m.problema.isEmpty());
    EXPECT_EQ(m.registro->TituloMascara.trimmed(), "ARTICULOS");
    EXPECT_EQ(ColumnasDeMascara(m.registro->CamposMascara), "DESCRIPCION,IDARTICULO");

    // The table name matches with surrounding blanks and in any case.
    m = BuscaMascara(ruta("consultas.qzd"), " v_ta_tareas ");
    ASSERT_TRUE(m.registro);
    EXPECT_EQ(LimpiaCampoMascara(m.registro->TablaMascara), "V_TA_Tareas");
    EXPECT_EQ(ColumnasDeMascara(m.registro->CamposMascara), "Descripcion,IdTarea");

    // A table with no record is simply not found, and no problem is reported.
    m = BuscaMascara(ruta("consultas.qzd"), "V_Ta_Cajas");
    EXPECT_FALSE(m.registro);
    EXPECT_TRUE(m.problema.isEmpty());
}

TEST_F(ArchivosConsulta, ReadsFieldsByteForByteInWindows1252) {
    const QByteArray condicion = "Localidad = 'Ca\xF1uelas' AND Nota <> '\x80'";
    // A NUL and a 0xFF follow the name inside its field, and the lookup by "ma_años" still finds
    // it.
    const QByteArray tabla("MA_A\xD1OS\0\xFF", 9);
    escribe("consultas.qzd", Registro("OTRA", "OTRA", "|X|", "") +
                                 Registro("A\xD1OS", tabla, "|A\xF1o|Codigo|", condicion + QByteArray(1, '\0')));
    const MascaraLeida m = BuscaMascara(ruta("consultas.qzd"), QString::fromUtf8("ma_años"));
    ASSERT_TRUE(m.registro);
    EXPECT_EQ(m.registro->TituloMascara.trimmed(), QString::fromUtf8("AÑOS"));
    EXPECT_EQ(ColumnasDeMascara(m.registro->CamposMascara), QString::fromUtf8("Año,Codigo"));
    EXPECT_EQ(LimpiaCampoMascara(m.registro->CondicionMascara), QString::fromUtf8("Localidad = 'Cañuelas' AND Nota <> '€'"));
    EXPECT_EQ(m.registro->FinRegistroMascara, "\r\n");
}

TEST_F(ArchivosConsulta, DamagedOrShortFilesAreReportedNeverReadPastTheirEnd) {
    const QByteArray bueno = Registro("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|", "");
    const QByteArray otro = Registro("CAJAS", "V_TA_Cajas", "|Descripcion|IdCajas|", "");
    // Each case sets whether the record is found and the exact problem text.
    const struct {
        const char* nombre;
        QByteArray bytes;
        const char* tabla;
        bool encuentra;
        const char* problema;
    } casos[] = {
        {"empty file", QByteArray(), "MA_CUENTAS", false, ""},
        {"two records of a table: the first", bueno + Registro("OTRO", "MA_CUENTAS", "|X|Y|", ""), "MA_CUENTAS", true, ""},
        {"partial record after the table's", bueno + otro.left(700), "MA_CUENTAS", true, ""},
        {"partial record before finding it", bueno + otro.left(700), "V_TA_Cajas", false,
         "el archivo termina en un registro incompleto (700 bytes)"},
        {"only a piece of a record", otro.left(90), "V_TA_Cajas", false,
         "el archivo termina en un registro incompleto (90 bytes)"},
        {"record not ending in CR LF", bueno.left(1201) + "X" + otro, "V_TA_Cajas", false,
         "el registro 1 está dañado (no termina en fin de línea)"},
        {"misaligned records", QByteArray("xx") + bueno + otro, "V_TA_Cajas", false,
         "el registro 1 está dañado (no termina en fin de línea)"},
        {"name longer than its field cannot match", Registro("T", QByteArray(120, 'T'), "|A|B|", ""),
         "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
         false, ""},
    };
    // The same file name is rewritten for every case.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        escribe("consultas.qzd", c.bytes);
        const MascaraLeida m = BuscaMascara(ruta("consultas.qzd"), QString::fromLatin1(c.tabla));
        EXPECT_EQ(m.registro.has_value(), c.encuentra);
        EXPECT_EQ(m.problema, QString::fromUtf8(c.problema));
    }
    // A missing file is not a problem: nothing is found and nothing is reported.
    const MascaraLeida sinArchivo = BuscaMascara(ruta("no-esta.qzd"), "MA_CUENTAS");
    EXPECT_FALSE(sinArchivo.registro);
    EXPECT_TRUE(sinArchivo.problema.isEmpty());
}

TEST_F(ArchivosConsulta, WidthsOfTheTableAreAppliedLineByLine) {
    // LeeAnchosColumnas is asked for three columns, so each expected vector has three entries,
    // with nullopt for a column given no width.
    const struct {
        const char* nombre;
        QByteArray bytes;
        const char* tabla;
        std::vector<std::optional<int>> anchos;
        const char* problema;
    } casos[] = {
        {"the table's line", "\"OTRA\",\"1|2|3|\"\r\n\"V_TA_CAJAS\",\"1440|2115|900|\"\r\n", "V_Ta_Cajas",
         {1440, 2115, 900}, ""},
        {"extra entries are ignored", "\"V_TA_CAJAS\",\"1440|2115|900|33|\"\r\n", "V_TA_CAJAS", {1440, 2115, 900}, ""},
        {"fewer entries: the first columns", "\"V_TA_CAJAS\",\"1440|\"\r\n\"V_TA_CAJAS\",\"1|2|3|\"\r\n", "V_TA_CAJAS",
         {1440, std::nullopt, std::nullopt}, ""},
        {"two lines: both applied, the later last", "\"V_TA_CAJAS\",\"1|2|3|\"\r\n\"v_ta_cajas\",\"10|20|30|\"\r\n",
         "V_TA_CAJAS", {10, 20, 30}, ""},
        {"bare fields and LF line ends", "OTRA,1|\n V_TA_CAJAS , 700|800|900| \n", "V_TA_CAJAS", {700, 800, 900}, ""},
        {"another table's damaged line is left alone", "\"OTRA\",\"x|y\r\n\"V_TA_CAJAS\",\"5|6|7|\"\r\n", "V_TA_CAJAS",
         {5, 6, 7}, ""},
        {"no line for the table", "\"OTRA\",\"1|2|3|\"\r\n", "V_TA_CAJAS", {std::nullopt, std::nullopt, std::nullopt}, ""},
        {"a width that is not a number ends the reading", "\"V_TA_CAJAS\",\"1440|abc|900|\"\r\n", "V_TA_CAJAS",
         {1440, std::nullopt, std::nullopt}, "la línea 1 está dañada (\"abc\" no es un ancho)"},
        {"a negative width", "\"V_TA_CAJAS\",\"1440|-5|900|\"\r\n", "V_TA_CAJAS",
         {1440, std::nullopt, std::nullopt}, "la línea 1 está dañada (\"-5\" no es un ancho)"},
        {"the lines before a damaged one stand, the later are not read",
         "\"V_TA_CAJAS\",\"1|2|3|\"\r\n\"V_TA_CA\r\n\"V_TA_CAJAS\",\"7|8|9|\"\r\n", "V_TA_CAJAS", {1, 2, 3},
         "la línea 2 está dañada (no tiene la forma \"tabla\",\"anchos\")"},
        {"a file cut inside the line", "\"OTRA\",\"1|\"\r\n\"V_TA_CA", "V_TA_CAJAS",
         {std::nullopt, std::nullopt, std::nullopt}, "la línea 2 está dañada (no tiene la forma \"tabla\",\"anchos\")"},
        {"a line without its second field", "\"V_TA_CAJAS\"\r\n", "V_TA_CAJAS",
         {std::nullopt, std::nullopt, std::nullopt}, "la línea 1 está dañada (no tiene la forma \"tabla\",\"anchos\")"},
        {"garbage in an unclosed quote", QByteArray("\"\x01\x02\xFF", 4), "V_TA_CAJAS",
         {std::nullopt, std::nullopt, std::nullopt}, "la línea 1 está dañada (no tiene la forma \"tabla\",\"anchos\")"},
    };
    // A damaged line stops the reading, but widths from earlier lines, and earlier entries on the
    // same line (1440), are kept.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        escribe("CONSULTASLEN.QZD", c.bytes);
        const AnchosLeidos leidos = LeeAnchosColumnas(ruta("CONSULTASLEN.QZD"), QString::fromLatin1(c.tabla), 3);
        EXPECT_EQ(leidos.anchos, c.anchos);
        EXPECT_EQ(leidos.problema, QString::fromUtf8(c.problema));
    }
    // With no file, every requested column comes back nullopt, two of them here.
    const AnchosLeidos sinArchivo = LeeAnchosColumnas(ruta("no-esta.QZD"), "V_TA_CAJAS", 2);
    EXPECT_EQ(sinArchivo.anchos, (std::vector<std::optional<int>>{std::nullopt, std::nullopt}));
}

TEST_F(ArchivosConsulta, SavingWidthsKeepsTheOtherTablesAndEndsWithTheTablesLine) {
    // Holds the table's line in lower case, two other tables and a line with no leading quote.
    escribe("CONSULTASLEN.QZD", "\"B\",\"1|2|\"\r\n\"v_ta_cajas\",\"3|4|\"\r\n\"A\",\"5|\"\r\nroto sin comillas\"\r\n");
    GrabaAnchosColumnas(ruta("CONSULTASLEN.QZD"), ruta("CONSULTASLEN.AUX"), "V_TA_Cajas", {1440, 2115, 900});
    // The table's old line is dropped and its new one goes last with the name as given, while
    // every other line, the unparsable one included, is copied unchanged.
    EXPECT_EQ(lee("CONSULTASLEN.QZD"),
              "\"B\",\"1|2|\"\r\n\"A\",\"5|\"\r\nroto sin comillas\"\r\n\"V_TA_Cajas\",\"1440|2115|900|\"\r\n");
    // The auxiliary copy is gone once the save finishes.
    EXPECT_FALSE(QFile::exists(ruta("CONSULTASLEN.AUX")));

    // With no file, saving creates one holding only the table's line.
    QFile::remove(ruta("CONSULTASLEN.QZD"));
    GrabaAnchosColumnas(ruta("CONSULTASLEN.QZD"), ruta("CONSULTASLEN.AUX"), QString::fromUtf8("TA_AÑOS"), {15});
    // The non-ASCII name is written as a single Windows-1252 byte and is read back whatever its
    // case.
    EXPECT_EQ(lee("CONSULTASLEN.QZD"), "\"TA_A\xD1OS\",\"15|\"\r\n");
    EXPECT_EQ(LeeAnchosColumnas(ruta("CONSULTASLEN.QZD"), QString::fromUtf8("ta_años"), 1).anchos,
              (std::vector<std::optional<int>>{15}));
}

// A bare table name with a quote in it cannot be written between quotes:
// rewritten so, it would read as a damaged line of another table.
TEST_F(ArchivosConsulta, SavingWidthsKeepsALineTheQuotedFormCannotCarry) {
    escribe("CONSULTASLEN.QZD", "A_CUENTAS\",\"1220|2115|\"\r\n\"B\",\"1|\"\r\n");
    GrabaAnchosColumnas(ruta("CONSULTASLEN.QZD"), ruta("CONSULTASLEN.AUX"), "MA_CUENTAS", {900});
    EXPECT_EQ(lee("CONSULTASLEN.QZD"),
              "A_CUENTAS\",\"1220|2115|\"\r\n\"B\",\"1|\"\r\n\"MA_CUENTAS\",\"900|\"\r\n");
    // The bare line is not read as A_CUENTAS's widths: no widths and no problem.
    const AnchosLeidos otra = LeeAnchosColumnas(ruta("CONSULTASLEN.QZD"), "A_CUENTAS", 2);
    EXPECT_EQ(otra.problema, "");
    EXPECT_EQ(otra.anchos, (std::vector<std::optional<int>>{std::nullopt, std::nullopt}));
}

TEST_F(ArchivosConsulta, AWidthFileThatCannotBeReplacedIsLeftWhole) {
    escribe("CONSULTASLEN.QZD", "\"A\",\"5|\"\r\n");
    // A directory at the auxiliary path means the copy cannot be written there.
    ASSERT_TRUE(QDir().mkdir(ruta("CONSULTASLEN.AUX")));  // the copy cannot be written
    EXPECT_THROW(GrabaAnchosColumnas(ruta("CONSULTASLEN.QZD"), ruta("CONSULTASLEN.AUX"), "B", {1}), VbError);
    // The failed save leaves the original file byte for byte as it was.
    EXPECT_EQ(lee("CONSULTASLEN.QZD"), "\"A\",\"5|\"\r\n");
}

}  // namespace
}  // namespace qz
