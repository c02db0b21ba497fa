/*
 * Tests the pure layout and look calculations of the action bar, all in twips: where each visible
 * item, its caption and its badge land for a given bar size, how orientation, band fill and gaps
 * are chosen, how captions are cut to fit, and the colours and small shapes of each item state.
 * DefaultSlots and FormSettings build the standard 19-item bar and the host form's settings.
 * ShownTiles and ExpectSameRects then compare only the tiles actually placed, within 0.01 twip,
 * because a shrunk column gap gives fractional tops.
 */
#include "controls/actionbar/BarLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace qz {
namespace {

// The 19 default items: all but PLANILLA among the first eight are shown.
std::vector<BarLayoutSlot> DefaultSlots() {
    const char* tags[] = {"NUEVO",   "BORRAR", "REPORTE", "CONSULTAR", "PLANILLA",      "CANCELAR", "GRABAR",
                          "CERRAR",  "CLIENTE", "PEDIDO", "REMITO",    "CAJERO",        "UNIDADNEGOCIO",
                          "IMPORTAR", "PROCESARIA", "PANTALLA", "IMPRESORA", "COMPARTIR", "AJUSTES"};
    std::vector<BarLayoutSlot> entries;
    for (int i = 0; i < 19; ++i) {
        // Slots 0 to 7 except slot 4 are visible, which gives seven shown items: NUEVO, BORRAR,
        // REPORTE, CONSULTAR, CANCELAR, GRABAR and CERRAR.
        const bool visible = i <= 7 && i != 4;
        entries.push_back({visible, QString::fromLatin1(tags[i]), 0, false, 200});
    }
    return entries;
}

// The host form's bar: item height 600, top offset 10, no gaps, captions.
BarLayoutSettings FormSettings(double width, double height) {
    BarLayoutSettings s;
    s.innerWidth = width;
    s.innerHeight = height;
    s.itemHeight = 600;
    return s;
}

std::vector<QRectF> ShownTiles(const BarPlacement& bar) {
    std::vector<QRectF> tiles;
    for (const ItemPlacement& item : bar.items)
        if (item.shown) tiles.push_back(item.tile);
    return tiles;
}

// The sizes are asserted first, so a missing or extra tile stops the comparison before any index
// runs past the end.
void ExpectSameRects(const std::vector<QRectF>& actual, const std::vector<QRectF>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 0.01);
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 0.01);
        EXPECT_NEAR(actual[i].width(), expected[i].width(), 0.01);
        EXPECT_NEAR(actual[i].height(), expected[i].height(), 0.01);
    }
}

// Builds the expected tiles of a column: each at x 120, 840 wide and 600 high, at the given tops.
std::vector<QRectF> Column(std::initializer_list<double> tops) {
    std::vector<QRectF> tiles;
    for (double y : tops) tiles.emplace_back(120, y, 840, 600);
    return tiles;
}

TEST(BarLayout, WorkedExamplesPlaceTheSevenDefaultItems) {
    const struct {
        const char* name;
        double width;
        double height;
        bool horizontal;
        QRectF bandFill;
        std::vector<QRectF> tiles;
    } kCases[] = {
        {"the form's bar, 9615 x 975: a row, no band fill", 9615, 975, true, QRectF(),
         {QRectF(120, -50, 840, 600), QRectF(1080, -50, 840, 600), QRectF(2040, -50, 840, 600),
          QRectF(3000, -50, 840, 600), QRectF(3960, -50, 840, 600), QRectF(4920, -50, 840, 600),
          QRectF(5880, -50, 840, 600)}},
        {"1500 x 7200: a column with the gap shrunk to 8.33", 1500, 7200, false, QRectF(1020, 0, 480, 7200),
         Column({90, 1098.33, 2106.67, 3115, 4123.33, 5131.67, 6140})},
        {"1500 x 8000: a column with the full gap of 20", 1500, 8000, false, QRectF(1020, 0, 480, 8000),
         Column({90, 1110, 2130, 3150, 4170, 5190, 6210})},
        {"1500 x 5000: too short, the gap is 0 and items run past the bottom", 1500, 5000, false,
         QRectF(1020, 0, 480, 5000), Column({90, 1090, 2090, 3090, 4090, 5090, 6090})},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Row tiles step by 960, the 840 tile plus 120. Column tiles step by 600 for the tile,
        // plus 400 for the caption, plus the gap: 1020 with the full gap of 20, 1008.33 when the
        // gap shrinks, and 1000 when it is 0. In a column the band fill covers what lies right of
        // x 1020, so it is 1500 - 1020 = 480 wide.
        const BarPlacement bar = LayoutBar(FormSettings(c.width, c.height), DefaultSlots());
        EXPECT_EQ(bar.horizontal, c.horizontal);
        EXPECT_EQ(bar.bandFill, c.bandFill);
        ExpectSameRects(ShownTiles(bar), c.tiles);
    }
}

