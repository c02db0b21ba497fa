// The action bar's layout, painting and mouse handling.
#include "controls/actionbar/UtilKit.h"

#include "controls/actionbar/BarIcons.h"
#include "controls/actionbar/BarPictures.h"
#include "outside/components/FormLayout.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace qz {

namespace {

// What a screen that reports no resolution is taken to have.
constexpr double kDefaultTwipsPerPixel = 15;
// Width of every tile in twips, passed to LayoutBar. All layout rectangles are in twips and become
// pixels only through ToPixels.
constexpr double kTileWidth = 840;
// Twips taken off a caption box's width before its text is fitted, so an 840-twip caption box
// gives the text 820.
constexpr double kCaptionPadding = 20;

// Any zero or negative reading becomes 15, so the divisions in ToPixels and PaintCheckAndDot never
// divide by zero.
double OrDefault(double twipsPerPixel) { return twipsPerPixel > 0 ? twipsPerPixel : kDefaultTwipsPerPixel; }

// The font of the badge count. setFamilies gives Qt an ordered list, so the second family is used
// where the first is not installed.
QFont BadgeFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSizeF(8.25);
    font.setBold(false);
    return font;
}

}  // namespace

// The qz:: qualification finds the namespace-scope function, not this member, so the call does not
// recurse into itself.
double UtilKit::TwipsPerPixelX() const { return OrDefault(qz::TwipsPerPixelX(this)); }
double UtilKit::TwipsPerPixelY() const { return OrDefault(qz::TwipsPerPixelY(this)); }

// Divides each coordinate by its own axis's twips-per-pixel, so an 840-twip tile at 15 twips per
// pixel is 56 px wide. The result stays fractional, and callers round it with toAlignedRect where
// they need whole pixels.
QRectF UtilKit::ToPixels(const QRectF& twips) const {
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    return QRectF(twips.x() / tx, twips.y() / ty, twips.width() / tx, twips.height() / ty);
}

// --- Layout

void UtilKit::BeginBarUpdate() { ++layoutSuspendCount_; }

// The count never drops below zero, so an extra End does no harm. The deferred layout runs once,
// when the outermost suspension ends, and only if LayoutBarItems was asked for in the meantime.
void UtilKit::EndBarUpdate() {
    if (layoutSuspendCount_ > 0) --layoutSuspendCount_;
    if (layoutSuspendCount_ == 0 && layoutPending_) {
        layoutPending_ = false;
        LayoutBarItems();
    }
}

// Widget pixels become twips for the layout, e.g. a 300-px-wide bar at 15 twips per pixel gives an
// innerWidth of 4500.
BarLayoutSettings UtilKit::LayoutSettings() const {
    BarLayoutSettings s;
    s.innerWidth = width() * TwipsPerPixelX();
    s.innerHeight = height() * TwipsPerPixelY();
    s.tileWidth = kTileWidth;
    s.firstTileHeight = firstTileHeight_;
    s.itemHeight = itemHeight_;
    s.autoOrientacion = autoOrientacion_;
    s.horizontal = horizontal_;
    s.showCaptions = showCaptions_;
    s.itemGap = itemGap_;
    s.topOffset = topOffset_;
    s.groupGap = groupGap_;
    s.groupBreakAfterTag = groupBreakAfterTag_;
    return s;
}

void UtilKit::LayoutBarItems() {
    // While suspended, only the request is recorded. The many setters run during ReadProperties
    // then collapse into a single layout at EndBarUpdate.
    if (layoutSuspendCount_ >= 1) {
        layoutPending_ = true;
        return;
    }
    // One entry per store slot, in store order and hidden items included. The rest of the file
    // reads placement_.items by slot number.
    std::vector<BarLayoutSlot> entries;
    for (int i = 0; i < store_.ItemCount(); ++i) {
        const BarItem& item = store_.at(i);
        // The caption line height comes from CaptionFontAt, so items without a picture, which get
        // a larger font, are laid out with a taller caption.
        const double textHeight = QFontMetricsF(CaptionFontAt(i)).height() * TwipsPerPixelY();
        entries.push_back({item.IsVisible, item.ItemTag, item.BadgeCount, item.Attention, textHeight});
    }
    placement_ = LayoutBar(LayoutSettings(), entries);
    // firstTileHeight_ goes back into the next LayoutSettings. It changes only when the first item
    // is shown; otherwise the previous value is kept.
    if (!placement_.items.empty() && placement_.items.front().shown)
        firstTileHeight_ = placement_.items.front().tile.height();
    update();
}

