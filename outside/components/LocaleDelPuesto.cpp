/*
 * Picks the workstation locale, Spanish (Argentina) in place of the C locale, and installs it as
 * Qt's default and in the shared number reader.
 */
#include "outside/components/LocaleDelPuesto.h"

#include "outside/components/FuncionesGenerales.h"

namespace qz {

QLocale LocaleDelPuesto(const QLocale& sistema) {
    if (sistema.language() == QLocale::C) return QLocale(QLocale::Spanish, QLocale::Argentina);
    return sistema;
}

void AplicaLocaleDelPuesto(const QLocale& sistema) {
    const QLocale puesto = LocaleDelPuesto(sistema);
    QLocale::setDefault(puesto);
    gFuncionesGenerales().setLocale(puesto);
}

}  // namespace qz
