/*
 * Reads a skin's style sheet from a file found by case-insensitive lookup, keeping its text and
 * file name, and sets that text on a window.
 */
#include "core/SkinFramework.h"

#include "base/ProgramFolder.h"

#include <QFile>
#include <QWidget>

namespace qz {

SkinFramework::SkinFramework(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("SkinFramework1"));
}

bool SkinFramework::LoadSkin(const QString& skin, const QString& ini) {
    QString ruta = skin;
    // With an INI name the file read lies inside the skin's folder: "Styles/X" and "v.ini" read
    // "Styles/X/v.ini".
    if (!ini.isEmpty()) ruta += u'/' + ini;
    QFile archivo(FindFileIgnoringCase(ruta));
    if (!archivo.open(QIODevice::ReadOnly)) return false;
    hoja_ = QString::fromUtf8(archivo.readAll());
    archivo_ = archivo.fileName();
    return true;
}

void SkinFramework::ApplyWindow(QWidget* window) {
    if (window) window->setStyleSheet(hoja_);
}

}  // namespace qz
