/*
 * Implements the action bar's items, colour styles, shortcut keys, click dispatch and icon lookup.
 * Items live in store_ and are addressed by slot. Each public method finds the slot by tag and
 * changes the item. It then lays out the whole bar again (LayoutBarItems) when what is shown
 * changes, or repaints one tile (RefreshBarItem) when only its look does. Icon files are found by
 * tag in the resolved image folder and decoded on demand into icons_.
 */
#include "controls/actionbar/UtilKit.h"

#include "base/Program.h"
#include "base/Text.h"
#include "controls/actionbar/BarIcons.h"
#include "controls/actionbar/ModUtilKitBar.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace qz {

namespace {

constexpr int kFirstHighestSlot = 18;
constexpr double kCaptionPointSize = 8;
const QString kNarrowFont = QStringLiteral("DejaVu Sans Condensed");

struct Shortcut {
    int keyCode;
    const char* tag;
};

// Searched in order by KeyAnalisis; each key code appears once, so the first match is the only
// one.
const Shortcut kShortcuts[] = {
    {27, "CANCELAR"}, {113, "GRABAR"}, {114, "NUEVO"}, {115, "REPORTE"},
    {116, "CONSULTAR"}, {117, "PLANILLA"}, {121, "BORRAR"},
};

}  // namespace

UtilKit::UtilKit(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // A click takes the focus, so an edit in progress elsewhere on the form
    // is finished before the command runs.
    setFocusPolicy(Qt::ClickFocus);
    // Set before Initialize: ApplyCaptionFont changes only families, bold and italic, so the
    // 8-point size survives every later call.
    captionFont_.setPointSizeF(kCaptionPointSize);
    Initialize();
    InitProperties();
}

// Runs again on ActualizarBotones; BarCaptionFontName rereads the INI file each time, so an edited
// font name takes effect here.
void UtilKit::Initialize() {
    store_.EnsureItemCapacity(kFirstHighestSlot);
    ApplyCaptionFont();
    LayoutBarItems();
}

void UtilKit::ApplyCaptionFont() {
    // The suite's fonts are narrow; where the named one is missing, a narrow
    // one keeps the captions from being cut more than they were.
    captionFont_.setFamilies({BarCaptionFontName(), kNarrowFont});
    captionFont_.setBold(false);
    captionFont_.setItalic(false);
}

void UtilKit::ActualizarBotones() { Initialize(); }

// --- Colour styles

void UtilKit::ApplyPalette(const BarPalette& palette) {
    normalBackColor_ = palette.normalBack;
    activeBackColor_ = palette.activeBack;
    activeBarColor_ = palette.activeBar;
}

void UtilKit::ApplyColorStyle(qint16 nStyle) {
    // NormalizeBarStyle turns a style outside 1 to 5 into 2. backColor_ is reset to the style's
    // normal back, which AplicarEstiloVSCode never touches.
    currentStyle_ = NormalizeBarStyle(nStyle);
    ApplyPalette(PaletteOfStyle(currentStyle_));
    backColor_ = normalBackColor_;
    LayoutBarItems();
}

// Sets the layout fields directly, raising no PropertyChanged. A tile is 520 twips high with
// captions and 600 without, and the icon side in twips follows the screen's resolution.
void UtilKit::AplicarEstiloVSCode(bool MostrarTitulos, qint16 /*TamIconoPx: the dark look's icons are always 42*/) {
    estiloVSCode_ = true;
    horizontal_ = false;
    showCaptions_ = MostrarTitulos;
    iconPx_ = 42;
    iconSize_ = IconPxToTwips(iconPx_, TwipsPerPixelX());
    itemHeight_ = MostrarTitulos ? 520 : 600;
    itemGap_ = 0;
    ApplyPalette(DarkLookPalette());
    LayoutBarItems();
}

void UtilKit::ResolveAndApplyStyle() {
    // Empty context names let ResolveBarStyle take the environment's user and database.
    ApplyColorStyle(NormalizeBarStyle(ResolveBarStyle(contextUserName_, contextDbName_)));
}

