#include "outside/components/LocaleDelPuesto.h"

#include "base/DateText.h"
#include "outside/components/FuncionesGenerales.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

const QLocale kArgentina(QLocale::Spanish, QLocale::Argentina);

// Only a machine that names no regional setting is taken for an Argentine
// workstation; one set to a locale keeps it.
TEST(LocaleDelPuesto, AMachineWithoutLocaleWorksAsArgentinaAnyOtherKeepsItsOwn) {
    struct Caso {
        const char* nombre;
        QLocale sistema;
        QLocale esperado;
    };
    const Caso casos[] = {
        {"C", QLocale::c(), kArgentina},
        {"C.UTF-8", QLocale(QStringLiteral("C.UTF-8")), kArgentina},
        {"POSIX", QLocale(QStringLiteral("POSIX")), kArgentina},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedStates)},
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::German, QLocale::Germany)},
        {"es_AR", kArgentina, kArgentina},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(LocaleDelPuesto(c.sistema), c.esperado);
    }
}

// What the program reads and writes after the decision, for both kinds of machine.
TEST(LocaleDelPuesto, NumbersAreReadAndWrittenInTheLocaleDecided) {
    struct Caso {
        const char* nombre;
        QLocale sistema;
        const char* tipeado;
        const char* mostrado;
    };
    const Caso casos[] = {
        {"no locale", QLocale::c(), "1.500,25", "1.500,25"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "1,500.25", "1,500.25"},
    };
    const QLocale previo;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        AplicaLocaleDelPuesto(c.sistema);
        EXPECT_EQ(gFuncionesGenerales().ConvierteMoneda(QString::fromLatin1(c.tipeado)), Currency::fromRaw(15002500));
        EXPECT_EQ(QLocale().toString(1500.25, 'f', 2), QString::fromLatin1(c.mostrado));
    }
    QLocale::setDefault(previo);
    gFuncionesGenerales().setLocale(previo);
}

// Dates do not follow the setting: shown and read day first on every machine.
TEST(LocaleDelPuesto, DatesStayDayFirstWhateverTheLocale) {
    const QLocale previo;
    const QDate fecha(2026, 12, 16);
    for (const QLocale& sistema : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(sistema.name().toStdString());
        AplicaLocaleDelPuesto(sistema);
        EXPECT_EQ(FormatDmy(fecha), QStringLiteral("16/12/2026"));
        EXPECT_EQ(ParseDmy(QStringLiteral("16/12/2026")), fecha);
        EXPECT_EQ(ParseDmy(QStringLiteral("12/16/2026")), std::nullopt);
    }
    QLocale::setDefault(previo);
    gFuncionesGenerales().setLocale(previo);
}

}  // namespace
}  // namespace qz
