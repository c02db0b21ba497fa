#pragma once

#include "outside/components/FuncionesGenerales.h"

#include <QLocale>

namespace qz {

// The workstation of an Argentine cashier ("1.050,5") while it lives: the
// locale amounts are shown in and the one typed numbers are read in.
class LocaleArgentino {
public:
    LocaleArgentino() {
        const QLocale argentina(QLocale::Spanish, QLocale::Argentina);
        QLocale::setDefault(argentina);
        gFuncionesGenerales().setLocale(argentina);
    }
    ~LocaleArgentino() {
        QLocale::setDefault(previo_);
        gFuncionesGenerales().setLocale(previo_);
    }
    LocaleArgentino(const LocaleArgentino&) = delete;
    LocaleArgentino& operator=(const LocaleArgentino&) = delete;

private:
    QLocale previo_;
};

}  // namespace qz
