/*
 * Checks, with no database, the texts the database layer builds. These are connection strings, the
 * lookup queries behind ExisteEnTabla, ExisteEnTablaST, DatosTabla and the maximum and minimum
 * searches, and the KeyLookupTexts cache of those queries. They also include SQL literals for
 * values with the ADO type tests, and helpers that take object names and paths apart. Most tests
 * build a table of named actual and expected texts first and compare them under SCOPED_TRACE. The
 * number-literal tests change the shared locale of gFuncionesGenerales and restore it afterwards.
 */
#include "db/ConnectionStrings.h"
#include "db/KeyLookupSql.h"
#include "db/KeyLookupTexts.h"
#include "db/ObjectNames.h"
#include "db/SqlLiterals.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"

#include "base/VbError.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// As the expected texts show, the login fields run server, database, user, password, then extra
// text appended at the end.
struct ConnCase {
    const char* name;
    ServerLogin login;
    const char* expected;
};

// A number sign anywhere in the server gives the Oracle form from database, user and password,
// ignoring the extra text. Otherwise the fields go in a fixed order with Connect Timeout=5 added.
// The time-out is left out when a connect timeout already appears in any case, even inside the
// password field. The extra text comes last.
TEST(ConnectionStrings, BuildsTheLegacyTexts) {
    const ConnCase cases[] = {
        {"SQL Server, five fragments then the time-out", {"SRV\\ZELOTEK", "EMPRESA", "sa", "secreto", ""},
         "PROVIDER=SQLOLEDB;Server=SRV\\ZELOTEK;Database =EMPRESA;UId=sa;Pwd=secreto;Connect Timeout=5;"},
        {"extended text appended last", {"SRV", "DB", "u", "p", "Packet Size=4096;"},
         "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=u;Pwd=p;Connect Timeout=5;Packet Size=4096;"},
        {"a time-out already named is not added twice", {"SRV", "DB", "u", "p;connect timeout=30", ""},
         "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=u;Pwd=p;connect timeout=30;"},
        {"a number sign anywhere is Oracle", {"ORA#1", "XE", "scott", "tiger", "ignored"},
         "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=scott;Password=tiger;"},
    };
    for (const ConnCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildServerConnString(c.login), QString::fromUtf8(c.expected));
    }
    // The local form takes the provider and the key names for user and password; an empty password
    // is still written as an empty value.
    EXPECT_EQ(BuildLocalConnString(QStringLiteral("Microsoft.Jet.OLEDB.4.0"), {"", "C:\\a.mdb", "Admin", "", ""},
                                   QStringLiteral("User Id"), QStringLiteral("Password")),
              QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =C:\\a.mdb;User Id=Admin;Password=;"));
}

struct LookupCase {
    const char* name;
    QString actual;
    const char* expected;
};