void UtilKit::setEstilo(qint16 valor) {
    ApplyColorStyle(NormalizeBarStyle(valor));
    Changed("Estilo");
}

void UtilKit::setTheme(qint16) {
    ResolveAndApplyStyle();
    Changed("Theme");
}

// --- Items

void UtilKit::LoadDefaultItems() {
    store_.LoadDefaultItems();
    LayoutBarItems();
}

void UtilKit::LoadDefaultItemsReportes() {
    store_.LoadDefaultItemsReportes();
    LayoutBarItems();
}

void UtilKit::LoadVSCodeSample() {
    ClearItems();
    AddItem(QStringLiteral("FILES"), QStringLiteral("Files"), QStringLiteral("Explorador"));
    AddItem(QStringLiteral("SEARCH"), QStringLiteral("Search"), QStringLiteral("Busqueda"));
    AddItem(QStringLiteral("GIT"), QStringLiteral("Source"), QStringLiteral("Control de codigo"));
    AddItem(QStringLiteral("RUN"), QStringLiteral("Run"), QStringLiteral("Run y debug"));
    AddItem(QStringLiteral("EXT"), QStringLiteral("Ext"), QStringLiteral("Extensiones"));
    AddItem(QStringLiteral("AI"), QStringLiteral("AI"), QStringLiteral("Asistente"));
}

void UtilKit::ClearItems() {
    store_.ClearItems();
    LayoutBarItems();
}

bool UtilKit::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable) {
    const QString tag = VbTrim(BTag);
    if (tag.isEmpty()) return false;
    bool isNew = false;
    // SlotForTag reuses the slot of an item with the same tag or hands out a new one, reporting
    // which through isNew.
    const int slot = store_.SlotForTag(tag, isNew);
    BarItem& item = store_.at(slot);
    item.ItemTag = tag;
    item.ItemCaption = BCaption;
    item.ItemToolTip = VbTrim(BToolTip).isEmpty() ? BCaption : BToolTip;
    item.IsVisible = true;
    // Only a new item is enabled here, so adding a disabled tag again keeps it disabled.
    if (isNew) item.IsEnabled = true;
    LookUpIcons(slot, ResolveImageFolder(imageFolder_));
    LayoutBarItems();
    // Runs after the layout and on every call, so re-adding without bCheckable makes the item
    // plain again; the item is found by the trimmed tag.
    SetItemCheckable(tag, bCheckable);
    return true;
}

bool UtilKit::SetItemIcon(const QString&, const QString&) { return false; }

void UtilKit::SetItemBadge(const QString& BTag, int32_t nCount) {
    const int i = store_.FindItemByTag(BTag);
    if (i < 0) return;
    // Negative counts are stored as 0.
    store_.at(i).BadgeCount = std::max(nCount, 0);
    RefreshBarItem(i);
}

void UtilKit::SetItemAttention(const QString& BTag, bool bAttention, VbColor nColor) {
    const int i = store_.FindItemByTag(BTag);
    if (i < 0) return;
    store_.at(i).Attention = bAttention;
    // -1 keeps the colour set before.
    if (nColor != -1) store_.at(i).AttentionColor = nColor;
    RefreshBarItem(i);
}

void UtilKit::SetItemAviso(const QString& BTag, bool bAviso, VbColor nColor) { SetItemAttention(BTag, bAviso, nColor); }

bool UtilKit::ItemAttention(const QString& BTag) const {
    const int i = store_.FindItemByTag(BTag);
    return i >= 0 && store_.at(i).Attention;
}

bool UtilKit::ItemAviso(const QString& BTag) const { return ItemAttention(BTag); }

void UtilKit::SetItemVisible(const QString& BTag, bool bVisible) {
    const int i = store_.FindItemByTag(BTag);
    if (i < 0 || store_.at(i).IsVisible == bVisible) return;
    store_.at(i).IsVisible = bVisible;
    // Hiding the active item leaves no item active.
    if (!bVisible && store_.ActiveIndex == i) store_.ActiveIndex = -1;
    LayoutBarItems();
}

