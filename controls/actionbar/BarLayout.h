#pragma once

#include "controls/actionbar/BarColors.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace qz {

// The bar's geometry and looks as plain arithmetic, in twips (1440 to the
// inch), y growing downwards; the widget converts with the screen's twips
// per pixel when it paints.

// An icon side in pixels as twips, in single precision.
float IconPxToTwips(int px, double twipsPerPixel);
// Twips as whole pixels, halves to even; 0 when the screen reports no
// positive twips per pixel.
int16_t IconoTwipsAPx(double twips, double twipsPerPixel);

// The bar's settings and size as the layout reads them.
struct BarLayoutSettings {
    double innerWidth = 0;
    double innerHeight = 0;
    double tileWidth = 840;      // the width every tile takes
    double firstTileHeight = 0;  // the height tile 0 had, when ItemHeight is not above 0
    double itemHeight = 520;
    bool autoOrientacion = true;
    bool horizontal = false;
    bool showCaptions = true;
    double itemGap = 0;
    double topOffset = 10;
    double groupGap = 0;
    QString groupBreakAfterTag;
};

// What the layout reads of one item.
struct BarLayoutSlot {
    bool visible = false;
    QString tag;
    int32_t badgeCount = 0;
    bool attention = false;
    double captionTextHeight = 0;  // the height of "Ag" in the item's caption font
};

// Where the parts of one item lie; nothing of a hidden item is shown.
struct ItemPlacement {
    bool shown = false;
    QRectF tile;     // the tile, with the icon box laid exactly over it
    QRectF caption;  // under the tile
    QRectF badge;
    bool badgeVisible = false;
};

struct BarPlacement {
    bool horizontal = true;
    QRectF bandFill;  // empty when the bar is no larger than its band
    std::vector<ItemPlacement> items;
};

// The band of items is the top 975 twips (horizontal) or the left 1020
// (vertical); items start at 120 from the band's edge. A vertical bar too short
// for its items with captions runs them past its bottom.
BarPlacement LayoutBar(const BarLayoutSettings& settings, const std::vector<BarLayoutSlot>& entries);

// The badge of a placed item: over the tile's top right corner, shown only
// with a count.
void PlaceItemBadge(ItemPlacement& item, int32_t badgeCount, bool attention);

// The caption trimmed, line breaks as blanks, cut with "..." to `limit`;
// "..." alone when not even one character fits.
using TextWidth = std::function<double(const QString&)>;
QString FitCaption(const QString& text, double limit, const TextWidth& width);

// "99+" above 99, the count for 1 to 99, empty otherwise.
QString BadgeText(int32_t count);

// The state one item is painted in.
struct ItemLookInput {
    VbColor normalBack = 0;
    int16_t style = 2;
    bool active = false;  // the active slot
    bool usable = true;   // the item and the bar are enabled
    bool checkable = false;
    bool hasPicture = true;  // an icon file or a built-in picture
    bool attention = false;
    VbColor attentionColor = 0;
};

struct ItemLook {
    VbColor back = 0;  // the tile, icon box and caption
    VbColor captionColor = 0;
    double captionSizeDelta = 0;  // points added to the caption font
    VbColor badgeBack = 0;
    VbColor badgeText = 0;
    VbColor iconTint = 0;  // what a built-in picture is drawn in
};

// A checkable item is never painted active; one that is not usable is
// darkened whatever else holds.
ItemLook LookOfItem(const ItemLookInput& in);

// The check box of a checkable item on a surface `surfaceWidth` wide.
struct CheckBoxShape {
    QRectF clear;  // filled in the item's back colour
    QRectF frame;  // outlined
    struct Segment {
        QLineF line;
        VbColor color;
    };
    std::vector<Segment> mark;
};
CheckBoxShape CheckBoxOf(double surfaceWidth, bool checked, VbColor back);

// The attention dot: a shadow, then the dot, both solid circles.
struct AttentionDotShape {
    QPointF shadowCenter;
    VbColor shadowColor = 0;
    QPointF center;
    double radius = 70;
};
AttentionDotShape AttentionDotOf(double surfaceWidth, VbColor back);

}  // namespace qz
