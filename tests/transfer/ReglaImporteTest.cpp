/*
 * Checks ValidaImporte, which weighs an amount typed over a transfer line against the line's load,
 * the balance, the account's other lines and the transfer's total. It returns whether the amount
 * is valid, the refusal message, and a quantity for a foreign-currency line. Also checks
 * LineasRemesa, which reads the grid's lines once and gives each line its account's CuentaImporte
 * and the sum of all the other lines. The fixture sets the Spanish (Argentina) locale and two
 * configured decimals for each test, and restores them afterwards.
 */
#include "transfer/ReglaImporte.h"

#include "core/Globals.h"
#include "outside/components/FuncionesGenerales.h"

#include <QLocale>

#include <cstdint>
#include <vector>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Parses a plain decimal written with a point, such as "100.005". It dereferences the result, so
// every literal the tests pass must parse.
Currency Pesos(const char* texto) { return *Currency::parsePlain(QString::fromUtf8(texto)); }

// A sum the test knows to fit in one amount.
Currency ComoImporte(SumaImportes suma) { return Currency::fromRaw(static_cast<int64_t>(suma)); }

class ReglaImporteTest : public ::testing::Test {
protected:
    // The default locale is set first and then handed to gFuncionesGenerales, so both read
    // "1.000,5" the same way. Two decimals make a quantity such as 33,33.
    void SetUp() override {
        previo_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        gFuncionesGenerales().setLocale(QLocale());
        gCantidadDecimales = QStringLiteral("2");
    }
    // Restores the saved locale in both places and clears the decimals, so later tests start from
    // the earlier state.
    void TearDown() override {
        QLocale::setDefault(previo_);
        gFuncionesGenerales().setLocale(previo_);
        gCantidadDecimales.clear();
    }
    QLocale previo_;
};

