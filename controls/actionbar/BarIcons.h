#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace qz {

// Where the action bar finds its item icons: PNG files named after the
// item's tag in the image folder ("NUEVO.png", "NUEVO_over.png" for the
// hovered or active item, "NUEVO_dis.png" for one that is not usable), found
// without regard to case.

// The built-in picture of a tag (0 to 18), -1 when it has none.
int DefaultPictureIndex(const QString& tag);

// The folder exists (any case); blank gives false.
bool BarFolderExists(const QString& path);
// The folder of the program file that holds the bar, with a trailing "/";
// empty when it cannot be known.
QString GetControlModuleFolder();
// The folder the icons are looked up in: `imageFolder` when it exists, else an
// image sub-folder ("img_menu", "imagenes/img_menu", "images/img_menu") of the
// module's folder, or that folder itself, else the same under the program
// folder; at last the program folder's "img_menu/".
QString ResolveImageFolder(const QString& imageFolder);

// folder + tag + ".png" when that file exists, else empty.
QString FindIconFile(const QString& folder, const QString& tag);
// folder + tag + "_" + state (lower case) + ".png" when that file exists.
QString FindIconStateFile(const QString& folder, const QString& tag, const QString& state);

// Where an image of `image` pixels is drawn inside an `area` (the icon box):
// scaled down, never up, to fit `box` (a side below 1 takes the area's),
// keeping its proportions, at least 1 pixel a side, centred and moved by
// `offset`, never starting left of or above the area. nullopt when the image
// or the area is empty.
std::optional<QRect> FitIconRect(QSize image, QSize area, QSize box, QPoint offset = {});

}  // namespace qz
