/*
 * Tests the shared text helpers: reading yes/no text, picking an element from a delimited list,
 * formatting amounts in the Argentine locale, and checking that a file exists. On a fresh demo
 * copy it also tests periods, the server date, record and account lookups, and central
 * administrators. The text helpers need no database; HelpersTest uses CoreTest for the rest and
 * scripts every dialog.
 */
#include "CoreFixture.h"

#include "core/Helpers.h"
#include "core/Periodos.h"
#include "core/Registros.h"

#include <QDir>

namespace qz {
namespace {

TEST(HelpersText, ValorLogico) {
    struct Case {
        const char* texto;
        bool porDefecto;
        bool esperado;
    };
    // Yes is "si", "S", "1", "-1" or "Verdadero", and no is "n", "Falso" or "0". Any other text
    // takes the default, " SI" included, since blanks are not trimmed.
    const Case kCases[] = {
        {"si", false, true},    {"S", false, true},   {"1", false, true},  {"-1", false, true},
        {"Verdadero", false, true}, {"X", false, false}, {" SI", false, false}, {"", false, false},
        {"X", true, true},      {"n", true, false},   {"Falso", true, false}, {"0", true, false},
        {"", true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.texto) + (c.porDefecto ? " / true" : " / false"));
        QString texto = QString::fromLatin1(c.texto);
        EXPECT_EQ(ValorLogico(texto, c.porDefecto), c.esperado);
        // An empty text is rewritten to "0" through the reference, which is why it reads as false
        // even with a true default.
        if (QByteArray(c.texto).isEmpty()) {
            EXPECT_EQ(texto, QStringLiteral("0"));
        }
    }
}

TEST(HelpersText, ObtieneElemento) {
    struct Case {
        const char* texto;
        int n;
        const char* esperado;
    };
    // Elements count from 1 and are trimmed. Element 0, one past the end, or an empty slot gives
    // an empty text, so in "a,,c" element 2 is empty and element 3 is "c".
    const Case kCases[] = {
        {" a , b , c ", 1, "a"}, {" a , b , c ", 2, "b"}, {" a , b , c ", 3, "c"}, {" a , b , c ", 4, ""},
        {" a , b , c ", 0, ""},  {"a,,c", 2, ""},        {"a,,c", 3, "c"},        {"a,b,", 3, ""},
        {"a,b,", 2, "b"},        {"", 1, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.texto) + " #" + std::to_string(c.n));
        EXPECT_EQ(ObtieneElemento(QString::fromLatin1(c.texto), c.n, QStringLiteral(",")), QString::fromLatin1(c.esperado));
    }
    // The delimiter matches in either case, so "aXbxc" splits on both X and x into a, b and c.
    EXPECT_EQ(ObtieneElemento(QStringLiteral("aXbxc"), 3, QStringLiteral("x")), QStringLiteral("c"));
}

// A text wholly plain is the program's own number; any other text is an
// amount as a person writes it in Argentina.
TEST(HelpersText, FmtMonedaUnderArgentineSpanish) {
    const QLocale ar(QLocale::Spanish, QLocale::Argentina);
    struct Case {
        const char* name;
        const char* valor;
        int decimales;
        bool miles;
        const char* cantidad;  // gCantidadDecimales
        const char* esperado;
    };
    // A decimals value of -1 takes gCantidadDecimales, and when that is missing or 0 it falls back
    // to the locale's currency digits, two here. A value of -2 rounds to a whole number, half to
    // even, and -3 returns the text unchanged. Plain text with a dot is read as the program's own
    // number and any other as an amount typed in Argentina; text that is no number gives zero.
    const Case kCases[] = {
        {"setting 2", "1234.5", -1, false, "2", "1234,50"},
        {"setting missing: currency digits", "1234.5", -1, false, " ", "1234,50"},
        {"setting 0: currency digits", "1234.5", -1, false, "0", "1234,50"},
        {"no decimals, half to even", "2.5", -2, false, "2", "2"},
        {"no decimals, half to even up", "3.5", -2, false, "2", "4"},
        {"unchanged", "abc", -3, false, "2", "abc"},
        {"thousands", "1234567.891", 2, true, "2", "1.234.567,89"},
        {"negative", "-0.125", 2, false, "2", "-0,12"},
        {"more decimals than kept", "1.5", 6, false, "2", "1,500000"},
        {"typed with a decimal comma", "1234,5", -1, false, "2", "1234,50"},
        {"typed with thousands", "1.234.567,891", 2, true, "2", "1.234.567,89"},
        {"typed negative", "-1.500,25", 2, false, "2", "-1500,25"},
        {"no number", "abc", 2, false, "2", "0,00"},
    };
    // Fixed decimals also round half to even, so -0.125 to 2 places gives -0,12, and "1.5" with 6
    // places gives 1,500000.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        gCantidadDecimales = QString::fromLatin1(c.cantidad);
        int16_t ancho = 0;
        EXPECT_EQ(FmtMoneda(QString::fromLatin1(c.valor), c.decimales, c.miles, ancho, ar), QString::fromLatin1(c.esperado));
    }
    gCantidadDecimales = QStringLiteral("2");
    // A width of 40 pads with blanks in front: 21 blanks plus "1,50" make 25 characters, and the
    // width comes back as 25.
    int16_t ancho = 40;
    EXPECT_EQ(FmtMoneda(QStringLiteral("1.5"), -1, false, ancho, ar), QString(21, u' ') + QStringLiteral("1,50"));
    EXPECT_EQ(ancho, 25);
    ancho = 0;
    // A Currency value is formatted directly: 1234567.895 to 2 places with thousands gives
    // 1.234.567,90.
    EXPECT_EQ(FmtMoneda(*Currency::parsePlain(QStringLiteral("1234567.895")), 2, true, ancho, ar),
              QStringLiteral("1.234.567,90"));
    gCantidadDecimales.clear();
}

