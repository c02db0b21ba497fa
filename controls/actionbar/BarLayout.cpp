/*
 * Turns the bar settings and per-item data into rectangles in twips, and derives colours, badge
 * text, captions and check-mark segments for painting. LayoutBar picks the orientation and then
 * walks the entries in order. It gives each visible entry a tile, caption and badge box through
 * PlaceItem and PlaceItemBadge, and advances a cursor. Hidden entries get an empty placement, so
 * items stays index-aligned with entries. The other functions are independent helpers that work
 * one item at a time.
 */
#include "controls/actionbar/BarLayout.h"

#include "base/Text.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

constexpr double kBandHeight = 975;   // horizontal
constexpr double kBandWidth = 1020;   // vertical
constexpr double kMargin = 120;
constexpr double kCaptionHeight = 400;
constexpr double kMinVerticalGap = 20;

// Fallback chain: ItemHeight, then the height tile 0 had, then 480 twips.
double TileHeight(const BarLayoutSettings& s) {
    if (s.itemHeight > 0) return s.itemHeight;
    if (s.firstTileHeight > 0) return s.firstTileHeight;
    return 480;
}

// The part of the inner area outside the item band. Example: a horizontal bar 1200 twips high gets
// a fill from y 975 with height 225; a bar 900 high gets an empty rectangle.
QRectF BandFill(const BarLayoutSettings& s, bool horizontal) {
    if (horizontal && s.innerHeight > kBandHeight)
        return QRectF(0, kBandHeight, s.innerWidth, s.innerHeight - kBandHeight);
    if (!horizontal && s.innerWidth > kBandWidth)
        return QRectF(kBandWidth, 0, s.innerWidth - kBandWidth, s.innerHeight);
    return {};
}

// The gap under a vertical item's caption: 20 twips, or less when the bar is
// too short for all items, but never below 0.
double VerticalGap(const BarLayoutSettings& s, double h, int visible) {
    double g = kMinVerticalGap;
    if (visible > 1) {
        // The space left after both margins, the tiles and the 400-twip captions, shared among the
        // visible-1 gaps. Example: innerHeight 6650, topOffset 10, h 520 and seven visible give
        // (6650-60-90-3640-2800)/6 = 10; at 6550 the result is negative and becomes 0.
        const double fitted = (s.innerHeight - 60 - (s.topOffset + 80) - visible * h - visible * kCaptionHeight) /
                              (visible - 1);
        if (fitted < kMinVerticalGap) g = std::max(fitted, 0.0);
    }
    return g;
}

ItemPlacement PlaceItem(const BarLayoutSlot& slot, QPointF at, double w, double h) {
    ItemPlacement p;
    p.shown = true;
    p.tile = QRectF(at, QSizeF(w, h));
    // The caption starts 10 twips below the tile and is at least 400 high: a caption font 300
    // twips tall still gets 400, one 400 tall gets 445.
    p.caption = QRectF(at.x(), at.y() + h + 10, w, std::max(slot.captionTextHeight + 45, kCaptionHeight));
    PlaceItemBadge(p, slot.badgeCount, slot.attention);
    return p;
}

}  // namespace

// Example: 32 pixels at 15 twips per pixel gives 480 twips.
float IconPxToTwips(int px, double twipsPerPixel) { return static_cast<float>(px * twipsPerPixel); }

int16_t IconoTwipsAPx(double twips, double twipsPerPixel) {
    if (twipsPerPixel <= 0) return 0;
    const double px = std::nearbyint(twips / twipsPerPixel);  // the default rounding is to even
    // Clamping before the cast keeps very large values inside int16_t. Example: 337.5 twips at 15
    // per pixel is 22.5 pixels and rounds to 22.
    return static_cast<int16_t>(std::clamp(px, -32768.0, 32767.0));
}

BarPlacement LayoutBar(const BarLayoutSettings& s, const std::vector<BarLayoutSlot>& entries) {
    BarPlacement bar;
    // With autoOrientacion, a bar at least as wide as it is tall, ties included, lays out
    // horizontally; otherwise the horizontal setting decides.
    bar.horizontal = s.autoOrientacion ? s.innerWidth >= s.innerHeight : s.horizontal;
    bar.bandFill = BandFill(s, bar.horizontal);
    // A tile width not above 0 falls back to 540 twips.
    const double w = s.tileWidth > 0 ? s.tileWidth : 540;
    const double h = TileHeight(s);
    const int visible = static_cast<int>(std::count_if(entries.begin(), entries.end(), [](auto& x) { return x.visible; }));
    // Every visible item moves the cursor by the same step. Horizontal example: tile 840 and
    // itemGap 0 give 840+120 = 960, so tiles start at x 120, 1080, 2040.
    const double advance = bar.horizontal ? w + kMargin + s.itemGap
                                          : h + (s.showCaptions ? kCaptionHeight + VerticalGap(s, h, visible) + s.itemGap
                                                                : s.itemGap);
    const QString groupBreak = VbTrim(s.groupBreakAfterTag).toUpper();
    // Horizontal rows start 60 twips above topOffset and vertical columns 80 below it; topOffset
    // 10 gives y -50 or 90.
    QPointF at = bar.horizontal ? QPointF(kMargin, s.topOffset - 60) : QPointF(kMargin, s.topOffset + 80);
    for (const BarLayoutSlot& slot : entries) {
        if (!slot.visible) {
            // A hidden entry keeps its place in items with shown false and does not move the
            // cursor.
            bar.items.emplace_back();
            continue;
        }
        bar.items.push_back(PlaceItem(slot, at, w, h));
        double step = advance;
        // The group gap is added after each item carrying the break tag, so the following item
        // starts further on.
        if (s.groupGap > 0 && !groupBreak.isEmpty() && slot.tag.toUpper() == groupBreak) step += s.groupGap;
        if (bar.horizontal)
            at.rx() += step;
        else
            at.ry() += step;
    }
    return bar;
}

