/*
 * Keeps the action bar's items in a vector of slots numbered 0 to capacity_, with count_ entries
 * in use at the front and every later slot in the reset state. Items are appended by SlotForTag
 * and the default loaders, and found by a case-blind tag match. ClearItems and the loaders reset
 * slots instead of shrinking the vector. Check state is routed so that the printer and share items
 * keep theirs in the bar-wide flags, while every other item keeps it in its own slot.
 */
#include "controls/actionbar/BarItemStore.h"

#include "base/Text.h"
#include "base/VbError.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace qz {

namespace {

// The first allocation covers slots 0 to 18, exactly the 19 entries of kDefaultItems, so loading
// the defaults never grows the vector again.
constexpr int kFirstHighestSlot = 18;

struct DefaultItem {
    const char* tag;
    const char* caption;
    const char* toolTip;
};

// The order here is the display order, because AddDefaultItem appends each entry to the next free
// slot.
const DefaultItem kDefaultItems[] = {
    {"NUEVO", "Nuevo", "Crear nuevo"},
    {"BORRAR", "Borrar", "Borrar actual"},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"PLANILLA", "Planilla", "Abrir planilla"},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso"},
    {"GRABAR", "Grabar", "Grabar cambios"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
    {"CLIENTE", "Cliente", "Seleccionar cliente"},
    {"PEDIDO", "Pedido", "Facturar desde pedido"},
    {"REMITO", "Remito", "Facturar desde remito"},
    {"CAJERO", "Caja", "Opciones de caja"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio"},
    {"IMPORTAR", "Importar", "Importar datos"},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial"},
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"AJUSTES", "Ajustes", "Ajustes"},
};

const DefaultItem kReportItems[] = {
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
};

// Trimmed and upper-cased, the form that every tag lookup and comparison uses; a blank tag becomes
// empty.
QString UpperTag(const QString& tag) { return VbTrim(tag).toUpper(); }

}  // namespace

bool IsDefaultVisibleTag(const QString& tag) {
    static const QStringList kVisible{QStringLiteral("NUEVO"),    QStringLiteral("BORRAR"),
                                      QStringLiteral("REPORTE"),  QStringLiteral("CONSULTAR"),
                                      QStringLiteral("CANCELAR"), QStringLiteral("GRABAR"),
                                      QStringLiteral("CERRAR")};
    return kVisible.contains(UpperTag(tag));
}

// Growth trace: n=0 on an empty store gives 18; a later n=19 steps 18 to 37, then 75, 151 and on
// through 9727 to 19455, which equals kHighestSlot. One more doubling would reach 38911 and throw.
// The check comes before assign or resize, so a throw leaves items_ and capacity_ as they were.
void BarItemStore::EnsureItemCapacity(int n) {
    if (n < 0) return;
    if (capacity_ <= 0) {
        const int highest = std::max(n, kFirstHighestSlot);
        if (highest > kHighestSlot) throw VbError(kErrOverflow);
        items_.assign(static_cast<std::size_t>(highest) + 1, BarItem{});
        capacity_ = highest;
        return;
    }
    if (n <= capacity_) return;
    int highest = capacity_;
    while (highest < n) {
        highest = highest * 2 + 1;
        if (highest > kHighestSlot) throw VbError(kErrOverflow);
    }
    // New slots get a default BarItem, which keeps every slot from count_ on in the reset state.
    items_.resize(static_cast<std::size_t>(highest) + 1, BarItem{});
    capacity_ = highest;
}

void BarItemStore::ResetItemSlot(int slot) {
    // A slot outside the vector is ignored without an error.
    if (slot >= 0 && slot < static_cast<int>(items_.size())) at(slot) = BarItem{};
}

int BarItemStore::FindItemByTag(const QString& tag) const {
    const QString key = UpperTag(tag);
    if (key.isEmpty()) return -1;
    // Only slots in use are searched and the first match wins, so a later item with the same tag
    // is never found.
    for (int i = 0; i < count_; ++i)
        if (at(i).ItemTag.toUpper() == key) return i;
    return -1;
}

void BarItemStore::ClearItems() {
    // Resets every allocated slot, not only those in use, bounded by both capacity_ and the vector
    // size.
    for (int i = 0; i <= capacity_ && i < static_cast<int>(items_.size()); ++i) ResetItemSlot(i);
    count_ = 0;
    ActiveIndex = -1;
    HoverIndex = -1;
}

