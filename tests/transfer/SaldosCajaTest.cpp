#include "transfer/SaldosCaja.h"

#include "core/Globals.h"
#include "tests/entries/LocaleArgentino.h"

#include <QScopeGuard>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>

namespace qz {
namespace {

Currency Pesos(const char* texto) { return *Currency::parsePlain(QString::fromUtf8(texto)); }

GrupoSaldo Grupo(const char* cuenta, const char* importe, Variant moneda = Variant(int32_t{1}),
                 Variant cotizacion = Variant(Currency::fromInt(1)), const char* medio = "EF") {
    return {QString::fromUtf8(cuenta), QStringLiteral("Cuenta ") + QString::fromUtf8(cuenta), QString::fromUtf8(medio),
            Pesos(importe), moneda, cotizacion};
}

TEST(CombinaSaldos, NetsEachKeyAndDropsZeroLines) {
    const auto lineas = CombinaSaldos(
        {Grupo("11101", "150"), Grupo("11201", "100"), Grupo("11301", "80"), Grupo("11401", "10", Variant::Null())},
        {Grupo("11101", "100"), Grupo("11201", "150"), Grupo("11301", "80"), Grupo("11501", "25"),
         Grupo("11401", "4", Variant::Null())});
    struct Esperada {
        const char* cuenta;
        const char* importe;
        const char* dh;
    };
    const Esperada esperadas[] = {{"11101", "50", "D"}, {"11201", "-50", "H"}, {"11401", "10", "D"},
                                  {"11501", "-25", "H"}, {"11401", "-4", "H"}};
    ASSERT_EQ(lineas.size(), std::size(esperadas));
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        SCOPED_TRACE(esperadas[i].cuenta);
        EXPECT_EQ(lineas[i].cuenta, QString::fromUtf8(esperadas[i].cuenta));
        EXPECT_EQ(lineas[i].importe, Pesos(esperadas[i].importe));
        EXPECT_EQ(lineas[i].importeOriginal, Pesos(esperadas[i].importe));
        EXPECT_EQ(lineas[i].dh, QString::fromUtf8(esperadas[i].dh));
        EXPECT_TRUE(lineas[i].cantidad.isEmpty());
    }
}

TEST(CombinaSaldos, KeysMatchAsTrimmedTextsIgnoringCase) {
    const auto lineas = CombinaSaldos({Grupo("a1  ", "100")}, {Grupo("A1", "30")});
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_EQ(lineas[0].importe, Pesos("70"));
}

// The quantity is written as the grid's amounts are: the configured
// decimals, the decimal comma, no thousands separators; the amount check
// writes a typed line's quantity the same way.
TEST(CombinaSaldos, ForeignCurrencyCarriesItsQuantityInTheFormOfTheAmounts) {
    const LocaleArgentino argentino;
    gCantidadDecimales = QStringLiteral("2");
    const auto restaura = qScopeGuard([] { gCantidadDecimales = QStringLiteral(" "); });
    const Variant dolar(int32_t{2});
    const auto lineas = CombinaSaldos(
        {Grupo("11102", "1000", dolar, Variant(Currency::fromInt(500))), Grupo("11103", "70", dolar, Variant(Currency())),
         Grupo("11105", "1388000", dolar, Variant(Currency::fromInt(1000)))},
        {Grupo("11102", "250", dolar, Variant(Currency::fromInt(500))), Grupo("11104", "30", dolar, Variant(Currency()))});
    ASSERT_EQ(lineas.size(), 4u);
    EXPECT_EQ(lineas[0].cantidad, QStringLiteral("1,50"));  // 750 / 500
    EXPECT_EQ(lineas[1].cantidad, QStringLiteral("70,00"));  // rate 0: the amount itself
    EXPECT_EQ(lineas[2].cantidad, QStringLiteral("1388,00"));
    EXPECT_EQ(lineas[3].cantidad, QStringLiteral("-30,00"));
    EXPECT_EQ(TextoCantidad(Pesos("1000"), QStringLiteral("3")), QStringLiteral("333,33"));
    // Beyond what an amount holds, at a rate below one (the grid holds the
    // rate as the ledger gives it, plain): the same form, no overflow.
    EXPECT_EQ(TextoCantidad(Pesos("900000000000000"), QStringLiteral("0.01")), QStringLiteral("90000000000000000,00"));
}

TEST(CombinaSaldos, TwoRatesOfOneAccountAreTwoLines) {
    const Variant dolar(int32_t{2});
    const auto lineas = CombinaSaldos({Grupo("11102", "500", dolar, Variant(Currency::fromInt(900))),
                                       Grupo("11102", "300", dolar, Variant(Currency::fromInt(1000)))},
                                      {});
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[1].cotizacion, QStringLiteral("1000"));
}

// Every line of an account shows the account's one balance, asked once for
// all of them, accounts in the order the lines first name them; a line
// without an account is left without one.
TEST(AsignaSaldosActuales, AsksEachAccountOnceForAllItsLines) {
    struct Caso {
        const char* cuenta;
        const char* saldo;  // what the line ends with
    };
    const Caso casos[] = {{"11102", "700"}, {"11101", "-5"}, {"11102", "700"}, {"", "0"}, {"11102", "700"}, {"11101", "-5"}};
    const std::map<QString, Currency> saldos = {{QStringLiteral("11101"), Pesos("-5")}, {QStringLiteral("11102"), Pesos("700")}};
    std::vector<LineaSaldo> lineas;
    for (const Caso& c : casos) {
        LineaSaldo linea;
        linea.cuenta = QString::fromUtf8(c.cuenta);
        lineas.push_back(linea);
    }
    QStringList pedidas;
    AsignaSaldosActuales(lineas, [&](const QString& cuenta) {
        pedidas << cuenta;
        return saldos.at(cuenta);
    });
    EXPECT_EQ(pedidas, (QStringList{QStringLiteral("11102"), QStringLiteral("11101")}));
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lineas[i].saldoActual, Pesos(casos[i].saldo));
    }
}

}  // namespace
}  // namespace qz