TEST(KeyLookupSql, BuildsTheQueryTexts) {
    // The type code the text road uses; the other roads below take their own codes, and a text "8"
    // behaves the same.
    const Variant text(int32_t{8});
    // The type picks the road. Text keys are trimmed, compared with LTRIM(RTRIM()) and have every
    // apostrophe doubled. The date road takes a quoted or bare day/month/year padded to two
    // digits, and anything else becomes WHERE 1 = 0, which matches nothing. The numeric road
    // writes the leading number it reads: 12abc gives 12, 007 gives 7 and letters give 0. In
    // ExisteEnTabla a condition, even a blank one, replaces the key test and gains WHERE unless it
    // holds one. DatosTabla joins a non-blank condition with AND.
    const LookupCase cases[] = {
        {"ExisteEnTabla text key, both sides trimmed",
         ExisteEnTablaSql("ta_comprobantes", "  1 ", "Codigo", text, ""),
         "SELECT TOP 1  * FROM ta_comprobantes with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='1'"},
        {"apostrophes doubled", ExisteEnTablaSql("T", "O'Brien", "Nombre", Variant("8"), ""),
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(Nombre)) ='O''Brien'"},
        {"every apostrophe doubled, blanks trimmed", ExisteEnTablaSql("T", " 'a''b' ", "Nombre", text, ""),
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(Nombre)) ='''a''''b'''"},
        {"date road takes the caller's literal", ExisteEnTablaSql("T", " '01/02/2024' ", "F", Variant(int32_t{7}), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE F = '01/02/2024' "},
        {"date road writes a bare date as a literal", ExisteEnTablaSql("T", "1/2/2024", "F", Variant(int32_t{7}), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE F = '01/02/2024' "},
        {"date road pastes nothing that is no date", ExisteEnTablaSql("T", "1 OR 1=1", "F", Variant(int32_t{7}), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE 1 = 0 "},
        {"ST date road alike", ExisteEnTablaSTSql("T", "'1/2/2024' --", "F", Variant(int32_t{7}), ""),
         "SELECT * FROM T with(nolock)   WHERE 1 = 0 "},
        {"numeric road reads the leading number", ExisteEnTablaSql("T", "12abc", "N", Variant(int32_t{3}), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 12"},
        {"numeric road keeps plain digits", ExisteEnTablaSql("T", "42", "N", Variant(int32_t{3}), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 42"},
        {"numeric road drops leading zeros", ExisteEnTablaSql("T", "007", "N", Variant(int32_t{3}), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 7"},
        {"numeric road writes a zero", ExisteEnTablaSql("T", "0", "N", Variant(int32_t{3}), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 0"},
        {"letters only read 0", ExisteEnTablaSql("T", "abc", "N", Variant(5.0), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 0"},
        {"decimals with a point", ExisteEnTablaSql("T", "2.5", "N", Variant(int32_t{4}), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 2.5"},
        {"other code pastes the expression", ExisteEnTablaSql("T", "N + 1", "N", Variant(int32_t{11}), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = N + 1"},
        {"condition gets WHERE", ExisteEnTablaSql("T", "x", "c", text, "a = 1"),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE a = 1"},
        {"condition holding WHERE in any case", ExisteEnTablaSql("T", "x", "c", text, " where a = 1"),
         "SELECT TOP 1 * FROM T with(nolock)   where a = 1"},
        {"blank condition takes the condition road", ExisteEnTablaSql("T", "x", "c", text, "  "),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE   "},
        {"ST text key untrimmed", ExisteEnTablaSTSql("ta_comprobantes", "1", "Codigo", text, ""),
         "SELECT * FROM ta_comprobantes with(nolock)   WHERE Codigo ='1'"},
        {"ST condition", ExisteEnTablaSTSql("T", "", "c", text, "a=1"), "SELECT * FROM T with(nolock)   WHERE a=1"},
        {"DatosTabla trimmed", DatosTablaSql("ta_usuarios", "Ana ", "nombre", text, "", true),
         "SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='Ana' "},
        {"DatosTabla untrimmed with condition", DatosTablaSql("T", " a'b", "c", text, "x=1", false),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE c =' a''b'  AND x=1"},
        {"DatosTabla blank condition adds nothing", DatosTablaSql("T", "a", "c", text, "   ", true),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(c)) ='a' "},
        {"DatosTabla date as a quoted day/month/year text", DatosTablaSql("T", " 03/02/2024 ", "F", Variant(int32_t{7}), "", true),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE F = '03/02/2024' "},
        {"DatosTabla number", DatosTablaSql("T", "7x", "N", Variant(int32_t{3}), "a=1", true),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 7 AND a=1"},
        {"DatosTabla other code pastes the expression", DatosTablaSql("T", "N + 1", "N", Variant(int32_t{11}), "", true),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = N + 1"},
        {"DatosTabla untrimmed number", DatosTablaSql("T", "12", "N", Variant(int32_t{3}), "", false),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 12"},
        {"maximum", BuscaMaximoSql("T", "C", QStringLiteral(" a=1 ")), "SELECT MAX(C) AS MAYOR FROM T WHERE a=1"},
        {"minimum", BuscaMinimoSql("T", "C", std::nullopt), "SELECT MIN(C) AS MENOR FROM T  with(nolock) "},
        {"last code", BuscaUltimoCodigoSql("T", "C", " "), "SELECT MAX(C) AS MAYOR FROM T"},
    };
    // Every text is built while the array is initialised, so a builder that throws ends the test
    // before any comparison.
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
    }
}

// The texts kept for the lookups met lately are the texts of their keys,
// whichever keys came between, however alike (same lengths, same value as
// another type, a text changed since).
TEST(KeyLookupSql, KeptTextsAreTheTextsOfTheirKeys) {
    // Each key after the first differs from it in one field, including the same text under another
    // type and the same value with trimming off.
    struct Key { const char* tabla; QString valor; const char* campo; Variant tipo; const char* condicion; bool trim; };
    // The last key reads this text, which changes between rounds as a caller's text might.
    QString cambiante = QStringLiteral("ab");
    const Key keys[] = {
        {"T", "ab", "c", Variant(int32_t{8}), "", true},
        {"T", "ac", "c", Variant(int32_t{8}), "", true},
        {"T", "ab", "c", Variant("8"), "", true},
        {"T", "ab", "c", Variant(int32_t{8}), "", false},
        {"T", "12", "c", Variant(int32_t{3}), "", true},
        {"T", "12", "c", Variant(int32_t{8}), "", true},
        {"U", "ab", "c", Variant(int32_t{8}), "", true},
        {"T", "ab", "d", Variant(int32_t{8}), "", true},
        {"T", "ab", "c", Variant(int32_t{8}), "x=1", true},
        {"T", "ab", "c", Variant(int32_t{8}), "x=2", true},
        {"T", "01/02/2024", "F", Variant(int32_t{7}), "", true},
        {"T", cambiante, "c", Variant(int32_t{8}), "", true},
    };
    // One cache serves all rounds, so the second and third rounds look up keys it has already met.
    KeyLookupTexts kept;
    for (int round = 0; round < 3; ++round) {
        // Round 0 makes it aa, round 1 ab and round 2 ac. The last two equal other keys' values,
        // so the kept text must follow the text's current value, not the one first met.
        cambiante[1] = QChar(u'a' + round);  // the caller's text, changed
        for (const Key& k : keys) {
            const QString tabla = QString::fromLatin1(k.tabla), campo = QString::fromLatin1(k.campo),
                          condicion = QString::fromLatin1(k.condicion);
            // The array copied the text when it was built, so the last key takes cambiante itself
            // to see each round's change.
            const QString valor = &k == &keys[std::size(keys) - 1] ? cambiante : k.valor;
            SCOPED_TRACE((tabla + u'/' + valor + u'/' + campo + u'/' + CStr(k.tipo) + u'/' + condicion).toStdString());
            // Each kept text must equal the one built afresh from the same arguments, for both
            // DatosTabla and ExisteEnTabla.
            EXPECT_EQ(kept.DatosTabla(tabla, valor, campo, k.tipo, condicion, k.trim),
                      DatosTablaSql(tabla, valor, campo, k.tipo, condicion, k.trim));
            EXPECT_EQ(kept.ExisteEnTabla(tabla, valor, campo, k.tipo, condicion),
                      ExisteEnTablaSql(tabla, valor, campo, k.tipo, condicion));
        }
    }
}

TEST(SqlLiterals, RendersValues) {
    // The marker picks the rendering. "@" writes a number, dropping trailing zeros, and writes a
    // Null as 0. An apostrophe quotes the text and doubles every apostrophe, with Null as NULL.
    // Any other marker leaves the text as it is. ADOComilla gives the quote only for the codes
    // these cases name as date or text.
    const LookupCase cases[] = {
        {"Null as a number", SQLValue(Variant::Null(), "@"), "0"},
        {"Null as a text", SQLValue(Variant::Null(), "'"), "NULL"},
        {"Null unmarked", SQLValue(Variant::Null(), "x"), "NULL"},
        {"number with a point", SQLValue(Variant(1234.5), "@"), "1234.5"},
        {"number from text", SQLValue(Variant("1234.50"), "@"), "1234.5"},
        {"whole number", SQLValue(Variant(int32_t{15}), "@"), "15"},
        {"negative", SQLValue(Variant(-3.25), "@"), "-3.25"},
        {"text quoted", SQLValue(Variant("abc"), "'"), "'abc'"},
        {"empty text", SQLValue(Variant(""), "'"), "''"},
        {"apostrophe doubled", SQLValue(Variant("O'Brien"), "'"), "'O''Brien'"},
        {"every apostrophe doubled", SQLValue(Variant("''a'"), "'"), "'''''a'''"},
        {"other marker leaves the text", SQLValue(Variant("a'b"), ""), "a'b"},
        {"ADOComilla date", ADOComilla(135), "'"},
        {"ADOComilla wide text", ADOComilla(202), "'"},
        {"ADOComilla number", ADOComilla(3), ""},
        {"ADOComilla currency", ADOComilla(6), ""},
        {"ADOComilla boolean", ADOComilla(11), ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
    }
    // The currency and boolean codes are not counted as numeric; ADOCurrency and ADOBoolean
    // recognise them instead.
    EXPECT_FALSE(ADONumeric(6));
    EXPECT_FALSE(ADONumeric(11));
    EXPECT_TRUE(ADONumeric(131));
    EXPECT_TRUE(adodate(64));
    EXPECT_FALSE(adodate(8));
    EXPECT_TRUE(ADOText(129));
    EXPECT_TRUE(ADOCurrency(6));
    EXPECT_TRUE(ADOBoolean(11));
}

// The decimal separator of a number literal is a point whatever the workstation writes.
TEST(SqlLiterals, NumbersKeepThePointOnACommaWorkstation) {
    // The locale is shared state: it is switched to a comma-decimal one while the cases are built,
    // then restored before any expectation runs.
    const QLocale previous = gFuncionesGenerales().locale();
    gFuncionesGenerales().setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    // The amount is read from its raw value at four decimal places, so -12345000 gives -1234.5. A
    // point in a text stays the decimal point even under this locale.
    const LookupCase cases[] = {
        {"a double", SQLValue(Variant(1234.5), "@"), "1234.5"},
        {"an amount", SQLValue(Variant(Currency::fromRaw(-12345000)), "@"), "-1234.5"},
        {"a text the program wrote: its point is the decimal point", SQLValue(Variant("1.2340"), "@"), "1.234"},
    };
    gFuncionesGenerales().setLocale(previous);
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
    }
}

// A number's literal is the amount it reads as, written again: the texts
// that are written that way already are returned as they are, every other
// one goes through the amount, read as the program writes numbers for
// itself. Both must agree on every text, near the edges of the first kind
// too, on a point and on a comma workstation.
TEST(SqlLiterals, NumberTextsAreTheAmountTheyReadAs) {
    // Every sign, whole part and decimal part is combined: 2 × 8 × 11 = 176 texts on top of the 13
    // odd ones, each checked under two locales.
    const QStringList wholes{"0", "7", "10", "0012", "900123", "12345678901234", "123456789012345", ""};
    const QStringList decimals{"", ".", ".5", ".50", ".05", ".1234", ".12345", ".00005", ".99995", ".0", ",5"};
    QStringList texts{"-0", "+5", " 5", "5 ", "1.234,5", "1,234.5", "abc", "1e3", "--1", "-", ".5", "-.5", "5-"};
    for (const QString& sign : {QString(), QStringLiteral("-")})
        for (const QString& whole : wholes)
            for (const QString& decimal : decimals) texts << sign + whole + decimal;
    const QLocale previous = gFuncionesGenerales().locale();
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Spanish, QLocale::Argentina)}) {
        gFuncionesGenerales().setLocale(locale);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString() + " on " + locale.name().toStdString());
            QString expected;
            try {
                // ReadPlainAmount sets the expectation, and a text it rejects must make SQLValue
                // throw too.
                expected = ReadPlainAmount(text).toPlainString();
            } catch (const VbError&) {
                EXPECT_THROW(SQLValue(Variant(text), "@"), VbError);
                continue;
            }
            EXPECT_EQ(SQLValue(Variant(text), "@"), expected);
        }
    }
    gFuncionesGenerales().setLocale(previous);
}

// stSTF takes the text by reference. With two parts, 0 gives the owner and 1 the name. With three,
// the first part is dropped from the argument itself and 0 returns the rest.
TEST(ObjectNames, TakesNamesApart) {
    QString owned = QStringLiteral("dbo.Tabla");
    EXPECT_EQ(stSTF(owned, 0), QStringLiteral("dbo"));
    EXPECT_EQ(stSTF(owned, 1), QStringLiteral("Tabla"));
    QString full = QStringLiteral("cat.dbo.Tabla");
    EXPECT_EQ(stSTF(full, 0), QStringLiteral("dbo.Tabla"));
    EXPECT_EQ(full, QStringLiteral("dbo.Tabla"));

    // Brackets are added only to a name that holds a blank and does not already start with one.
    // StripConnect cuts at the blank and arrow before a connection. StripFileName keeps the text
    // before the last backslash, or nothing when there is none.
    const LookupCase cases[] = {
        {"brackets a name with a blank", AddBrackets("Mi Tabla"), "[Mi Tabla]"},
        {"no blank, no brackets", AddBrackets("Tabla"), "Tabla"},
        {"already bracketed", AddBrackets("[Mi Tabla"), "[Mi Tabla"},
        {"strip brackets", StripBrackets("[Mi Tabla]"), "Mi Tabla"},
        {"strip brackets loses the last character", StripBrackets("[Tabla"), "Tabl"},
        {"strip connection", StripConnect("Tabla ->Conexion"), "Tabla"},
        {"no blank before the arrow", StripConnect("Tabla->Conexion"), "Tabl"},
        {"folder of a path", StripFileName("C:\\a\\b.txt"), "C:\\a"},
        {"path ending in a backslash", StripFileName("C:\\a\\"), "C:\\a"},
        {"bare file name", StripFileName("b.txt"), ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
    }
    // An arrow at the very start raises VbError.
    EXPECT_THROW(StripConnect(QStringLiteral("->x")), VbError);
}

}  // namespace
}  // namespace qz
