#pragma once

#include "controls/actionbar/BarColors.h"

#include <QString>

#include <cstdint>

namespace qz {

// One item of the action bar, identified by its tag. A slot in the reset
// state holds the values below.
struct BarItem {
    QString ItemTag;      // stored trimmed; compared upper-cased
    QString ItemCaption;  // shown under the icon
    QString ItemToolTip;
    QString IconPath;      // the normal icon file, or empty
    QString IconPathOver;  // the hovered or active icon file, or empty
    QString IconPathDis;   // the disabled icon file, or empty
    QString LastIconPath;  // the icon file last drawn
    VbColor LastTint = -1;
    bool IsVisible = false;
    bool IsEnabled = true;
    int32_t BadgeCount = 0;  // never negative
    bool Attention = false;
    VbColor AttentionColor = VbRgb(220, 64, 64);
    bool IsCheckable = false;
    bool IsChecked = false;
    bool HasIcon = false;  // an icon file was found for the item
};

}  // namespace qz