// Repaints the parts of one item only: hover and clicks change one or two.
void UtilKit::RefreshBarItem(int slot) {
    if (!store_.InUse(slot) || !store_.at(slot).IsVisible) return;
    // Without a placed, shown rectangle for the slot there is nothing to invalidate locally, so
    // the whole bar is repainted.
    if (slot >= static_cast<int>(placement_.items.size()) || !placement_.items[slot].shown) {
        update();
        return;
    }
    ItemPlacement& placed = placement_.items[slot];
    // The badge can move or shrink when its count changes, so the old rectangle is kept and
    // repainted too, clearing what was drawn there.
    const QRectF before = placed.badge;
    PlaceItemBadge(placed, store_.at(slot).BadgeCount, store_.at(slot).Attention);
    const QRectF parts = placed.tile.united(placed.caption).united(placed.badge).united(before);
    // The one-pixel margin on every side covers the rounding of fractional twip edges, which could
    // otherwise leave a stale line.
    update(ToPixels(parts).toAlignedRect().adjusted(-1, -1, 1, 1));
}

// Inner width and height come from the widget size, so every resize needs a new layout.
void UtilKit::resizeEvent(QResizeEvent*) { LayoutBarItems(); }

// --- Painting

bool UtilKit::IsUsableAt(int slot) const { return store_.InUse(slot) && store_.at(slot).IsEnabled && isEnabled(); }

// An item has a picture when it has its own icon or when its tag has a built-in picture (an index
// of 0 or more).
bool UtilKit::HasItemPicture(int slot) const {
    if (!store_.InUse(slot)) return false;
    return store_.at(slot).HasIcon || DefaultPictureIndex(store_.at(slot).ItemTag) >= 0;
}

// Collects the item's state for LookOfItem, which picks the colours. An item counts as usable only
// when both the item and the whole widget are enabled.
ItemLook UtilKit::LookAt(int slot) const {
    const BarItem& item = store_.at(slot);
    ItemLookInput in;
    in.normalBack = normalBackColor_;
    in.style = currentStyle_;
    in.active = slot == store_.ActiveIndex;
    in.usable = IsUsableAt(slot);
    in.checkable = store_.IsItemCheckableAt(slot);
    in.hasPicture = HasItemPicture(slot);
    in.attention = item.Attention;
    in.attentionColor = item.AttentionColor;
    return LookOfItem(in);
}

// Items without a picture get a caption two points larger, e.g. 8 becomes 10. Layout and painting
// both call this, so their measurements agree.
QFont UtilKit::CaptionFontAt(int slot) const {
    QFont font = captionFont_;
    if (!HasItemPicture(slot)) font.setPointSizeF(captionFont_.pointSizeF() + 2);
    return font;
}

// Slots beyond the current placement give an empty string. The measuring lambda turns pixel
// advances into twips, so the text is compared in the same unit as the limit.
QString UtilKit::FittedCaption(int slot) const {
    if (slot >= static_cast<int>(placement_.items.size())) return {};
    const QFontMetricsF metrics(CaptionFontAt(slot));
    const double tx = TwipsPerPixelX();
    const double limit = placement_.items[slot].caption.width() - kCaptionPadding;
    QString fitted = FitCaption(store_.at(slot).ItemCaption, limit,
                                [&](const QString& text) { return metrics.horizontalAdvance(text) * tx; });
    // No-break spaces, so that a caption never wraps.
    return fitted.replace(u' ', QChar(0xA0));
}

// Fills the whole widget, then the band, then the items in slot order. Later items therefore paint
// over earlier ones, which is why ItemAt searches from the last slot.
void UtilKit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(backColor_));
    if (!placement_.bandFill.isEmpty())
        painter.fillRect(ToPixels(placement_.bandFill), ToQColor(BandFillColor(normalBackColor_)));
    // The store can hold more items than the last layout placed, so only slots present in both are
    // painted.
    const int shown = std::min(store_.ItemCount(), static_cast<int>(placement_.items.size()));
    for (int i = 0; i < shown; ++i)
        if (placement_.items[i].shown && store_.at(i).IsVisible) PaintItem(painter, i);
}

// The badge is drawn last so that it lies over the tile, icon and caption.
void UtilKit::PaintItem(QPainter& painter, int slot) {
    const ItemLook look = LookAt(slot);
    painter.fillRect(ToPixels(placement_.items[slot].tile), ToQColor(look.back));
    PaintIcon(painter, slot, look);
    PaintCheckAndDot(painter, slot, look);
    if (showCaptions_) PaintCaption(painter, slot, look);
    if (placement_.items[slot].badgeVisible) PaintBadge(painter, slot, look);
}