bool UtilKit::ItemVisible(const QString& BTag) const {
    const int i = store_.FindItemByTag(BTag);
    return i >= 0 && store_.at(i).IsVisible;
}

void UtilKit::SetItemEnabled(const QString& BTag, bool bEnabled) {
    const int i = store_.FindItemByTag(BTag);
    if (i < 0 || store_.at(i).IsEnabled == bEnabled) return;
    store_.at(i).IsEnabled = bEnabled;
    if (!bEnabled) {
        // A disabled item keeps neither the active nor the hover mark.
        if (store_.ActiveIndex == i) store_.ActiveIndex = -1;
        if (store_.HoverIndex == i) store_.HoverIndex = -1;
    }
    RefreshBarItem(i);
}

bool UtilKit::ItemEnabled(const QString& BTag) const {
    const int i = store_.FindItemByTag(BTag);
    return i >= 0 && store_.at(i).IsEnabled;
}

void UtilKit::SetActive(const QString& BTag) {
    const int i = store_.FindItemByTag(BTag);
    // Unknown, hidden or disabled items are ignored, leaving the active item as it was.
    if (i < 0 || !store_.at(i).IsVisible || !store_.at(i).IsEnabled) return;
    store_.ActiveIndex = i;
    LayoutBarItems();
}

void UtilKit::SetItemCheckable(const QString& BTag, bool bCheckable) {
    const int i = store_.FindItemByTag(BTag);
    if (i < 0) return;
    store_.SetItemCheckableAt(i, bCheckable);
    RefreshBarItem(i);
}

bool UtilKit::ItemCheckable(const QString& BTag) const { return store_.IsItemCheckableAt(store_.FindItemByTag(BTag)); }

void UtilKit::SetItemChecked(const QString& BTag, bool bChecked) {
    const int i = store_.FindItemByTag(BTag);
    if (!store_.IsItemCheckableAt(i)) return;
    store_.SetItemCheckedAt(i, bChecked);
    RefreshBarItem(i);
}

bool UtilKit::ItemChecked(const QString& BTag) const { return store_.IsItemCheckedAt(store_.FindItemByTag(BTag)); }

// --- Keys and events

void UtilKit::KeyAnalisis(int KeyCode) {
    const auto shortcut = std::find_if(std::begin(kShortcuts), std::end(kShortcuts),
                                       [KeyCode](const Shortcut& s) { return s.keyCode == KeyCode; });
    if (shortcut == std::end(kShortcuts)) return;
    QString tag = QString::fromLatin1(shortcut->tag);
    // Example: Esc (27) with CANCELAR hidden but CERRAR visible and enabled raises
    // click("CERRAR"); any other key whose item is not usable raises nothing.
    if (!store_.IsItemUsable(tag)) {
        // Esc closes the form when there is nothing to cancel.
        if (KeyCode != 27 || !store_.IsItemUsable(QStringLiteral("CERRAR"))) return;
        tag = QStringLiteral("CERRAR");
    }
    RaiseClick(tag);
}

void UtilKit::HandleItemClick(int slot) {
    // Unlike KeyAnalisis, a click does nothing while the bar itself is disabled.
    if (!isEnabled() || !store_.InUse(slot)) return;
    const BarItem& item = store_.at(slot);
    if (!item.IsVisible || !item.IsEnabled) return;
    // The tag is taken before any handler runs, so click reports the item that was pressed even if
    // a handler changes the items.
    const QString tag = item.ItemTag.toUpper();
    // A CheckClick handler may destroy the bar; self is then null and nothing more of it is
    // touched.
    const QPointer<UtilKit> self(this);
    if (store_.IsItemCheckableAt(slot)) {
        // The check flips before CheckClick is raised, so the handler sees the new state, and
        // CheckClick always comes before click.
        const bool checked = !store_.IsItemCheckedAt(slot);
        store_.SetItemCheckedAt(slot, checked);
        RaiseCheckClick(tag, checked);
        if (!self) return;
    }
    const int previous = store_.ActiveIndex;
    // The handler may have cleared or reshaped the items, so the slot is checked again before it
    // becomes active.
    if (store_.InUse(slot)) store_.ActiveIndex = slot;
    if (previous != slot) RefreshBarItem(previous);
    RefreshBarItem(slot);
    RaiseClick(tag);
}