int BarItemStore::SlotForTag(const QString& tag, bool& isNew) {
    const int found = FindItemByTag(tag);
    isNew = found < 0;
    if (!isNew) return found;
    // count_ is the next free slot; because slots past count_ are already reset, the returned slot
    // holds a fresh item without any reset here.
    EnsureItemCapacity(count_);
    return count_++;
}

void BarItemStore::AddDefaultItem(const QString& tag, const QString& caption, const QString& toolTip) {
    EnsureItemCapacity(count_);
    // Appends after whatever is in use; LoadDefaultItems clears first, so the defaults land in
    // slots 0 to 18.
    BarItem& item = at(count_++);
    item.ItemTag = tag;
    // Each default item takes its own caption, whatever set the slot showed before.
    item.ItemCaption = caption;
    item.ItemToolTip = toolTip;
    item.IsVisible = IsDefaultVisibleTag(tag);
    item.IsEnabled = true;
    item.BadgeCount = 0;
}

void BarItemStore::LoadDefaultItems() {
    ClearItems();
    for (const DefaultItem& d : kDefaultItems)
        AddDefaultItem(QString::fromLatin1(d.tag), QString::fromLatin1(d.caption), QString::fromLatin1(d.toolTip));
    ActiveIndex = -1;
}

void BarItemStore::LoadDefaultItemsReportes() {
    // Makes slots 0 to 18 exist so the five report entries fit, then resets every allocated slot
    // so that nothing from an earlier set survives past slot 4.
    EnsureItemCapacity(kFirstHighestSlot);
    for (int i = 0; i <= capacity_; ++i) ResetItemSlot(i);
    int slot = 0;
    for (const DefaultItem& d : kReportItems) {
        BarItem& item = at(slot++);
        item.ItemTag = QString::fromLatin1(d.tag);
        item.ItemCaption = QString::fromLatin1(d.caption);
        item.ItemToolTip = QString::fromLatin1(d.toolTip);
        item.IsVisible = true;
        item.IsEnabled = true;
        item.BadgeCount = 0;
    }
    count_ = slot;
    ActiveIndex = -1;
    HoverIndex = -1;
}

void BarItemStore::EnsureDefaultItems() {
    // Only an empty store gets the defaults; a store holding any item, even the report set, is
    // left as it is.
    if (count_ <= 0) LoadDefaultItems();
}

bool BarItemStore::IsItemUsable(const QString& tag) const {
    const int i = FindItemByTag(tag);
    return i >= 0 && at(i).IsVisible && at(i).IsEnabled;
}

namespace {

// Where the check behaviour and mark of an item live.
template <class Store, class Flag = std::conditional_t<std::is_const_v<Store>, const bool, bool>>
std::pair<Flag*, Flag*> RoutedCheck(Store& items, int slot, auto& checks) {
    // For a const store (the getters) Flag is const bool and the pointers are read-only; the
    // setters get writable pointers to the same places.
    auto& item = items.at(slot);
    const QString tag = item.ItemTag.toUpper();
    // The tag is upper-cased but not trimmed, so only an exact match of the stored tag is routed
    // to the bar's flags.
    if (tag == QLatin1String("IMPRESORA")) return {&checks.ImpresoraCheckable, &checks.ImpresoraChecked};
    if (tag == QLatin1String("COMPARTIR")) return {&checks.CompartirCheckable, &checks.CompartirChecked};
    return {&item.IsCheckable, &item.IsChecked};
}

}  // namespace

bool BarItemStore::IsItemCheckableAt(int slot) const {
    // ImpresoraCheckable starts true in BarCheckFlags, so a printer item reads as checkable
    // without any setter call.
    return InUse(slot) && *RoutedCheck(*this, slot, checks).first;
}

bool BarItemStore::IsItemCheckedAt(int slot) const {
    return InUse(slot) && *RoutedCheck(*this, slot, checks).second;
}

void BarItemStore::SetItemCheckableAt(int slot, bool checkable) {
    if (!InUse(slot)) return;
    const auto [flag, mark] = RoutedCheck(*this, slot, checks);
    *flag = checkable;
    // Turning checkability off also clears the mark, so an item never reads as checked while it is
    // not checkable.
    if (!checkable) *mark = false;
}

void BarItemStore::SetItemCheckedAt(int slot, bool checked) {
    // The checkable test already includes the in-use test, so no mark is ever set on a free slot
    // or on an item that is not checkable.
    if (!IsItemCheckableAt(slot)) return;
    *RoutedCheck(*this, slot, checks).second = checked;
}

}  // namespace qz