TEST(BarLayout, CaptionsAndBadgesOfTheFormsBar) {
    std::vector<BarLayoutSlot> entries = DefaultSlots();
    entries[6].badgeCount = 3;
    // The caption starts 10 below the tile's bottom edge: -50 + 600 + 10 = 560.
    const BarPlacement bar = LayoutBar(FormSettings(9615, 975), entries);
    const ItemPlacement& grabar = bar.items[6];
    EXPECT_EQ(grabar.caption, QRectF(4920, 560, 840, 400));  // ends at 960, inside the band
    // With a count, the badge is 240 by 225 and its left edge sits 315 before the tile's right
    // edge: 4920 + 840 - 315 = 5445.
    EXPECT_EQ(grabar.badge, QRectF(4920 + 525, 25, 240, 225));
    EXPECT_TRUE(grabar.badgeVisible);
    EXPECT_FALSE(bar.items[0].badgeVisible);
    EXPECT_FALSE(bar.items[4].shown);  // PLANILLA takes no room
    // A caption font taller than 355 twips makes the caption taller.
    entries[0].captionTextHeight = 400;
    // A caption text height of 400 is 45 over 355, so the caption grows from 400 to 445.
    EXPECT_EQ(LayoutBar(FormSettings(9615, 975), entries).items[0].caption.height(), 445);
}

TEST(BarLayout, OrientationBandFillAndGaps) {
    const std::vector<BarLayoutSlot> entries = DefaultSlots();
    // A square bar is horizontal; exactly 975 high or 1020 wide gets no band fill.
    EXPECT_TRUE(LayoutBar(FormSettings(2000, 2000), entries).horizontal);
    // A horizontal bar taller than 975 gets a band fill for the rest below the items: 2000 - 975 =
    // 1025 high.
    EXPECT_EQ(LayoutBar(FormSettings(2000, 2000), entries).bandFill, QRectF(0, 975, 2000, 1025));
    EXPECT_TRUE(LayoutBar(FormSettings(1020, 7200), entries).bandFill.isEmpty());
    // Without automatic orientation the Horizontal setting decides.
    BarLayoutSettings fixed = FormSettings(9615, 975);
    fixed.autoOrientacion = false;
    fixed.horizontal = false;
    EXPECT_FALSE(LayoutBar(fixed, entries).horizontal);
    // A group gap follows the named item only, and needs a tag.
    BarLayoutSettings grouped = FormSettings(9615, 975);
    grouped.groupGap = 300;
    // A gap without a tag moves nothing: BORRAR stays at 1080.
    EXPECT_EQ(LayoutBar(grouped, entries).items[1].tile.x(), 1080);
    grouped.groupBreakAfterTag = QStringLiteral(" borrar ");
    const BarPlacement bar = LayoutBar(grouped, entries);
    EXPECT_EQ(bar.items[1].tile.x(), 1080);
    // Once the tag is given, trimmed and matched in any case, only the items after BORRAR move
    // right by 300.
    EXPECT_EQ(bar.items[2].tile.x(), 2040 + 300);
    // Without captions a column advances by the item height and the gap only.
    BarLayoutSettings bare = FormSettings(1500, 7200);
    bare.showCaptions = false;
    bare.itemGap = 30;
    // Worked numbers: a top of 90, plus the item height of 600, plus the gap of 30 puts the second
    // tile at 720.
    EXPECT_EQ(LayoutBar(bare, entries).items[1].tile.y(), 90 + 630);
    // Item height 0 takes the first tile's height, else 480.
    BarLayoutSettings noHeight = FormSettings(9615, 975);
    noHeight.itemHeight = 0;
    EXPECT_EQ(LayoutBar(noHeight, entries).items[0].tile.height(), 480);
    noHeight.firstTileHeight = 720;
    EXPECT_EQ(LayoutBar(noHeight, entries).items[0].tile.height(), 720);
}