TEST_F(ReglaImporteTest, BoundsTheAmountByTheLineAndTheBalance) {
    struct Caso {
        const char* nombre;
        const char* tecleado;
        const char* cargado;
        const char* saldo;
        const char* otras;
        const char* mensaje;  // empty: passes
        // A point-of-sale launch: the balance column holds the line's net and
        // the account holds the sum of its lines' nets.
        const char* netosCuenta = nullptr;
    };
    // When an account's other lines hold 50, typing 60 over a 100 balance makes 110 and is
    // refused, while 50 makes exactly 100 and passes. A negative line of -1500 with a balance of
    // -800 refuses -2000 by its load, refuses -1000 by the balance, and accepts -500.
    const Caso casos[] = {
        {"empty passes", "", "100", "100", "0", ""},
        {"letters", "12a", "100", "100", "0", "Campo Importe: Se requiere un valor numerico"},
        {"thousands grouped", "1.000,5", "5000", "5000", "0", ""},
        {"a point for a decimal comma", "1000.5", "50000", "50000", "0", "Campo Importe: Se requiere un valor numerico"},
        {"a group of two", "10.00", "50000", "50000", "0", "Campo Importe: Se requiere un valor numerico"},
        {"a separator after the comma", "100,000.5", "50000", "50000", "0", "Campo Importe: Se requiere un valor numerico"},
        {"a point groups thousands", "250.000", "250000", "250000", "0", ""},
        {"thousands beyond the balance", "250.000", "1000", "1000", "0",
         "Importe incorrecto, no puede superar los 1000 (Saldo a la Fecha contable indicada)"},
        {"two decimal commas", "12,5,3", "50000", "50000", "0", "Campo Importe: Se requiere un valor numerico"},
        {"commas between digits", "1,2,3", "50000", "50000", "0", "Campo Importe: Se requiere un valor numerico"},
        {"within the balance", "100", "100", "100", "0", ""},
        {"full precision is the balance", "100,005", "100.005", "100.005", "0", ""},
        {"beyond the balance", "100,01", "100", "100",  "0",
         "Importe incorrecto, no puede superar los 100 (Saldo a la Fecha contable indicada)"},
        {"negative line beyond its load", "-2000", "-1500", "-800", "0", "Importe incorrecto, no puede superar los -1500"},
        {"negative line beyond the balance", "-1000", "-1500", "-800", "0",
         "Importe incorrecto, no puede superar los -800 (Saldo a la Fecha contable indicada)"},
        {"negative line within both", "-500", "-1500", "-800", "0", ""},
        {"negative on a positive line has no bound", "-99999", "100", "100", "0", ""},
        {"other currencies of the account share the balance", "60", "100", "100", "50",
         "Importe incorrecto, la suma de los importes de la cuenta 11101 no puede superar los 100 (Saldo a la "
         "Fecha contable indicada)"},
        {"the account's sum up to the balance", "50", "100", "100", "50", ""},
        {"too large", "99999999999999999999", "100", "100", "0", "Campo Importe: el importe ingresado es demasiado grande"},
        {"sixteen digits are too large", "1000000000000000", "100", "100", "0",
         "Campo Importe: el importe ingresado es demasiado grande"},
        {"launched: each line moves its own net", "1000", "1000", "1000", "1100", "", "2100"},
        {"launched: the line's own net bounds it", "1000,01", "1000", "1000", "0",
         "Importe incorrecto, no puede superar los 1000 (Saldo a la Fecha contable indicada)", "2100"},
        {"launched: the account's nets bound its sum", "1000", "1000", "1000", "1100.01",
         "Importe incorrecto, la suma de los importes de la cuenta 11101 no puede superar los 2100", "2100"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const LineaImporte linea{QStringLiteral("11101"), Pesos(c.cargado), Pesos(c.saldo), QStringLiteral("1"),
                                 QStringLiteral("1")};
        // When launched, the account holds the sum of its nets (2100 here): 1000 typed plus 1100
        // from its other lines passes, while 1100.01 exceeds it. That refusal drops the
        // balance-date suffix because the last field is false only when launched.
        const CuentaImporte cuenta{Pesos(c.otras), Pesos(c.netosCuenta ? c.netosCuenta : c.saldo), !c.netosCuenta};
        const ResultadoImporte r = ValidaImporte(QString::fromUtf8(c.tecleado), linea, cuenta);
        // An amount is valid exactly when no message is expected.
        EXPECT_EQ(r.valido, *c.mensaje == '\0');
        EXPECT_EQ(r.mensaje, QString::fromUtf8(c.mensaje));
    }
}

// Whatever an amount's sign, the transfer's total (and its opposite, which
// the save moves too) must stay what an amount can hold. A total beyond
// without the amount is no fault of the amount.
TEST_F(ReglaImporteTest, BoundsTheTotalOfTheTransfer) {
    const QString mensaje = QStringLiteral("Campo Importe: con este importe el total de la remesa es demasiado grande");
    // The largest amount, INT64_MAX ten-thousandths, and its opposite bound the total.
    const Currency maximo = Currency::fromRaw(INT64_MAX);
    const LineaImporte linea{QStringLiteral("11101"), Pesos("100"), Pesos("100"), QStringLiteral("1"), QStringLiteral("1")};
    const CuentaImporte cuenta{Currency(), Pesos("100")};
    struct Caso {
        const char* nombre;
        const char* tecleado;
        std::vector<Currency> otras;
        bool valido;
    };
    // With the others at -max+0.0001, typing -0,0001 makes the total -max, whose opposite fits.
    // Typing -0,0002 goes one ten-thousandth lower, where the opposite no longer fits. With the
    // others already at twice max, typing 1 is not refused.
    const Caso casos[] = {
        {"two negatives beyond", "-900000000000000", {Pesos("-900000000000000")}, false},
        {"up to the opposite of the largest", "-0,0001", {-maximo + Pesos("0.0001")}, true},
        {"one ten-thousandth beyond", "-0,0002", {-maximo + Pesos("0.0001")}, false},
        {"a positive beyond", "100", {maximo - Pesos("99.9999")}, false},
        {"back within", "-900000000000000", {maximo, Pesos("1")}, true},
        {"beyond already", "1", {maximo, maximo}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The raw values are added in SumaImportes, since the cases add up to twice the largest
        // amount.
        SumaImportes otras = 0;
        for (const Currency importe : c.otras) otras += importe.raw();
        const ResultadoImporte r = ValidaImporte(QString::fromUtf8(c.tecleado), linea, cuenta, otras);
        EXPECT_EQ(r.valido, c.valido) << r.mensaje.toStdString();
        EXPECT_EQ(r.mensaje, c.valido ? QString() : mensaje);
    }
}

TEST_F(ReglaImporteTest, ForeignLineGetsItsQuantityWithTheConfiguredDecimals) {
    LineaImporte linea{QStringLiteral("11102"), Pesos("1000"), Pesos("1000"), QStringLiteral("2"), QStringLiteral("3")};
    const CuentaImporte cuenta{Currency(), Pesos("1000")};
    // At rate 3, 100 gives 33.333…, shown with the two configured decimals. At rate 0 the quantity
    // is the amount itself.
    EXPECT_EQ(ValidaImporte(QStringLiteral("100"), linea, cuenta).cantidad, QStringLiteral("33,33"));
    linea.cotizacion = QStringLiteral("0");
    EXPECT_EQ(ValidaImporte(QStringLiteral("100"), linea, cuenta).cantidad, QStringLiteral("100,00"));
    linea.importeOriginal = Pesos("-1500");
    linea.saldoActual = Pesos("-1500");
    // A negative line gets no quantity, nor does a line in currency 1.
    EXPECT_FALSE(ValidaImporte(QStringLiteral("-10"), linea, {Currency(), Pesos("-1500")}).cantidad.has_value());  // negative line: untouched
    linea.moneda = QStringLiteral("1");
    EXPECT_FALSE(ValidaImporte(QStringLiteral("10"), {linea.cuenta, Pesos("100"), Pesos("100"), QStringLiteral("1"),
                                                     QStringLiteral("1")},
                               {Currency(), Pesos("100")})
                     .cantidad.has_value());
}

// What a line's account holds and what the account's other lines and all
// the other lines move, read once for every line: an account is its code
// trimmed, case ignored; launched from a point of sale it holds the sum of
// its lines' own nets.
TEST(LineasRemesa, WeighEachLineAgainstItsAccountAndTheOthers) {
    // Each entry is an account, its amount and its net. "11102 " counts as 11102 and "a1" as "A1".
    // The amounts total 355.5; the 11102 nets are 1000 + 2500 + 5 = 3505.
    const std::vector<LineasRemesa::Linea> grilla = {
        {QStringLiteral("11102"), Pesos("100"), Pesos("1000")},  {QStringLiteral("11101"), Pesos("7"), Pesos("70")},
        {QStringLiteral("11102 "), Pesos("250"), Pesos("2500")}, {QStringLiteral("a1"), Pesos("-3"), Pesos("-30")},
        {QStringLiteral("11102"), Pesos("0.5"), Pesos("5")},     {QStringLiteral("A1"), Pesos("1"), Pesos("10")},
    };
    struct Caso {
        std::size_t linea;
        const char* otrasDeLaCuenta;
        const char* netosDeLaCuenta;  // what the account holds, launched from a point of sale
        const char* otrasLineas;
    };
    const Caso casos[] = {
        {0, "250.5", "3505", "255.5"}, {1, "0", "70", "348.5"},  {2, "100.5", "3505", "105.5"},
        {3, "1", "-20", "358.5"},      {4, "350", "3505", "355"}, {5, "-3", "-20", "354.5"},
    };
    for (const bool puntoDeVenta : {false, true}) {
        const LineasRemesa lineas(grilla, puntoDeVenta);
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << "line " << c.linea << (puntoDeVenta ? ", point of sale" : ""));
            // A balance of 9999 shows that, when not launched, the account holds the line's own
            // balance unchanged.
            const LineaImporte linea{grilla[c.linea].cuenta, Currency(), Pesos("9999"), QStringLiteral("1"),
                                     QStringLiteral("1")};
            const CuentaImporte cuenta = lineas.cuentaDe(linea, c.linea);
            EXPECT_EQ(cuenta.otrasLineas, Pesos(c.otrasDeLaCuenta));
            EXPECT_EQ(cuenta.saldo, puntoDeVenta ? Pesos(c.netosDeLaCuenta) : Pesos("9999"));
            EXPECT_EQ(cuenta.saldoAFecha, !puntoDeVenta);
            EXPECT_EQ(ComoImporte(lineas.otrasLineas(c.linea)), Pesos(c.otrasLineas));
        }
        // The title row is none of the lines: every line is another one.
        const LineaImporte titulos{QStringLiteral("Cuenta"), Currency(), Currency(), QString(), QString()};
        // With no line index the title row counts as none of the lines: its account matches
        // nothing, and all 355.5 are others.
        EXPECT_EQ(lineas.cuentaDe(titulos, std::nullopt).otrasLineas, Currency());
        EXPECT_EQ(ComoImporte(lineas.otrasLineas(std::nullopt)), Pesos("355.5"));
    }
}

