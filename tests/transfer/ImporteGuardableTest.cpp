// What amount the entry's rows keep: on a SQLite file, 15 significant
// digits (a REAL's, and the driver's text of one) or a whole amount within
// money's range; on the server, money's range.
#include "transfer/ImporteGuardable.h"

#include "outside/components/FuncionesGenerales.h"
#include "outside/components/LocaleDelPuesto.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <climits>

namespace qz {
namespace {

// Reads an amount written plainly, with a point before the decimals, as in "0.0001"; the result is
// taken without a check, so every text handed to it here is written that way.
Currency Pesos(const char* texto) { return *Currency::parsePlain(QString::fromLatin1(texto)); }

// Each case below is checked against both places, since a SQLite file and the server keep
// different ranges.
constexpr DondeSeGuarda kArchivo = DondeSeGuarda::ArchivoSqlite;
constexpr DondeSeGuarda kServidor = DondeSeGuarda::Servidor;

class ImporteGuardableTest : public ::testing::Test {
protected:
    // Every test starts with the C locale as the workstation's, so the signs in the expected
    // messages do not depend on the machine running the tests.
    void SetUp() override { AplicaLocaleDelPuesto(QLocale::c()); }
    // Puts the default locale and the general functions' locale back, so the US locale the message
    // test applies does not reach later tests.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        gFuncionesGenerales().setLocale(QLocale());
    }
};

TEST_F(ImporteGuardableTest, AnAmountIsKeptUpToItsEdgeAndNotOneDigitBeyond) {
    struct Caso {
        const char* importe;
        bool enArchivo;
        bool enServidor;
    };
    // Digits are counted across the point: "99999999999.9999" has 11 plus 4, fifteen, and is kept
    // in the file, while "100000000000.0001" has sixteen and only the server keeps it. A whole
    // amount is kept up to "922337203685477", whose raw value, 9223372036854770000, is still below
    // INT64_MAX.
    const Caso casos[] = {
        {"0.0001", true, true},
        {"99999999999.9999", true, true},  // 15 digits, four decimals
        {"100000000000.0001", false, true},
        {"999999999999.999", true, true},
        {"999999999999.9999", false, true},
        {"9999999999999.99", true, true},  // the largest with cents
        {"10000000000000.01", false, true},
        {"99999999999999.9", true, true},
        {"100000000000000.1", false, true},
        {"958950827847.95", true, true},
        {"958950827847.9549", false, true},  // stored as ...847,955
        {"130104487437430.24", false, true},
        {"500000000000000.37", false, true},  // stored as ...000,40
        {"500000000000000", true, true},      // whole: an INTEGER
        {"922337203685477", true, true},      // the largest whole amount
        {"922337203685477.5", false, true},
        {"922337203685477.5807", false, true},  // money's largest
        {"-99999999999.9999", true, true},
        {"-100000000000.0001", false, true},
        {"-922337203685477.5807", false, true},
        {"-922337203685477.5808", false, false},  // its magnitude is no money value
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.importe);
        const Currency importe = Pesos(c.importe);
        // The bare check on the raw value and the rule agree: the rule gives an empty message
        // exactly when the amount is kept.
        EXPECT_EQ(ImporteGuardable(importe.raw(), kArchivo), c.enArchivo);
        EXPECT_EQ(ImporteGuardable(importe.raw(), kServidor), c.enServidor);
        EXPECT_EQ(ReglaImporteGuardable(QStringLiteral("11101"), importe, kArchivo).isEmpty(), c.enArchivo);
        EXPECT_EQ(ReglaImporteGuardable(QStringLiteral("11101"), importe, kServidor).isEmpty(), c.enServidor);
    }
}

TEST_F(ImporteGuardableTest, ATotalIsKeptWithinMoneysRange) {
    // A total at INT64_MAX is money's largest, 922337203685477,5807; the cases count totals in
    // ten-thousandths, so adding one goes a ten-thousandth beyond it.
    const SumaImportes maximo = INT64_MAX;
    struct Caso {
        const char* nombre;
        SumaImportes total;
        bool enArchivo;
        bool enServidor;
    };
    // "sixteen digits" is 1000000000000001 ten-thousandths, that is 100000000000,0001: too many
    // digits for the file, but within the server's range.
    const Caso casos[] = {
        {"money's largest", maximo, false, true},
        {"one ten-thousandth beyond", maximo + 1, false, false},
        {"money's smallest but one", -maximo, false, true},
        {"the largest whole amount", 9223372036854770000, true, true},
        {"a whole amount beyond", static_cast<SumaImportes>(9223372036854770000) * 2, false, false},
        {"sixteen digits", 1000000000000001, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ReglaTotalGuardable(c.total, kArchivo).isEmpty(), c.enArchivo);
        EXPECT_EQ(ReglaTotalGuardable(c.total, kServidor).isEmpty(), c.enServidor);
    }
}

TEST_F(ImporteGuardableTest, TheMessageNamesTheAccountTheAmountAndWhatTheFileKeeps) {
    // The account arrives with a leading space, yet the message names it trimmed; the amount is
    // shown with the workstation's signs, a point between thousands and a comma before the
    // decimals.
    EXPECT_EQ(ReglaImporteGuardable(QStringLiteral(" 11105"), Pesos("500000000000000.37"), kArchivo),
              QStringLiteral("Importe incorrecto en la cuenta 11105: 500.000.000.000.000,37 tiene más cifras de las que "
                             "la base de datos guarda exactas, y se grabaría como otro importe. La base de datos guarda "
                             "exactos los importes de hasta 15 cifras, contando los decimales: con centavos, hasta "
                             "9.999.999.999.999,99 (con cuatro decimales, hasta 99.999.999.999,9999); sin decimales, hasta "
                             "922.337.203.685.477. Escriba menos decimales, o mueva el resto en otra remesa."));
    // On the server the message is shorter: it only names the largest amount that can be kept.
    EXPECT_EQ(ReglaImporteGuardable(QStringLiteral("11101"), Pesos("-922337203685477.5808"), kServidor),
              QStringLiteral("Importe incorrecto en la cuenta 11101: -922.337.203.685.477,5808 supera el mayor importe "
                             "que se puede guardar (922.337.203.685.477,5807)."));
    EXPECT_EQ(ReglaTotalGuardable(1000000000000001, kArchivo),
              QStringLiteral("No se grabó la remesa: el total de los importes, 100.000.000.000,0001, tiene más cifras de "
                             "las que la base de datos guarda exactas, y se grabaría como otro importe. La base de datos "
                             "guarda exactos los importes de hasta 15 cifras, contando los decimales: con centavos, hasta "
                             "9.999.999.999.999,99 (con cuatro decimales, hasta 99.999.999.999,9999); sin decimales, hasta "
                             "922.337.203.685.477. Mueva parte de los importes en otra remesa."));
    // The workstation's signs.
    AplicaLocaleDelPuesto(QLocale(QLocale::English, QLocale::UnitedStates));
    // Under the US locale the signs change places: a comma between thousands and a point before
    // the decimals.
    EXPECT_TRUE(ReglaImporteGuardable(QStringLiteral("11105"), Pesos("958950827847.9549"), kArchivo)
                    .startsWith(QStringLiteral("Importe incorrecto en la cuenta 11105: 958,950,827,847.9549 tiene")));
}

}  // namespace
}  // namespace qz
