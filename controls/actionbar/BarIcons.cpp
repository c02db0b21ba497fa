/*
 * Finds the bar's image folder and icon files on disk, ignoring the case of their names, and fits
 * an icon into its area. ResolveImageFolder tries the given folder, then an image sub-folder of
 * the application's folder or that folder itself, then the same under the program folder, and
 * finally returns the program folder's img_menu/ without checking that it exists. Icon files are
 * named by tag, optionally with a lower-case state suffix, and come back empty when missing.
 * DefaultPictureIndex maps a tag to a built-in picture number.
 */
#include "controls/actionbar/BarIcons.h"

#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "controls/actionbar/ModUtilKitBar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

// Tried in this order; the first one that exists wins.
const QStringList kImageSubfolders{QStringLiteral("img_menu"), QStringLiteral("imagenes/img_menu"),
                                   QStringLiteral("images/img_menu")};

// The spelling of `path` that exists, ignoring case, with a trailing "/".
QString ExistingFolder(const QString& path) { return NormalizeBarFolder(FindFileIgnoringCase(path)); }

// An image sub-folder of `base`, or `base` itself; empty when none exists.
QString ImageFolderUnder(const QString& base) {
    for (const QString& sub : kImageSubfolders)
        if (BarFolderExists(base + sub)) return ExistingFolder(base + sub);
    return BarFolderExists(base) ? ExistingFolder(base) : QString();
}

QString ExistingFile(const QString& path) {
    const QString found = FindFileIgnoringCase(path);
    return QFileInfo(found).isFile() ? found : QString();
}

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

int DefaultPictureIndex(const QString& tag) {
    static const QHash<QString, int> kPictures{
        {QStringLiteral("NUEVO"), 0},
        {QStringLiteral("BORRAR"), 1},
        {QStringLiteral("REPORTE"), 2},
        {QStringLiteral("CONSULTAR"), 3},
        {QStringLiteral("PLANILLA"), 4},
        {QStringLiteral("CANCELAR"), 5},
        {QStringLiteral("GRABAR"), 6},
        {QStringLiteral("CERRAR"), 7},
        {QStringLiteral("CLIENTE"), 8},
        {QStringLiteral("PEDIDO"), 9},
        {QStringLiteral("REMITO"), 10},
        {QStringLiteral("CAJERO"), 11},
        {QStringLiteral("CAJA"), 11},
        {QStringLiteral("UNIDADNEGOCIO"), 12},
        {QStringLiteral("UNIDAD DE NEGOCIO"), 12},
        {QStringLiteral("CAMBIAR"), 12},
        {QStringLiteral("CHANGE"), 12},
        {QStringLiteral("IMPORTAR"), 13},
        {QStringLiteral("PROCESARIA"), 14},
        {QStringLiteral("PROCESAR IA"), 14},
        {QStringLiteral("PROCESAR CON IA"), 14},
        {QStringLiteral("PROCESAR CON I.A."), 14},
        {QStringLiteral("PANTALLA"), 15},
        {QStringLiteral("IMPRESORA"), 16},
        {QStringLiteral("COMPARTIR"), 17},
        {QStringLiteral("AJUSTES"), 18},
    };
    // The tag is trimmed and upper-cased, so " cliente " matches CLIENTE; several spellings share
    // a number, and any unknown tag gives -1.
    return kPictures.value(VbTrim(tag).toUpper(), -1);
}

bool BarFolderExists(const QString& path) {
    const QString folder = NormalizeBarFolder(path);
    return !folder.isEmpty() && QFileInfo(FindFileIgnoringCase(folder)).isDir();
}

QString GetControlModuleFolder() {
    // Without an application object there is no directory to ask, so the module folder is empty.
    if (!QCoreApplication::instance()) return {};
    return NormalizeBarFolder(QCoreApplication::applicationDirPath());
}

QString ResolveImageFolder(const QString& imageFolder) {
    if (BarFolderExists(imageFolder)) return ExistingFolder(imageFolder);
    if (const QString m = ImageFolderUnder(GetControlModuleFolder()); !m.isEmpty()) return m;
    const QString program = NormalizeBarFolder(ProgramFolder());
    if (const QString a = ImageFolderUnder(program); !a.isEmpty()) return a;
    return program + QStringLiteral("img_menu/");
}

QString FindIconFile(const QString& folder, const QString& tag) {
    if (folder.isEmpty() || tag.isEmpty()) return {};
    return ExistingFile(folder + tag + QStringLiteral(".png"));
}

QString FindIconStateFile(const QString& folder, const QString& tag, const QString& state) {
    if (folder.isEmpty() || tag.isEmpty() || state.isEmpty()) return {};
    // Tag GRABAR with state Hover, for example, looks for GRABAR_hover.png in the folder.
    return ExistingFile(folder + tag + u'_' + state.toLower() + QStringLiteral(".png"));
}

std::optional<QRect> FitIconRect(QSize image, QSize area, QSize box, QPoint offset) {
    if (image.width() <= 0 || image.height() <= 0 || area.width() <= 0 || area.height() <= 0) return std::nullopt;
    // A box side under 1 falls back to the area's side.
    const int bw = box.width() < 1 ? area.width() : box.width();
    const int bh = box.height() < 1 ? area.height() : box.height();
    int dw = image.width();
    int dh = image.height();
    // Only an image larger than the box shrinks; a smaller one keeps its own size.
    if (dw > bw || dh > bh) {
        double r = static_cast<double>(bw) / dw;
        // The smaller ratio wins, keeping the aspect ratio: a 200x100 image in a 50x50 box takes
        // 0.25 and becomes 50x25.
        if (dh * r > bh) r = static_cast<double>(bh) / dh;
        dw = std::max(RoundHalfEven(dw * r), 1);
        dh = std::max(RoundHalfEven(dh * r), 1);
    }
    // Centred in the area and shifted by the offset, but never before the area's origin: 50x25 in
    // a 60x40 area lands at 5, 7, since the halves are integer divisions.
    const int x = std::max((area.width() - dw) / 2 + offset.x(), 0);
    const int y = std::max((area.height() - dh) / 2 + offset.y(), 0);
    return QRect(x, y, dw, dh);
}

}  // namespace qz