void UtilKit::PaintIcon(QPainter& painter, int slot, const ItemLook& look) {
    BarItem& item = store_.at(slot);
    const QRectF tile = ToPixels(placement_.items[slot].tile);
    const QSize area(qRound(tile.width()), qRound(tile.height()));
    const double tx = TwipsPerPixelX();
    // The icon side in pixels goes through twips rounded to a whole twip, so the drawn size
    // matches the size the settings keep in twips.
    const int side = qRound(std::round(IconPxToTwips(iconPx_, tx)) / tx);
    // Items without their own icon get the tinted built-in picture of their tag. When FitIconRect
    // finds no room, nothing is drawn.
    if (!item.HasIcon) {
        // The built-in picture of the tag, in the icon square.
        if (const auto at = FitIconRect(QSize(side, side), area, QSize(side, side)))
            DrawDefaultPicture(painter, DefaultPictureIndex(item.ItemTag), QRectF(*at).translated(tile.topLeft()),
                               ToQColor(look.iconTint));
        return;
    }
    // A path from GetItemIconPath wins over the item's own IconPath. With neither, the tile is
    // left without an icon.
    QString path = GetItemIconPath(slot);
    if (path.isEmpty()) path = item.IconPath;
    if (path.isEmpty()) return;
    const QImage image = IconImage(path);
    const auto at = FitIconRect(image.size(), area, QSize(side, side));
    if (!at) return;
    // save and restore keep the smooth-scaling hint from reaching the caption and badge painting
    // that follows.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(*at).translated(tile.topLeft()), image);
    painter.restore();
    // The path and tint are recorded on the item only when an image was actually drawn, which is
    // why item is not const here.
    item.LastIconPath = path;
    item.LastTint = look.iconTint;
}

void UtilKit::PaintCheckAndDot(QPainter& painter, int slot, const ItemLook& look) {
    const BarItem& item = store_.at(slot);
    const bool checkable = store_.IsItemCheckableAt(slot);
    // The attention dot appears only when there is no count to show, i.e. BadgeCount is below 1.
    const bool dot = item.Attention && item.BadgeCount < 1;
    if (!checkable && !dot) return;
    const QRectF tile = placement_.items[slot].tile;
    painter.save();
    // Drawn in twips on the item's surface.
    painter.translate(ToPixels(tile).topLeft());
    // After this scale the shapes from CheckBoxOf and AttentionDotOf, given in twips relative to
    // the tile, land in pixels. For example, 150 twips at 15 twips per pixel become 10 px.
    painter.scale(1 / TwipsPerPixelX(), 1 / TwipsPerPixelY());
    if (checkable) {
        const CheckBoxShape box = CheckBoxOf(tile.width(), store_.IsItemCheckedAt(slot), look.back);
        painter.fillRect(box.clear, ToQColor(look.back));
        // A pen width of 0 is Qt's cosmetic one-pixel pen, so the frame stays one pixel thick
        // despite the scale.
        QPen pen(ToQColor(VbRgb(238, 238, 238)), 0);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.frame);
        // Each segment of the check mark brings its own colour; only the pen's colour changes
        // between segments.
        for (const auto& segment : box.mark) {
            pen.setColor(ToQColor(segment.color));
            painter.setPen(pen);
            painter.drawLine(segment.line);
        }
    }
    // The shadow is painted first at its own centre, then the dot in the item's attention colour
    // on top. Antialiasing ends with the restore below.
    if (dot) {
        const AttentionDotShape shape = AttentionDotOf(tile.width(), look.back);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(shape.shadowColor));
        painter.drawEllipse(shape.shadowCenter, shape.radius, shape.radius);
        painter.setBrush(ToQColor(item.AttentionColor));
        painter.drawEllipse(shape.center, shape.radius, shape.radius);
    }
    painter.restore();
}

// The caption box is filled with the tile's back colour first, so earlier text under it never
// shows. The text drawn is the already fitted, non-wrapping caption.
void UtilKit::PaintCaption(QPainter& painter, int slot, const ItemLook& look) {
    const QRectF caption = ToPixels(placement_.items[slot].caption);
    painter.fillRect(caption, ToQColor(look.back));
    painter.setFont(CaptionFontAt(slot));
    painter.setPen(ToQColor(look.captionColor));
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, FittedCaption(slot));
}

// The clip keeps a count that does not fit inside the badge rectangle. The restore drops the clip
// again.
void UtilKit::PaintBadge(QPainter& painter, int slot, const ItemLook& look) {
    const QRectF badge = ToPixels(placement_.items[slot].badge);
    painter.save();
    painter.setClipRect(badge);
    painter.fillRect(badge, ToQColor(look.badgeBack));
    painter.setFont(BadgeFont());
    painter.setPen(ToQColor(look.badgeText));
    painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, BadgeText(store_.at(slot).BadgeCount));
    painter.restore();
}

