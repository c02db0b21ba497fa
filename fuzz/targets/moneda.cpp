// Amounts as a cashier types them into the grid: read in the workstation's
// format (the first byte picks Argentina's, the United States' or the C
// locale). An amount either reads or is refused with overflow (error 6); a
// text that is no number reads as 0; whatever reads, written plain by the
// program or shown as the grid shows it, reads back as the same amount by
// the reader of each. The program's own reader takes any text too.

#include "base/Variant.h"
#include "base/VbError.h"
#include "core/Helpers.h"
#include "fuzz/FuzzSupport.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"

#include <QLocale>

#include <functional>

using namespace qz;

namespace {

constexpr int32_t kDesborde = 6;
constexpr int32_t kTipoNoCoincide = 13;

// Runs a reading; only an overflow (or, where VB gives it, a type mismatch)
// may stop it.
void leeOFallaPorDesborde(const std::function<void()>& lectura, const QString& texto, bool tipo = false) {
    try {
        lectura();
    } catch (const VbError& e) {
        if (e.number != kDesborde && !(tipo && e.number == kTipoNoCoincide))
            fuzz::Falla("an unexpected error", e.description + QStringLiteral(" <- ") + texto);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const QLocale locales[] = {QLocale(QLocale::Spanish, QLocale::Argentina),
                                      QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()};
    const QLocale& locale = locales[data[0] % 3];
    const FuncionesGenerales f(locale);
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const bool numero = f.EsNumerico(Variant(texto));
    leeOFallaPorDesborde([&] { f.ConvierteDoble(texto); }, texto);
    leeOFallaPorDesborde([&] { f.ConvierteEntero(texto); }, texto);
    leeOFallaPorDesborde([&] { CCur(Variant(texto)); }, texto, true);
    IsPlainNumber(texto);
    leeOFallaPorDesborde([&] { ReadPlainAmount(texto); }, texto);
    leeOFallaPorDesborde([&] { ReadPlainDouble(texto); }, texto);
    leeOFallaPorDesborde(
        [&] {
            const Currency importe = f.ConvierteMoneda(texto);
            if (!numero && importe != Currency()) fuzz::Falla("a text that is no number reads as an amount", texto);
            if (ReadPlainAmount(importe.toPlainString()) != importe)
                fuzz::Falla("the plain text of an amount does not read back", texto);
            // As the grid shows it: four decimals, with and without thousands.
            for (const bool miles : {false, true}) {
                int16_t sinAncho = 0;
                const QString mostrado = FmtMoneda(importe, 4, miles, sinAncho, locale);
                if (f.ConvierteMoneda(mostrado) != importe)
                    fuzz::Falla("a shown amount does not read back",
                                texto + QStringLiteral(" shown as ") + mostrado);
            }
        },
        texto);
    return 0;
}
