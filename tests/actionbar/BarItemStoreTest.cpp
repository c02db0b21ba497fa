/*
 * Tests the item store behind the action bar: the two default item sets, tag lookup, growth of the
 * slot array, clearing, and the printer and share check states that the store keeps for the whole
 * bar rather than on their items. Each test builds its own store, so no state carries from one
 * test to the next.
 */
#include "controls/actionbar/BarItemStore.h"

#include "base/VbError.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Collects the captions of the items from first to last inclusive, so a range can be compared in
// one expectation.
QStringList Captions(const BarItemStore& store, int first, int last) {
    QStringList captions;
    for (int i = first; i <= last; ++i) captions << store.at(i).ItemCaption;
    return captions;
}

TEST(BarItemStore, DefaultItemsNineteenWithSevenVisible) {
    BarItemStore store;
    store.LoadDefaultItems();
    ASSERT_EQ(store.ItemCount(), 19);
    // Capacity counts as the highest usable slot index: 19 items in slots 0 to 18 give 18.
    EXPECT_EQ(store.ItemCapacity(), 18);
    QStringList visible;
    for (int i = 0; i < 19; ++i) {
        EXPECT_TRUE(store.at(i).IsEnabled) << i;
        if (store.at(i).IsVisible) visible << store.at(i).ItemTag;
    }
    EXPECT_EQ(visible, (QStringList{"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"}));
    EXPECT_EQ(store.at(11).ItemTag, QStringLiteral("CAJERO"));
    EXPECT_EQ(store.at(11).ItemCaption, QStringLiteral("Caja"));
    EXPECT_EQ(store.at(14).ItemCaption, QStringLiteral("Procesar con I.A."));
    EXPECT_EQ(store.at(5).ItemToolTip, QStringLiteral("Cancelar edicion en curso"));
}

TEST(BarItemStore, ReportSetThenDefaultsGiveEachItemItsOwnCaption) {
    BarItemStore store;
    store.LoadDefaultItemsReportes();
    ASSERT_EQ(store.ItemCount(), 5);
    EXPECT_EQ(Captions(store, 0, 4), (QStringList{"Pantalla", "Impresora", "Consultar", "Compartir", "Cerrar"}));
    EXPECT_TRUE(store.at(4).IsVisible);
    // Slot 5 lies past the five report items but inside the capacity, and reads as an item with an
    // empty tag.
    EXPECT_TRUE(store.at(5).ItemTag.isEmpty());
    // Loading the full defaults afterwards overwrites every caption, so none of the report
    // captions remain.
    store.LoadDefaultItems();
    EXPECT_EQ(Captions(store, 0, 4), (QStringList{"Nuevo", "Borrar", "Reporte", "Consultar", "Planilla"}));
}

TEST(BarItemStore, TagsAreFoundTrimmedInAnyCase) {
    BarItemStore store;
    store.LoadDefaultItems();
    // GRABAR sits in slot 6. A blank tag is not found, and neither is CAJA, which is only the
    // caption of CAJERO.
    EXPECT_EQ(store.FindItemByTag(QStringLiteral("  grabar ")), 6);
    EXPECT_EQ(store.FindItemByTag(QStringLiteral("   ")), -1);
    EXPECT_EQ(store.FindItemByTag(QStringLiteral("CAJA")), -1);
    bool isNew = true;
    // An existing tag returns its slot and sets isNew to false.
    EXPECT_EQ(store.SlotForTag(QStringLiteral("Cerrar"), isNew), 7);
    EXPECT_FALSE(isNew);
}