// An amount that cannot be read counts as nothing in the transfer's total,
// and weighing another line of its account raises the error reading it
// raised; its own line and the other accounts' are weighed as before. The
// account's sum overflows only when it is beyond what an amount holds.
TEST(LineasRemesa, AnAmountThatCannotBeReadStopsItsAccountsOtherLines) {
    const VbError ilegible(kErrOverflow, QStringLiteral("demasiado grande"));
    const Currency maximo = Currency::fromRaw(INT64_MAX);
    const LineasRemesa lineas({{QStringLiteral("11101"), Pesos("10"), Currency()},
                               {QStringLiteral("11101"), ilegible, Currency()},
                               {QStringLiteral("11104"), maximo, Currency()},
                               {QStringLiteral("11104"), maximo, Currency()},
                               {QStringLiteral("11104"), -maximo, Currency()}},
                              false);
    const auto linea = [](const char* cuenta) {
        return LineaImporte{QString::fromLatin1(cuenta), Currency(), Currency(), QString(), QString()};
    };
    try {
        lineas.cuentaDe(linea("11101"), 0);
        ADD_FAILURE() << "the unreadable amount of line 1 was not raised";
    } catch (const VbError& e) {
        EXPECT_EQ(e.description, ilegible.description);
    }
    EXPECT_EQ(lineas.cuentaDe(linea("11101"), 1).otrasLineas, Pesos("10"));
    EXPECT_EQ(ComoImporte(lineas.otrasLineas(0)), maximo);
    EXPECT_EQ(lineas.cuentaDe(linea("11104"), 2).otrasLineas, Currency());
    EXPECT_THROW(lineas.cuentaDe(linea("11104"), 4), VbError);
}

}  // namespace
}  // namespace qz
