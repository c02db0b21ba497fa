#pragma once

#include <QColor>

#include <cstdint>

namespace qz {

// A colour as the suite stores it: red + 256 x green + 65536 x blue.
using VbColor = int32_t;

constexpr VbColor VbRgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
QColor ToQColor(VbColor color);

// The three colours a colour style gives the bar.
struct BarPalette {
    VbColor normalBack;  // the bar and its tiles; every other shade derives from it
    VbColor activeBack;
    VbColor activeBar;
};

// The palette of style 1 to 5; any other number gives style 2's.
BarPalette PaletteOfStyle(int16_t style);
// The dark look's palette.
BarPalette DarkLookPalette();

// A style within 1 to 5 stays, any other becomes 2.
int16_t NormalizeBarStyle(int n);
// 0 below 0, 255 from 256 on.
int ClampColorByte(int v);
// Adds `delta` to each of red, green and blue, each kept within 0 to 255.
VbColor ShiftColor(VbColor color, int delta);
// The colour around the band of items.
VbColor BandFillColor(VbColor normalBack);

}  // namespace qz