// A failure in the host's handler stays there: the bar goes on. Ending the
// program is not a failure.
void UtilKit::RaiseClick(const QString& tag) {
    try {
        emit click(tag);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
    }
}

void UtilKit::RaiseCheckClick(const QString& tag, bool checked) {
    try {
        emit CheckClick(tag, checked);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
    }
}

void UtilKit::Changed(const char* nombre) { emit PropertyChanged(QString::fromLatin1(nombre)); }

// --- Icons

void UtilKit::LoadIconsFromFolder(const QString& zFolder) {
    // NormalizeBarFolder adds the trailing slash, and then every item's icons are looked up again.
    imageFolder_ = NormalizeBarFolder(zFolder);
    RefreshIcons();
}

void UtilKit::RefreshIcons() {
    // The whole cache is dropped so files changed on disk are decoded again.
    icons_.clear();
    const QString folder = ResolveImageFolder(imageFolder_);
    for (int i = 0; i < store_.ItemCount(); ++i) LookUpIcons(i, folder);
    LayoutBarItems();
}

void UtilKit::LookUpIcons(int slot, const QString& folder) {
    BarItem& item = store_.at(slot);
    const QString tag = item.ItemTag.toUpper();
    // Three files per tag: the plain one and its "over" and "dis" states. The code treats an empty
    // path as no file.
    item.IconPath = FindIconFile(folder, tag);
    item.IconPathOver = FindIconStateFile(folder, tag, QStringLiteral("over"));
    item.IconPathDis = FindIconStateFile(folder, tag, QStringLiteral("dis"));
    LoadItemIcon(slot);
}

void UtilKit::LoadItemIcon(int slot) {
    if (!store_.InUse(slot)) return;
    BarItem& item = store_.at(slot);
    // Resets LastIconPath and LastTint and drops the item's three cached images, so IconImage
    // decodes the files again on next use.
    item.LastIconPath.clear();
    item.LastTint = -1;
    for (const QString& path : {item.IconPath, item.IconPathOver, item.IconPathDis}) icons_.remove(path);
    const QString path = VbTrim(item.IconPath);
    // A missing file means no icon, and a PNG counts on existence alone. Any other file is decoded
    // now and counts only if decoding succeeds.
    if (path.isEmpty() || !QFileInfo::exists(path))
        item.HasIcon = false;
    else if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        item.HasIcon = true;  // even when it cannot be decoded: the item then shows no picture
    else
        item.HasIcon = !IconImage(path).isNull();
}

// Example: a hovered, disabled item with all three files shows its "dis" file. With no "dis" file
// it shows the plain one, since "over" needs the item usable.
QString UtilKit::GetItemIconPath(int slot) const {
    if (!store_.InUse(slot)) return {};
    const BarItem& item = store_.at(slot);
    const bool usable = IsUsableAt(slot);
    if (!item.IconPathDis.isEmpty() && !usable) return item.IconPathDis;
    const bool lit = slot == store_.HoverIndex || slot == store_.ActiveIndex;
    if (!item.IconPathOver.isEmpty() && usable && lit) return item.IconPathOver;
    return item.IconPath;
}

// A file that fails to decode is cached as a null image too, so it is not read again until the
// cache is cleared.
QImage UtilKit::IconImage(const QString& path) {
    auto it = icons_.find(path);
    if (it == icons_.end()) it = icons_.insert(path, QImage(path));
    return *it;
}

}  // namespace qz
