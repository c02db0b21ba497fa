/*
 * Holds the bar's fixed palettes and the arithmetic on the suite's packed colours, one byte per
 * channel with red lowest, unpacked by dividing by 256 or 65536 and masking with 255.
 */
#include "controls/actionbar/BarColors.h"

#include <array>

namespace qz {

namespace {

constexpr std::array<BarPalette, 5> kPalettes{{
    {VbRgb(96, 138, 204), VbRgb(20, 78, 170), VbRgb(170, 205, 245)},
    {VbRgb(42, 42, 42), VbRgb(59, 59, 59), VbRgb(204, 204, 204)},
    {VbRgb(160, 155, 135), VbRgb(130, 125, 105), VbRgb(70, 70, 70)},
    {VbRgb(135, 133, 150), VbRgb(105, 103, 125), VbRgb(35, 75, 150)},
    {VbRgb(122, 122, 122), VbRgb(88, 88, 88), VbRgb(212, 212, 212)},
}};

constexpr BarPalette kDarkLook{VbRgb(52, 52, 52), VbRgb(74, 74, 74), VbRgb(255, 255, 255)};

}  // namespace

QColor ToQColor(VbColor color) { return QColor(color & 255, (color / 256) & 255, (color / 65536) & 255); }

BarPalette PaletteOfStyle(int16_t style) {
    // Normalising first keeps the index within 0 to 4: style 7 becomes 2 and reads kPalettes[1].
    return kPalettes[static_cast<std::size_t>(NormalizeBarStyle(style) - 1)];
}

BarPalette DarkLookPalette() { return kDarkLook; }

int16_t NormalizeBarStyle(int n) { return static_cast<int16_t>(n >= 1 && n <= 5 ? n : 2); }

int ClampColorByte(int v) {
    if (v < 0) return 0;
    if (v >= 256) return 255;
    return v;
}

VbColor ShiftColor(VbColor color, int delta) {
    const int red = color & 255;
    const int green = (color / 256) & 255;
    const int blue = (color / 65536) & 255;
    // Each channel clamps on its own: VbRgb(240, 10, 100) shifted by 28 gives VbRgb(255, 38, 128).
    return VbRgb(ClampColorByte(red + delta), ClampColorByte(green + delta), ClampColorByte(blue + delta));
}

VbColor BandFillColor(VbColor normalBack) { return ShiftColor(normalBack, 28); }

}  // namespace qz
