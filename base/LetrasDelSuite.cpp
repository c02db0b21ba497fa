#include "base/LetrasDelSuite.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <optional>

namespace qz {
namespace {

const QString kTahoma = QStringLiteral("Tahoma");
const QString kSegoeUi = QStringLiteral("Segoe UI");
const QString kRespaldo = QStringLiteral("DejaVu Sans Condensed");
constexpr double kTamanoDeDiseno = 8.25;
constexpr double kTamanoSegoeUi = 9;

// The names the suite's forms and settings give their faces.
const char* const kNombresDelSuite[] = {"Segoe UI", "Tahoma", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"};

struct Estado {
    bool cargadas = false;       // the fonts-wine faces were found and loaded
    bool instaladas = false;     // the names point at them (or at the fallback)
    std::optional<QFont> letraPrevia;
};

Estado& estado() {
    static Estado e;
    return e;
}

// Only the regular face: the bold one of that folder draws at the regular
// weight, where Qt emboldens the regular face properly.
bool CargaCaras(const QString& carpeta) {
    const int id = QFontDatabase::addApplicationFont(QDir(carpeta).filePath(QStringLiteral("tahoma.ttf")));
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(kTahoma);
}

}  // namespace

bool InstalaLetrasDelSuite(const QString& carpeta) {
    Estado& e = estado();
    if (!e.cargadas) e.cargadas = CargaCaras(carpeta);
    const QStringList caras = e.cargadas ? QStringList{kTahoma, kRespaldo} : QStringList{kRespaldo};
    for (const char* nombre : kNombresDelSuite) {
        const QString cara = QString::fromLatin1(nombre);
        if (e.cargadas && cara == kTahoma) continue;  // the loaded face answers to its own name
        QFont::removeSubstitutions(cara);
        QFont::insertSubstitutions(cara, caras);
    }
    if (!e.letraPrevia) e.letraPrevia = QApplication::font();
    QFont letra(kTahoma);
    letra.setPointSizeF(kTamanoDeDiseno);
    QApplication::setFont(letra);
    e.instaladas = true;
    return e.cargadas;
}

void QuitaLetrasDelSuite() {
    Estado& e = estado();
    for (const char* nombre : kNombresDelSuite) QFont::removeSubstitutions(QString::fromLatin1(nombre));
    if (e.letraPrevia) QApplication::setFont(*e.letraPrevia);
    e.letraPrevia.reset();
    e.instaladas = false;
}

double TamanoEnEstePuesto(const QString& cara, double puntos) {
    if (!estado().instaladas || cara.compare(kSegoeUi, Qt::CaseInsensitive) != 0) return puntos;
    if (QFontDatabase::hasFamily(kSegoeUi)) return puntos;
    return puntos * kTamanoDeDiseno / kTamanoSegoeUi;
}

}  // namespace qz