TEST(BarLayout, NoVisibleItemPlacesNothing) {
    std::vector<BarLayoutSlot> entries = DefaultSlots();
    for (auto& s : entries) s.visible = false;
    const BarPlacement bar = LayoutBar(FormSettings(9615, 2000), entries);
    EXPECT_TRUE(ShownTiles(bar).empty());
    // The band fill is still computed when no item is shown.
    EXPECT_EQ(bar.bandFill, QRectF(0, 975, 9615, 1025));
}

TEST(BarLayout, BadgeOfAnItemWithAttentionAndNoCount) {
    ItemPlacement item;
    item.tile = QRectF(120, -50, 840, 600);
    // With attention but no count, the badge is a 180 square whose left edge sits 210 before the
    // tile's right edge, and it stays hidden. A count switches it to the 240 by 225 badge and
    // makes it visible.
    PlaceItemBadge(item, 0, true);
    EXPECT_EQ(item.badge, QRectF(960 - 210, 10, 180, 180));
    EXPECT_FALSE(item.badgeVisible);
    PlaceItemBadge(item, 5, true);
    EXPECT_EQ(item.badge, QRectF(960 - 315, 25, 240, 225));
    EXPECT_TRUE(item.badgeVisible);
}

// 100 twips a character: "..." is 300.
double HundredPerChar(const QString& text) { return 100.0 * text.size(); }