TEST(BarItemStore, GrowsByDoublingPlusOneUpToTheSixteenBitLimit) {
    BarItemStore store;
    store.LoadDefaultItems();
    bool isNew = false;
    // A new tag takes the next free slot, 19, and the capacity grows from 18 to 18 * 2 + 1 = 37.
    EXPECT_EQ(store.SlotForTag(QStringLiteral("EXTRA"), isNew), 19);  // the 20th item
    EXPECT_TRUE(isNew);
    EXPECT_EQ(store.ItemCapacity(), 37);
    EXPECT_TRUE(store.at(37).ItemTag.isEmpty());

    BarItemStore big;
    big.EnsureItemCapacity(BarItemStore::kHighestSlot);
    // Asking for kHighestSlot gives a capacity of 19455. One slot more raises kErrOverflow and
    // leaves the capacity as it was.
    EXPECT_EQ(big.ItemCapacity(), 19455);
    try {
        big.EnsureItemCapacity(BarItemStore::kHighestSlot + 1);
        FAIL() << "no overflow";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, kErrOverflow);
    }
    EXPECT_EQ(big.ItemCapacity(), 19455);
}

TEST(BarItemStore, ClearingResetsEveryItemButKeepsTheBarsCheckMarks) {
    BarItemStore store;
    store.LoadDefaultItems();
    store.ActiveIndex = 2;
    store.HoverIndex = 3;
    store.checks.ImpresoraChecked = true;
    store.at(0).IsChecked = true;
    // Clearing empties the store, sets the active and hover indexes to -1 and resets each item's
    // flags, but the bar-level checks survive.
    store.ClearItems();
    EXPECT_EQ(store.ItemCount(), 0);
    EXPECT_EQ(store.ActiveIndex, -1);
    EXPECT_EQ(store.HoverIndex, -1);
    EXPECT_TRUE(store.checks.ImpresoraChecked);
    EXPECT_FALSE(store.at(0).IsChecked);
    EXPECT_FALSE(store.at(0).IsVisible);
}

TEST(BarItemStore, PrinterAndShareCheckStatesLiveInTheBar) {
    BarItemStore store;
    store.LoadDefaultItems();
    const int impresora = store.FindItemByTag(QStringLiteral("IMPRESORA"));
    const int compartir = store.FindItemByTag(QStringLiteral("COMPARTIR"));
    // On a new bar IMPRESORA is checkable and COMPARTIR is not, and checking an item that is not
    // checkable changes nothing.
    EXPECT_TRUE(store.IsItemCheckableAt(impresora));  // a new bar's printer is checkable
    EXPECT_FALSE(store.IsItemCheckableAt(compartir));
    store.SetItemCheckedAt(compartir, true);  // not checkable: nothing
    EXPECT_FALSE(store.checks.CompartirChecked);
    // The printer's checked state lives in store.checks rather than on the item, and turning its
    // checkable flag off also unchecks it.
    store.SetItemCheckedAt(impresora, true);
    EXPECT_TRUE(store.checks.ImpresoraChecked);
    EXPECT_FALSE(store.at(impresora).IsChecked);
    store.SetItemCheckableAt(impresora, false);
    EXPECT_FALSE(store.checks.ImpresoraCheckable);
    EXPECT_FALSE(store.checks.ImpresoraChecked);
    // Any other item keeps its own.
    store.SetItemCheckableAt(0, true);
    store.SetItemCheckedAt(0, true);
    EXPECT_TRUE(store.at(0).IsChecked);
    EXPECT_FALSE(store.IsItemCheckedAt(19));
}

TEST(BarItemStore, UsableMeansFoundVisibleAndEnabled) {
    BarItemStore store;
    store.LoadDefaultItems();
    // Usable means found, visible and enabled: PLANILLA exists but is hidden, and disabling GRABAR
    // makes it unusable.
    EXPECT_TRUE(store.IsItemUsable(QStringLiteral("grabar")));
    EXPECT_FALSE(store.IsItemUsable(QStringLiteral("PLANILLA")));
    store.at(6).IsEnabled = false;
    EXPECT_FALSE(store.IsItemUsable(QStringLiteral("GRABAR")));
    EXPECT_FALSE(store.IsItemUsable(QStringLiteral("NADA")));
    // IsDefaultVisibleTag trims the tag and ignores its case.
    EXPECT_TRUE(IsDefaultVisibleTag(QStringLiteral(" cerrar ")));
    EXPECT_FALSE(IsDefaultVisibleTag(QStringLiteral("PLANILLA")));
}

}  // namespace
}  // namespace qz