TEST(HelpersText, ExisteArchivo) {
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("con blanco.txt"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Quotes around the path are ignored, and a folder does not count as a file.
    EXPECT_TRUE(ExisteArchivo(u'"' + archivo + u'"'));
    EXPECT_FALSE(ExisteArchivo(carpeta.path()));
    EXPECT_FALSE(ExisteArchivo(carpeta.filePath(QStringLiteral("no.txt"))));
    // Checking for a missing file does not create it.
    EXPECT_FALSE(QFile::exists(carpeta.filePath(QStringLiteral("no.txt"))));
}

class HelpersTest : public CoreTest {};

TEST_F(HelpersTest, PeriodsOfTheDemoData) {
    const int actual = demo::DemoPeriodOf(kHoy);
    struct Case {
        const char* fecha;
        int esperado;
    };
    // Dates in the demo's current year map to its period and dates in the year before to the
    // period before. A date earlier than any year, or text that is no date, gives period 1.
    const Case kCases[] = {
        {"14/03/2026", actual}, {"01/01/2026", actual}, {"31/12/2026", actual},
        {"31/12/2025", actual - 1}, {"01/01/1990", 1}, {"no es fecha", 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fecha);
        EXPECT_EQ(ObtienePeriodo(QString::fromLatin1(c.fecha)), c.esperado);
    }
    QString desde, hasta;
    ObtieneFechasEjercicio(desde, hasta, actual);
    EXPECT_EQ(desde, QStringLiteral("01/01/2026"));
    EXPECT_EQ(hasta, QStringLiteral("31/12/2026"));
    dialogos.answer(vbOK);
    // An unknown period empties both dates and shows one message, answered OK here.
    ObtieneFechasEjercicio(desde, hasta, 99);
    EXPECT_TRUE(desde.isEmpty());
    EXPECT_TRUE(hasta.isEmpty());
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("No se han creado Ejercicios!!!\rPara crear un Ejercicio debe "
                                                    "hacerlo desde la configuración del sistema"));
}

TEST_F(HelpersTest, FechaServidorKeepsTheServersDate) {
    // The server's clock as a date, whatever the workstation's date order.
    const QLocale previo;
    // A US date order on the workstation must not change the date read from the server.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    const QDateTime fecha = FechaServidor();
    QLocale::setDefault(previo);
    EXPECT_GE(fecha, antes);
    EXPECT_LE(fecha, QDateTime::currentDateTime().addSecs(2));
    // The time comes back in whole seconds, within two seconds of the workstation's clock.
    EXPECT_EQ(fecha.time().msec(), 0);
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(HelpersTest, RecordsAccountsAndCentralAdministrators) {
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, ADMINCENTRAL) VALUES ('D''ANGELO', 0)"));
    auto rs = std::make_shared<ado::Recordset>();
    // The apostrophe in the key reaches the query doubled, and the row found is left in the
    // recordset passed in.
    EXPECT_TRUE(ExisteRegistro(QStringLiteral("TA_Usuarios"), QStringLiteral("D'ANGELO"), QStringLiteral("Nombre"), rs));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("NOMBRE")).Value()), QStringLiteral("D'ANGELO"));
    EXPECT_FALSE(ExisteRegistro(QStringLiteral("TA_Usuarios"), QStringLiteral("NADIE"), QStringLiteral("Nombre")));
    EXPECT_TRUE(ExisteRegistro(QStringLiteral("MV_EJERCICIOS"), QStringLiteral("6abc"), QStringLiteral("PERIODO"), {},
                               Variant(int32_t{3})));

    Ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION) VALUES ('99901', 'OPC1', 'X')"));
    QString codigo = QStringLiteral("OPC1");
    bool porOpcional = false;
    std::shared_ptr<ado::Recordset> cuenta;
    // With the optional lookup on, an account given by its optional code is found; the code is
    // replaced by the main one and porOpcional is set.
    EXPECT_TRUE(ExisteCuenta(codigo, cuenta, true, porOpcional));
    EXPECT_EQ(codigo, QStringLiteral("99901"));
    EXPECT_TRUE(porOpcional);
    codigo = QStringLiteral("NO'EXISTE");
    porOpcional = true;
    // A code with an apostrophe that matches no account returns false without a message.
    EXPECT_FALSE(ExisteCuenta(codigo, cuenta, true, porOpcional));

    // ADMIN is a central administrator in the demo data; a user whose flag is 0, or who has no
    // row, is not.
    EXPECT_TRUE(EsAdminCentral(QStringLiteral("ADMIN")));
    EXPECT_FALSE(EsAdminCentral(QStringLiteral("D'ANGELO")));
    EXPECT_FALSE(EsAdminCentral(QStringLiteral("NADIE")));
    EXPECT_EQ(dialogos.count(), 0);
}

}  // namespace
}  // namespace qz