TEST(BarLayout, FitCaptionCutsWithAnEllipsis) {
    const struct {
        const char* name;
        const char* text;
        double limit;
        const char* fitted;
    } kCases[] = {
        {"fits as it is", "Nuevo", 820, "Nuevo"},
        {"trimmed first", "  Nuevo  ", 500, "Nuevo"},
        {"cut to what fits with the dots", "Consultar", 820, "Consu..."},
        {"nothing fits but the dots", "Consultar", 350, "..."},
        {"not even the dots fit", "Consultar", 100, "..."},
        {"blanks only give nothing", "     ", 820, ""},
        {"line breaks become blanks", "\r\nUnidad\r\nde", 1300, "  Unidad  de"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // At 100 a character, "Consu..." is 800 wide and fits in 820, while one more letter would
        // make 900. The dots are kept even when they alone exceed the limit, and line breaks
        // become blanks that are not trimmed away.
        EXPECT_EQ(FitCaption(QString::fromLatin1(c.text), c.limit, HundredPerChar), QString::fromLatin1(c.fitted));
    }
}

TEST(BarLayout, BadgeTexts) {
    const struct {
        int32_t count;
        const char* text;
    } kCases[] = {{0, ""}, {-5, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {120, "99+"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.count);
        // Counts of 0 or less show no text, and any count over 99 shows 99+.
        EXPECT_EQ(BadgeText(c.count), QString::fromLatin1(c.text));
    }
}

TEST(BarLayout, LookOfEachItemState) {
    const VbColor normal = VbRgb(122, 122, 122);
    const struct {
        const char* name;
        int16_t style;
        bool active, usable, checkable, hasPicture;
        VbColor back, caption;
        double sizeDelta;
    } kCases[] = {
        {"normal", 5, false, true, false, true, normal, VbRgb(255, 255, 255), 0},
        {"active in style 5 is darker", 5, true, true, false, true, VbRgb(102, 102, 102), VbRgb(250, 250, 250), 0},
        {"active in style 2 keeps the back", 2, true, true, false, true, normal, VbRgb(250, 250, 250), 0},
        {"a checkable item is never active", 5, true, true, true, true, normal, VbRgb(255, 255, 255), 0},
        {"not usable, even active", 5, true, false, false, true, VbRgb(116, 116, 116), VbRgb(138, 138, 138), 0},
        {"no picture: a larger caption", 5, false, true, false, false, normal, VbRgb(255, 255, 255), 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ItemLookInput in;
        in.normalBack = normal;
        in.style = c.style;
        in.active = c.active;
        in.usable = c.usable;
        in.checkable = c.checkable;
        in.hasPicture = c.hasPicture;
        // Being active darkens the back from 122 to 102 only in style 5, and only for an item that
        // is usable and not checkable. An item that is not usable takes its own greys whatever its
        // other flags.
        const ItemLook look = LookOfItem(in);
        EXPECT_EQ(look.back, c.back);
        EXPECT_EQ(look.captionColor, c.caption);
        EXPECT_EQ(look.captionSizeDelta, c.sizeDelta);
        // The badge text and the icon tint depend only on whether the item is usable.
        EXPECT_EQ(look.badgeText, c.usable ? VbRgb(255, 255, 255) : VbRgb(120, 120, 120));
        EXPECT_EQ(look.iconTint, c.usable ? VbRgb(255, 255, 255) : VbRgb(105, 105, 105));
    }
    ItemLookInput warned;
    warned.attention = true;
    warned.attentionColor = VbRgb(1, 2, 3);
    // The badge back takes the attention colour when attention is set, and 0, 120, 215 otherwise.
    EXPECT_EQ(LookOfItem(warned).badgeBack, VbRgb(1, 2, 3));
    EXPECT_EQ(LookOfItem(ItemLookInput{}).badgeBack, VbRgb(0, 120, 215));
}

TEST(BarLayout, CheckBoxAndAttentionDotOnAnItemSurface) {
    const VbColor back = VbRgb(122, 122, 122);
    const CheckBoxShape checked = CheckBoxOf(840, true, back);
    // The check box is a 230 square with its left edge at 840 - 244 = 596. The area cleared around
    // it reaches 4 twips beyond the frame on every side.
    EXPECT_EQ(checked.frame, QRectF(596, 14, 230, 230));
    EXPECT_EQ(checked.clear, QRectF(QPointF(592, 10), QPointF(830, 248)));
    // A checked box draws six coloured lines, while an unchecked one draws two.
    ASSERT_EQ(checked.mark.size(), 6u);
    EXPECT_EQ(checked.mark[0].line, QLineF(596 + 45, 14 + 127, 596 + 85, 14 + 167));
    EXPECT_EQ(checked.mark[0].color, VbRgb(67, 67, 67));
    EXPECT_EQ(checked.mark[2].color, VbRgb(255, 255, 255));
    const CheckBoxShape unchecked = CheckBoxOf(840, false, back);
    ASSERT_EQ(unchecked.mark.size(), 2u);
    EXPECT_EQ(unchecked.mark[0].color, VbRgb(156, 156, 156));
    EXPECT_EQ(CheckBoxOf(100, true, back).frame.x(), 0);  // never left of the surface

    const AttentionDotShape dot = AttentionDotOf(840, back);
    // The dot's centre is 98 in from the right edge, 840 - 98 = 742, and 98 down. Its shadow sits
    // 10 lower and 10 to the right.
    EXPECT_EQ(dot.center, QPointF(742, 98));
    EXPECT_EQ(dot.shadowCenter, QPointF(752, 108));
    EXPECT_EQ(dot.shadowColor, VbRgb(77, 77, 77));
    // On a surface only 100 wide, the dot's centre is held at x 70.
    EXPECT_EQ(AttentionDotOf(100, back).center.x(), 70);
}

TEST(BarLayout, TwipsAndPixelsAtFifteenTwipsAPixel) {
    // Pixels to twips is a plain product: 42 * 15 = 630.
    EXPECT_FLOAT_EQ(IconPxToTwips(42, 15), 630);
    // Twips to pixels divides and rounds: 480 / 15 = 32.
    EXPECT_EQ(IconoTwipsAPx(480, 15), 32);
    EXPECT_EQ(IconoTwipsAPx(637.5, 15), 42);  // 42.5: halves to even
    EXPECT_EQ(IconoTwipsAPx(652.5, 15), 44);  // 43.5
    // A scale of zero twips a pixel gives 0 pixels.
    EXPECT_EQ(IconoTwipsAPx(480, 0), 0);
    EXPECT_FLOAT_EQ(IconPxToTwips(32, 12), 384);  // 120 dpi
}

}  // namespace
}  // namespace qz