// Gives an empty QRect when the tag is unknown or its item is not placed and shown. The tooltip
// code uses this rectangle as the area the tip belongs to.
QRect UtilKit::ItemRect(const QString& BTag) const {
    const int slot = store_.FindItemByTag(BTag);
    if (slot < 0 || slot >= static_cast<int>(placement_.items.size()) || !placement_.items[slot].shown) return {};
    return ToPixels(placement_.items[slot].tile).toAlignedRect();
}

// Returns the caption exactly as painted, no-break spaces included.
QString UtilKit::CaptionShown(const QString& BTag) const {
    const int slot = store_.FindItemByTag(BTag);
    return slot < 0 ? QString() : FittedCaption(slot);
}

// --- Mouse and focus

// The item under a point: its badge, caption or icon first, as they lie
// over the tiles, the later items over the earlier ones.
int UtilKit::ItemAt(const QPoint& pos) const {
    // The pointer is converted to twips so it can be compared with the layout rectangles directly.
    const QPointF at(pos.x() * TwipsPerPixelX(), pos.y() * TwipsPerPixelY());
    const int last = std::min(store_.ItemCount(), static_cast<int>(placement_.items.size())) - 1;
    for (int i = last; i >= 0; --i) {
        const ItemPlacement& p = placement_.items[i];
        if (!p.shown) continue;
        // Tiles count in this pass only for items with their own icon, and captions only while
        // captions are shown.
        if ((p.badgeVisible && p.badge.contains(at)) || (showCaptions_ && p.caption.contains(at)) ||
            (store_.at(i).HasIcon && p.tile.contains(at)))
            return i;
    }
    // This second pass catches plain tile areas the first pass skipped. -1 means the point lies on
    // no shown item.
    for (int i = last; i >= 0; --i)
        if (placement_.items[i].shown && placement_.items[i].tile.contains(at)) return i;
    return -1;
}

void UtilKit::SetHoverIndex(int k) {
    // A disabled widget or an index outside -1 to ItemCount-1 means no hover.
    if (!isEnabled() || k < -1 || k >= store_.ItemCount()) k = -1;
    if (k == store_.HoverIndex) return;
    const int previous = store_.HoverIndex;
    store_.HoverIndex = k;
    // Only the previous and the new hover item are repainted, and only after the store holds the
    // new index.
    RefreshBarItem(previous);
    RefreshBarItem(k);
}

void UtilKit::mouseMoveEvent(QMouseEvent* event) {
    const int slot = ItemAt(event->position().toPoint());
    // Hidden or disabled items under the pointer clear the hover instead of taking it.
    const bool live = slot >= 0 && store_.at(slot).IsVisible && store_.at(slot).IsEnabled;
    SetHoverIndex(live ? slot : -1);
}

void UtilKit::mousePressEvent(QMouseEvent* event) {
    // Remembers the item under a left-button press, for comparison at release.
    if (event->button() == Qt::LeftButton) pressedSlot_ = ItemAt(event->position().toPoint());
}

void UtilKit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int pressed = pressedSlot_;
    // pressedSlot_ is reset before the click is handled, so a release without a fresh press can
    // never reuse an old press.
    pressedSlot_ = -1;
    const int slot = ItemAt(event->position().toPoint());
    // A click counts only when press and release happen over the same item.
    if (slot >= 0 && slot == pressed) HandleItemClick(slot);
}

// The pointer leaving the bar leaves no item lit.
void UtilKit::leaveEvent(QEvent*) { SetHoverIndex(-1); }

void UtilKit::focusOutEvent(QFocusEvent* event) {
    // Another window coming forward (a message box, a menu) leaves the marks.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // Any other loss of focus clears both hover and active marks; the new layout repaints them
    // away.
    store_.HoverIndex = -1;
    store_.ActiveIndex = -1;
    LayoutBarItems();
}

void UtilKit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Usability depends on isEnabled, so any enable change lays the bar out again. Disabling
        // also drops the hover. The base handler still runs afterwards.
        if (!isEnabled()) store_.HoverIndex = -1;
        LayoutBarItems();
    }
    QWidget::changeEvent(event);
}

bool UtilKit::event(QEvent* event) {
    // Only tooltip events are handled here; every other event goes to QWidget.
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int slot = ItemAt(help->pos());
    // With no item under the pointer, or an empty tip, any tip already showing is hidden and the
    // event is ignored. It still returns true.
    if (slot < 0 || store_.at(slot).ItemToolTip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Passing the item's rectangle lets Qt hide the tip once the pointer leaves that item.
        QToolTip::showText(help->globalPos(), store_.at(slot).ItemToolTip, this, ItemRect(store_.at(slot).ItemTag));
    }
    return true;
}

}  // namespace qz
