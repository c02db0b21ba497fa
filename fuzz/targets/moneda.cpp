// Amounts as a cashier types them: read in the workstation's format (the
// first byte picks Argentina's, the United States' or the C locale).

#include "base/Variant.h"
#include "base/VbError.h"
#include "fuzz/FuzzSupport.h"
#include "outside/components/FuncionesGenerales.h"

#include <QLocale>

using namespace qz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const QLocale locales[] = {QLocale(QLocale::Spanish, QLocale::Argentina),
                                      QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()};
    const FuncionesGenerales f(locales[data[0] % 3]);
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    f.EsNumerico(Variant(texto));
    f.ConvierteDoble(texto);
    try {
        f.ConvierteEntero(texto);
    } catch (const VbError& e) {
        if (e.number != 6) fuzz::Falla("an error other than overflow", e.description);
    }
    try {
        const Currency importe = f.ConvierteMoneda(texto);
        // What the program prints it reads back as the same amount.
        if (f.ConvierteMoneda(importe.toPlainString()) != importe)
            fuzz::Falla("an amount does not read back", texto);
    } catch (const VbError& e) {
        if (e.number != 6) fuzz::Falla("an error other than overflow", e.description);
    }
    return 0;
}
