#include "base/TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace qz {
namespace {

// The standard buttons worded as on the suite's Windows workstations. Qt
// says "Interrumpir" and "Ignorar" where Windows says "Anular" and
// "Omitir"; the rest repeats Qt's own, so the buttons are Spanish even where
// Qt's translations are missing.
class BotonesDelSuite : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        (void)disambiguation;
        (void)n;
        struct Texto {
            const char* original;
            const char* espanol;
        };
        static const Texto kTextos[] = {
            {"OK", "Aceptar"},   {"&OK", "&Aceptar"},         {"Cancel", "Cancelar"}, {"&Cancel", "&Cancelar"},
            {"&Yes", "&Sí"},     {"&No", "&No"},              {"Abort", "Anular"},    {"Retry", "Reintentar"},
            {"Ignore", "Omitir"}, {"Close", "Cerrar"},        {"&Close", "&Cerrar"},
        };
        if (!context || !sourceText) return {};
        if (std::strcmp(context, "QPlatformTheme") != 0 && std::strcmp(context, "QGnomeTheme") != 0) return {};
        for (const Texto& t : kTextos)
            if (std::strcmp(sourceText, t.original) == 0) return QString::fromUtf8(t.espanol);
        return {};
    }
    bool isEmpty() const override { return false; }
};

QTranslator& TraduccionQt() {
    static QTranslator traduccion;
    return traduccion;
}

BotonesDelSuite& Botones() {
    static BotonesDelSuite botones;
    return botones;
}

}  // namespace

bool InstalaTraduccionesQt() {
    const bool cargada = TraduccionQt().load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"),
                                             QStringLiteral("_"),
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (cargada) QCoreApplication::installTranslator(&TraduccionQt());
    // Installed last, so it is asked first.
    QCoreApplication::installTranslator(&Botones());
    return cargada;
}

void QuitaTraduccionesQt() {
    QCoreApplication::removeTranslator(&Botones());
    QCoreApplication::removeTranslator(&TraduccionQt());
}

}  // namespace qz
