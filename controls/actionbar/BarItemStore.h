#pragma once

#include "controls/actionbar/BarItem.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qz {

// The check behaviour and state of the printer and share items, which belong
// to the bar and outlive its items.
struct BarCheckFlags {
    bool ImpresoraCheckable = true;
    bool ImpresoraChecked = false;
    bool CompartirCheckable = false;
    bool CompartirChecked = false;
};

// The bar's items, one slot each, in display order, with the marks of the
// active and hovered entries. Slots from ItemCount() on are always in the reset
// state. Slot numbers are 16-bit, so the store holds at most 19,456 entries.
class BarItemStore {
public:
    static constexpr int kHighestSlot = 19455;

    int ItemCount() const { return count_; }
    // The highest allocated slot; 0 before the first allocation.
    int ItemCapacity() const { return capacity_; }
    BarItem& at(int slot) { return items_[static_cast<std::size_t>(slot)]; }
    const BarItem& at(int slot) const { return items_[static_cast<std::size_t>(slot)]; }
    bool InUse(int slot) const { return slot >= 0 && slot < count_; }

    int ActiveIndex = -1;
    int HoverIndex = -1;
    BarCheckFlags checks;

    // Makes slot n exist: the first allocation holds at least 19 entries, then
    // the store grows to twice plus one. A slot beyond 19,455 raises overflow
    // (error 6) and changes nothing.
    void EnsureItemCapacity(int n);
    void ResetItemSlot(int slot);
    // The first slot in use whose tag equals `tag` trimmed, ignoring case; -1
    // for a blank tag or none.
    int FindItemByTag(const QString& tag) const;
    // Every slot reset, no item, no active or hovered slot.
    void ClearItems();
    // The slot of `tag`, appending a new item in the reset state when no item
    // has it. `isNew` tells which.
    int SlotForTag(const QString& tag, bool& isNew);

    // The 19 default items, seven of them visible.
    void LoadDefaultItems();
    // The report set: PANTALLA, IMPRESORA, CONSULTAR, COMPARTIR, CERRAR.
    void LoadDefaultItemsReportes();
    void EnsureDefaultItems();

    // Found, visible and enabled.
    bool IsItemUsable(const QString& tag) const;

    // Check state, routed: IMPRESORA and COMPARTIR use the bar's flags, every
    // other item its own. Outside the entries in use: false, or nothing.
    bool IsItemCheckableAt(int slot) const;
    bool IsItemCheckedAt(int slot) const;
    void SetItemCheckableAt(int slot, bool checkable);  // false also clears the mark
    void SetItemCheckedAt(int slot, bool checked);      // only for a checkable item

private:
    void AddDefaultItem(const QString& tag, const QString& caption, const QString& toolTip);

    std::vector<BarItem> items_;
    int count_ = 0;
    int capacity_ = 0;
};

// The tags whose default item is visible.
bool IsDefaultVisibleTag(const QString& tag);

}  // namespace qz