void PlaceItemBadge(ItemPlacement& item, int32_t badgeCount, bool attention) {
    const double right = item.tile.right();
    const double top = item.tile.top();
    // An item with a count gets the larger 240 x 225 box, and an attention-only item a 180 x 180
    // box nearer the corner. Example: tile right 960 and top -50 give a count box from x 645 to
    // 885 and y 25 to 250.
    if (badgeCount > 0 || !attention)
        item.badge = QRectF(right - 315, top + 75, 240, 225);
    else
        item.badge = QRectF(right - 210, top + 60, 180, 180);
    item.badgeVisible = badgeCount > 0;
}

QString FitCaption(const QString& text, double limit, const TextWidth& width) {
    QString clean = VbTrim(text);
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    if (clean.isEmpty()) return {};
    if (width(clean) <= limit) return clean;
    // Tries the longest prefix first and drops one character at a time. Example with 10 twips per
    // character and limit 100: "Procesar con I.A." measures 170; "Procesa..." (10 characters) is
    // the first candidate that fits.
    for (qsizetype n = clean.size(); n >= 1; --n) {
        const QString candidate = clean.left(n) + QStringLiteral("...");
        if (width(candidate) <= limit) return candidate;
    }
    return QStringLiteral("...");
}

QString BadgeText(int32_t count) {
    if (count > 99) return QStringLiteral("99+");
    if (count >= 1) return QString::number(count);
    return {};
}

ItemLook LookOfItem(const ItemLookInput& in) {
    // A checkable item never gets the active look, whatever the active slot is.
    const bool active = in.active && !in.checkable;
    ItemLook look;
    look.back = in.normalBack;
    if (in.style == 5 && active) look.back = ShiftColor(in.normalBack, -20);
    // Shifted from normalBack, not from the style 5 colour, so an unusable item loses the active
    // shade.
    if (!in.usable) look.back = ShiftColor(in.normalBack, -6);
    if (!in.usable)
        look.captionColor = VbRgb(138, 138, 138);
    else
        look.captionColor = active ? VbRgb(250, 250, 250) : VbRgb(255, 255, 255);
    // Items without a picture get captions 2 points larger.
    look.captionSizeDelta = in.hasPicture ? 0 : 2;
    look.badgeBack = in.attention ? in.attentionColor : VbRgb(0, 120, 215);
    look.badgeText = in.usable ? VbRgb(255, 255, 255) : VbRgb(120, 120, 120);
    look.iconTint = in.usable ? VbRgb(255, 255, 255) : VbRgb(105, 105, 105);
    return look;
}

CheckBoxShape CheckBoxOf(double surfaceWidth, bool checked, VbColor back) {
    // The box is 230 twips square, 14 from the right and top edges, and is pinned at x 0 on narrow
    // surfaces. Example: width 840 gives x 596; clear then covers x 592 to 830 and y 10 to 248.
    const double x = std::max(surfaceWidth - 230 - 14, 0.0);
    const double y = 14;
    CheckBoxShape box;
    box.clear = QRectF(QPointF(x - 4, 10), QPointF(x + 234, 248));
    box.frame = QRectF(x, y, 230, 230);
    auto segment = [&](double x1, double y1, double x2, double y2, VbColor color) {
        box.mark.push_back({QLineF(x + x1, y + y1, x + x2, y + y2), color});
    };
    const VbColor white = VbRgb(255, 255, 255);
    // Checked draws the shadow pair first, then three white pairs offset by one twip each way on
    // top of it for a thicker tick; unchecked draws one faint pair.
    if (checked) {
        const VbColor shadow = ShiftColor(back, -55);
        segment(45, 127, 85, 167, shadow);
        segment(85, 167, 179, 61, shadow);
        segment(44, 126, 84, 166, white);
        segment(84, 166, 178, 60, white);
        segment(46, 128, 86, 168, white);
        segment(86, 168, 180, 62, white);
    } else {
        const VbColor faint = ShiftColor(back, 34);
        segment(44, 126, 84, 166, faint);
        segment(84, 166, 178, 60, faint);
    }
    return box;
}

AttentionDotShape AttentionDotOf(double surfaceWidth, VbColor back) {
    AttentionDotShape dot;
    // The dot's centre sits 98 twips from the right edge but never left of x 70, so with radius 70
    // its left edge stays at 0 or beyond; width 840 gives centre x 742.
    const double cx = std::max(surfaceWidth - 70 - 28, 70.0);
    const double cy = 98;
    dot.center = QPointF(cx, cy);
    dot.shadowCenter = QPointF(cx + 10, cy + 10);
    dot.shadowColor = ShiftColor(back, -45);
    return dot;
}

}  // namespace qz
