// The action bar's settings, the named item properties, and how the settings
// are saved with the host form and read back.
#include "controls/actionbar/UtilKit.h"

#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "controls/actionbar/ModUtilKitBar.h"
#include "controls/actionbar/PropertyBag.h"

#include <algorithm>
#include <functional>

namespace qz {

namespace {

// Pixel icon size used whenever a setting or reading gives zero or less.
constexpr int16_t kDefaultIconPx = 42;
// Lower bound of ItemHeight in its setter: 300 becomes 480.
constexpr float kMinItemHeight = 480;
// Lower bound of the item gap; negative gaps down to this value are allowed.
constexpr float kMinItemGap = -300;
// Sentinel default that tells ReadGap a key was absent from the bag.
constexpr float kGapAbsent = 32767;
// Error number raised for a property name that matches no entry below.
constexpr int32_t kErrNoSuchProperty = 438;

// The named item properties: the name's prefix, the item's tag and the
// prefix its state is saved under (none for "Consulta", which shares
// CONSULTAR with "consultar").
struct ItemProperty {
    const char* prefix;
    const char* tag;
    const char* saved;
};

// Each entry yields two properties, prefix plus "Enabled" and prefix plus "Visible". The lookup
// tries entries in this order.
const ItemProperty kItemProperties[] = {
    {"Nuevo", "NUEVO", "Nuevo"},
    {"Borrar", "BORRAR", "Borrar"},
    {"Reporte", "REPORTE", "Reporte"},
    {"Consulta", "CONSULTAR", nullptr},
    {"consultar", "CONSULTAR", "Consultar"},
    {"Planilla", "PLANILLA", "Planilla"},
    {"Cancelar", "CANCELAR", "Cancelar"},
    {"Grabar", "GRABAR", "Grabar"},
    {"Cerrar", "CERRAR", "Cerrar"},
    {"Cliente", "CLIENTE", "Cliente"},
    {"Pedido", "PEDIDO", "Pedido"},
    {"Remito", "REMITO", "Remito"},
    {"Cajero", "CAJERO", "Cajero"},
    {"Caja", "CAJA", "Caja"},
    {"UnidadNegocio", "UNIDADNEGOCIO", "UnidadNegocio"},
    {"Importar", "IMPORTAR", "Importar"},
    {"ProcesarIA", "PROCESARIA", "ProcesarIA"},
    {"Pantalla", "PANTALLA", "Pantalla"},
    {"Impresora", "IMPRESORA", "Impresora"},
    {"Compartir", "COMPARTIR", "Compartir"},
    {"Ajustes", "AJUSTES", "Ajustes"},
    {"Cambiar", "CAMBIAR", "Cambiar"},
    {"Change", "CHANGE", "Change"},
    {"Caus", "CAUS", "Caus"},
};

// Result of a name lookup: the property's name as spelt in the table, the item tag it targets, and
// whether it sets enabled or visible.
struct NamedItemProperty {
    QString name;  // as the property is spelt
    QString tag;
    bool enabled;  // else visible
};

// Tries each prefix with "Enabled", then with "Visible", and the first match wins; "GrabarVisible"
// gives tag GRABAR with enabled false. When nothing matches it throws, before the caller touches
// any item.
NamedItemProperty FindItemProperty(const QString& nombre) {
    for (const ItemProperty& p : kItemProperties) {
        const QString prefix = QString::fromLatin1(p.prefix);
        for (const bool enabled : {true, false}) {
            const QString name = prefix + (enabled ? QStringLiteral("Enabled") : QStringLiteral("Visible"));
            if (EqualsText(name, nombre)) return {name, QString::fromLatin1(p.tag), enabled};
        }
    }
    throw VbError(kErrNoSuchProperty, QStringLiteral("El objeto no acepta esta propiedad o método"));
}

// Ends a suspension of the layout however the reading ends.
class BarUpdate {
public:
    // begin runs in the constructor and end in the destructor, so EndBarUpdate runs even when a
    // read throws. With copying deleted, end runs exactly once.
    BarUpdate(std::function<void()> begin, std::function<void()> end) : end_(std::move(end)) { begin(); }
    ~BarUpdate() { end_(); }
    BarUpdate(const BarUpdate&) = delete;
    BarUpdate& operator=(const BarUpdate&) = delete;

private:
    std::function<void()> end_;
};

// "ButtonGap", then "SeparacionBotones", win over "ItemGap"; an "ItemGap" of
// exactly 30 is the absent one's default and means no gap.
float ReadGap(const PropertyBag& bag) {
    // Worked cases: ButtonGap 60 gives 60; no ButtonGap but SeparacionBotones 45 gives 45; neither
    // with ItemGap 30 gives 0; ItemGap -500 is clamped to -300.
    const float itemGap = bag.ReadSingle(QStringLiteral("ItemGap"), 30);
    float gap = bag.ReadSingle(QStringLiteral("ButtonGap"), kGapAbsent);
    if (gap == kGapAbsent) gap = bag.ReadSingle(QStringLiteral("SeparacionBotones"), kGapAbsent);
    if (gap == kGapAbsent) gap = itemGap == 30 ? 0 : itemGap;
    return std::max(gap, kMinItemGap);
}

}  // namespace

// --- Named item properties

void UtilKit::EnsureDefaultItems() {
    // Loads the default items only when the store is empty, so the tags that the property code
    // addresses exist.
    if (store_.ItemCount() <= 0) LoadDefaultItems();
}

QVariant UtilKit::ItemPropiedad(const QString& nombre) {
    // The lookup runs first, so an unknown name throws before any default items load.
    const NamedItemProperty p = FindItemProperty(nombre);
    EnsureDefaultItems();
    return QVariant(p.enabled ? ItemEnabled(p.tag) : ItemVisible(p.tag));
}

void UtilKit::setItemPropiedad(const QString& nombre, const QVariant& valor) {
    const NamedItemProperty p = FindItemProperty(nombre);
    EnsureDefaultItems();
    const bool b = VariantToBoolean(valor);
    if (p.enabled)
        SetItemEnabled(p.tag, b);
    else
        SetItemVisible(p.tag, b);
    // The notice carries the table's spelling of the name, not the caller's.
    emit PropertyChanged(p.name);
}

// --- Settings

QVariant UtilKit::Enabled() const { return QVariant(!testAttribute(Qt::WA_ForceDisabled)); }

void UtilKit::setEnabled(const QVariant& valor) {
    // Disabling also clears the hover, and the relayout repaints every item with its new
    // usability.
    const bool b = VariantToBoolean(valor);
    QWidget::setEnabled(b);
    if (!b) store_.HoverIndex = -1;
    LayoutBarItems();
    Changed("Enabled");
}

// Shared by the three spellings of the setting; each public setter then notifies under its own
// name.
void UtilKit::StoreShowCaptions(bool valor) {
    showCaptions_ = valor;
    LayoutBarItems();
}

void UtilKit::setShowCaptions(bool valor) {
    StoreShowCaptions(valor);
    Changed("ShowCaptions");
}

void UtilKit::setMostrarTitulo(bool valor) {
    StoreShowCaptions(valor);
    Changed("MostrarTitulo");
}

void UtilKit::setConTitulo(const QVariant& valor) {
    StoreShowCaptions(VariantToBoolean(valor));
    Changed("ConTitulo");
}

void UtilKit::StoreHorizontal(bool valor) {
    // Choosing an orientation explicitly turns automatic orientation off.
    horizontal_ = valor;
    autoOrientacion_ = false;
    LayoutBarItems();
}

void UtilKit::setHorizontal(bool valor) {
    StoreHorizontal(valor);
    Changed("Horizontal");
}

void UtilKit::setModoHorizontal(bool valor) {
    StoreHorizontal(valor);
    Changed("ModoHorizontal");
}

void UtilKit::setAutoOrientacion(bool valor) {
    // Leaves horizontal_ unchanged, so turning auto off returns to the last orientation chosen.
    autoOrientacion_ = valor;
    LayoutBarItems();
    Changed("AutoOrientacion");
}

void UtilKit::setItemHeight(float valor) {
    itemHeight_ = std::max(valor, kMinItemHeight);
    LayoutBarItems();
    Changed("ItemHeight");
}

// Shared by the gap setters, clamping e.g. -500 to -300.
void UtilKit::StoreItemGap(float valor) {
    itemGap_ = std::max(valor, kMinItemGap);
    LayoutBarItems();
}

void UtilKit::setItemGap(float valor) {
    StoreItemGap(valor);
    Changed("ItemGap");
}

void UtilKit::setButtonGap(float valor) {
    StoreItemGap(valor);
    Changed("ButtonGap");
}

void UtilKit::setSeparacionBotones(float valor) {
    // Goes through setButtonGap, so two notices fire: "ButtonGap", then "SeparacionBotones".
    // setTopBotones and setTamanoIcono work the same way.
    setButtonGap(valor);
    Changed("SeparacionBotones");
}

void UtilKit::setTopOffset(float valor) {
    topOffset_ = valor;
    LayoutBarItems();
    Changed("TopOffset");
}

void UtilKit::setTopBotones(float valor) {
    setTopOffset(valor);
    Changed("TopBotones");
}

void UtilKit::setGroupGap(float valor) {
    // A negative group gap becomes 0.
    groupGap_ = std::max(valor, 0.0f);
    LayoutBarItems();
    Changed("GroupGap");
}

void UtilKit::setGroupBreakAfterTag(const QString& valor) {
    // Trimmed and upper-cased, so " grabar " is stored as "GRABAR". Both setGroupBreakAfterTag and
    // setGroupBreakTag write this same field.
    groupBreakAfterTag_ = VbTrim(valor).toUpper();
    LayoutBarItems();
    Changed("GroupBreakAfterTag");
}

void UtilKit::setGroupBreakTag(const QString& valor) {
    groupBreakAfterTag_ = VbTrim(valor).toUpper();
    LayoutBarItems();
    Changed("GroupBreakTag");
}

void UtilKit::setIconSize(float valor) {
    // Zero or negative values are ignored entirely, with no change and no notice.
    if (valor <= 0) return;
    iconSize_ = valor;
    const int16_t px = IconoTwipsAPx(valor, TwipsPerPixelX());
    // When the pixel conversion comes out zero or less, the default of 42 px is used.
    iconPx_ = px > 0 ? px : kDefaultIconPx;
    LayoutBarItems();
    Changed("IconSize");
}

void UtilKit::setIconPx(qint16 valor) {
    iconPx_ = valor > 0 ? valor : kDefaultIconPx;
    // The twip size is always derived back from the pixel size, so the two stay in step.
    iconSize_ = IconPxToTwips(iconPx_, TwipsPerPixelX());
    LayoutBarItems();
    Changed("IconPx");
}

void UtilKit::setTamanoIcono(qint16 valor) {
    setIconPx(valor);
    Changed("TamanoIcono");
}

void UtilKit::setImageFolder(const QString& valor) {
    imageFolder_ = NormalizeBarFolder(valor);
    // Icons are reloaded from the newly normalised folder.
    RefreshIcons();
    Changed("ImageFolder");
}

void UtilKit::setDebugMode(bool valor) {
    debugMode_ = valor;
    Changed("DebugMode");
}

void UtilKit::setContextUserName(const QString& valor) {
    contextUserName_ = VbTrim(valor);
    // The style is resolved again from the current user and database names.
    ResolveAndApplyStyle();
    Changed("ContextUserName");
}

void UtilKit::setContextDbName(const QString& valor) {
    contextDbName_ = VbTrim(valor);
    ResolveAndApplyStyle();
    Changed("ContextDbName");
}

void UtilKit::setEstiloVSCode(bool valor) {
    estiloVSCode_ = valor;
    // Turning the style on applies it with the current caption and icon settings. Turning it off
    // does not undo what it applied.
    if (valor) AplicarEstiloVSCode(showCaptions_, iconPx_);
    LayoutBarItems();
    Changed("EstiloVSCode");
}

void UtilKit::setNormalBackColor(VbColor valor) {
    normalBackColor_ = valor;
    // Also sets backColor_, the fill of the whole widget in paintEvent.
    backColor_ = valor;
    LayoutBarItems();
    Changed("NormalBackColor");
}

void UtilKit::setActiveBackColor(VbColor valor) {
    activeBackColor_ = valor;
    LayoutBarItems();
    Changed("ActiveBackColor");
}

void UtilKit::setActiveBarColor(VbColor valor) {
    activeBarColor_ = valor;
    LayoutBarItems();
    Changed("ActiveBarColor");
}

void UtilKit::setImpresoraCheckable(bool valor) {
    store_.checks.ImpresoraCheckable = valor;
    // An item that cannot be checked also loses its check.
    if (!valor) store_.checks.ImpresoraChecked = false;
    LayoutBarItems();
    Changed("ImpresoraCheckable");
}

void UtilKit::setImpresoraChecked(bool valor) {
    // Ignored, with no notice, unless the item is checkable.
    if (!store_.checks.ImpresoraCheckable) return;
    store_.checks.ImpresoraChecked = valor;
    LayoutBarItems();
    Changed("ImpresoraChecked");
}

void UtilKit::setCompartirCheckable(bool valor) {
    store_.checks.CompartirCheckable = valor;
    // An item that cannot be checked also loses its check.
    if (!valor) store_.checks.CompartirChecked = false;
    LayoutBarItems();
    Changed("CompartirCheckable");
}

void UtilKit::setCompartirChecked(bool valor) {
    // Ignored, with no notice, unless the item is checkable.
    if (!store_.checks.CompartirCheckable) return;
    store_.checks.CompartirChecked = valor;
    LayoutBarItems();
    Changed("CompartirChecked");
}

// --- Saved settings

void UtilKit::InitProperties() {
    // Puts every setting back to its fresh default, then loads the default item set last.
    store_.EnsureItemCapacity(18);
    itemHeight_ = 520;
    topOffset_ = 10;
    itemGap_ = 0;
    groupGap_ = 0;
    groupBreakAfterTag_.clear();
    iconPx_ = kDefaultIconPx;
    iconSize_ = IconPxToTwips(iconPx_, TwipsPerPixelX());
    showCaptions_ = true;
    horizontal_ = false;
    autoOrientacion_ = true;
    store_.ActiveIndex = -1;
    store_.HoverIndex = -1;
    ResolveAndApplyStyle();
    imageFolder_.clear();
    debugMode_ = false;
    estiloVSCode_ = false;
    QWidget::setEnabled(true);
    store_.checks = BarCheckFlags{};
    LoadDefaultItems();
}

void UtilKit::ReadProperties(const PropertyBag& bag) {
    {
        // Fields are set directly rather than through the setters, so no Changed notices fire. The
        // suspension holds back every layout until the block closes.
        const BarUpdate suspended([this] { BeginBarUpdate(); }, [this] { EndBarUpdate(); });
        QWidget::setEnabled(bag.ReadBoolean(QStringLiteral("Enabled"), true));
        showCaptions_ = bag.ReadBoolean(QStringLiteral("ShowCaptions"), true);
        // Each later spelling wins over the earlier, taking it as its default. For example,
        // ShowCaptions false with ConTitulo true gives true.
        showCaptions_ = bag.ReadBoolean(QStringLiteral("MostrarTitulo"), showCaptions_);
        showCaptions_ = bag.ReadBoolean(QStringLiteral("ConTitulo"), showCaptions_);
        horizontal_ = bag.ReadBoolean(QStringLiteral("Horizontal"), false);
        horizontal_ = bag.ReadBoolean(QStringLiteral("ModoHorizontal"), horizontal_);
        autoOrientacion_ = bag.ReadBoolean(QStringLiteral("AutoOrientacion"), true);
        itemHeight_ = bag.ReadSingle(QStringLiteral("ItemHeight"), 600);
        itemGap_ = ReadGap(bag);
        // TopOffset wins over TopBotones; with neither present the offset is 10.
        topOffset_ = bag.ReadSingle(QStringLiteral("TopOffset"), bag.ReadSingle(QStringLiteral("TopBotones"), 10));
        groupGap_ = bag.ReadSingle(QStringLiteral("GroupGap"), 0);
        // GroupBreakAfterTag wins over GroupBreakTag, trimmed and upper-cased as the setters do.
        groupBreakAfterTag_ = VbTrim(bag.ReadText(QStringLiteral("GroupBreakAfterTag"),
                                                  bag.ReadText(QStringLiteral("GroupBreakTag"), QString())))
                                  .toUpper();
        ReadIconSize(bag);
        ResolveAndApplyStyle();
        // The image folder is not read from the bag. It comes from an ini value defaulting to the
        // program folder, and a blank value also falls back to the program folder before
        // "img_menu/" is appended.
        const QString path = VbTrim(ReadBarIniValue(QStringLiteral("kx000tm.ini"), QStringLiteral("ZeloSuite"),
                                                    QStringLiteral("PathSistema"), ProgramFolder()));
        imageFolder_ = NormalizeBarFolder(path.isEmpty() ? ProgramFolder() : path) + QStringLiteral("img_menu/");
        contextUserName_ = bag.ReadText(QStringLiteral("ContextUserName"), QString());
        contextDbName_ = bag.ReadText(QStringLiteral("ContextDbName"), QString());
        debugMode_ = bag.ReadBoolean(QStringLiteral("DebugMode"), false);
        estiloVSCode_ = bag.ReadBoolean(QStringLiteral("EstiloVSCode"), false);
        store_.checks.ImpresoraCheckable = bag.ReadBoolean(QStringLiteral("ImpresoraCheckable"), true);
        store_.checks.ImpresoraChecked = bag.ReadBoolean(QStringLiteral("ImpresoraChecked"), false);
        store_.checks.CompartirCheckable = bag.ReadBoolean(QStringLiteral("CompartirCheckable"), false);
        store_.checks.CompartirChecked = bag.ReadBoolean(QStringLiteral("CompartirChecked"), false);
        // Applied only after captions and icon size have been read, since the style takes both.
        if (estiloVSCode_) AplicarEstiloVSCode(showCaptions_, iconPx_);
        // Item states are read last, after EnsureDefaultItems has made sure the tags exist.
        ReadAllItemProps(bag);
        // Forces the single layout at the end of the suspension even if nothing requested one.
        layoutPending_ = true;
    }
    // Icons are refreshed after the block, once the deferred layout has run.
    RefreshIcons();
}

void UtilKit::ReadIconSize(const PropertyBag& bag) {
    const double tpp = TwipsPerPixelX();
    iconSize_ = bag.ReadSingle(QStringLiteral("IconSize"), 480);
    // Priority is TamanoIcono, then IconPx, then IconSize converted to pixels. The twip size is
    // then recomputed from the pixels so the two agree.
    iconPx_ = bag.ReadInteger(QStringLiteral("IconPx"), IconoTwipsAPx(iconSize_, tpp));
    iconPx_ = bag.ReadInteger(QStringLiteral("TamanoIcono"), iconPx_);
    if (iconPx_ < 1) iconPx_ = kDefaultIconPx;
    iconSize_ = IconPxToTwips(iconPx_, tpp);
}

void UtilKit::ReadAllItemProps(const PropertyBag& bag) {
    EnsureDefaultItems();
    for (const ItemProperty& p : kItemProperties) {
        // Entries without a saved prefix are skipped. A missing key keeps the item's current
        // state, since that state is its own default.
        if (!p.saved) continue;
        const QString prefix = QString::fromLatin1(p.saved);
        const QString tag = QString::fromLatin1(p.tag);
        SetItemEnabled(tag, bag.ReadBoolean(prefix + QStringLiteral("Enabled"), ItemEnabled(tag)));
        SetItemVisible(tag, bag.ReadBoolean(prefix + QStringLiteral("Visible"), ItemVisible(tag)));
    }
}

void UtilKit::WriteProperties(PropertyBag& bag) const {
    // Each value is written with a default; each alias is written with the same value, so a reader
    // of any spelling finds it.
    const auto write = [&bag](const char* key, const QVariant& value, const QVariant& porDefecto) {
        bag.WriteProperty(QString::fromLatin1(key), value, porDefecto);
    };
    write("Enabled", Enabled(), true);
    for (const char* key : {"ShowCaptions", "MostrarTitulo", "ConTitulo"}) write(key, showCaptions_, true);
    for (const char* key : {"Horizontal", "ModoHorizontal"}) write(key, horizontal_, false);
    write("AutoOrientacion", autoOrientacion_, true);
    write("ItemHeight", itemHeight_, 520.0f);
    for (const char* key : {"ItemGap", "ButtonGap", "SeparacionBotones"}) write(key, itemGap_, 0.0f);
    for (const char* key : {"TopOffset", "TopBotones"}) write(key, topOffset_, 10.0f);
    write("GroupGap", groupGap_, 0.0f);
    for (const char* key : {"GroupBreakAfterTag", "GroupBreakTag"}) write(key, groupBreakAfterTag_, QString());
    write("IconSize", iconSize_, 480.0f);
    // Wrapped as qint16 so the value and its default have the field's own integer type.
    for (const char* key : {"IconPx", "TamanoIcono"}) write(key, QVariant::fromValue(iconPx_), QVariant::fromValue<qint16>(32));
    for (const char* key : {"Estilo", "Theme"})
        write(key, QVariant::fromValue(currentStyle_), QVariant::fromValue<qint16>(2));
    write("NormalBackColor", normalBackColor_, VbRgb(52, 52, 52));
    write("ActiveBackColor", activeBackColor_, VbRgb(64, 64, 64));
    write("ActiveBarColor", activeBarColor_, VbRgb(255, 255, 255));
    write("ImageFolder", imageFolder_, QString());
    write("ContextUserName", contextUserName_, QString());
    write("ContextDbName", contextDbName_, QString());
    write("DebugMode", debugMode_, false);
    write("EstiloVSCode", estiloVSCode_, false);
    write("ImpresoraCheckable", store_.checks.ImpresoraCheckable, true);
    write("ImpresoraChecked", store_.checks.ImpresoraChecked, false);
    write("CompartirCheckable", store_.checks.CompartirCheckable, false);
    write("CompartirChecked", store_.checks.CompartirChecked, false);
    for (const ItemProperty& p : kItemProperties) {
        if (!p.saved) continue;
        const QString prefix = QString::fromLatin1(p.saved);
        const QString tag = QString::fromLatin1(p.tag);
        // Item states are written without a default, so every saved item always gets both keys.
        bag.WriteProperty(prefix + QStringLiteral("Enabled"), ItemEnabled(tag));
        bag.WriteProperty(prefix + QStringLiteral("Visible"), ItemVisible(tag));
    }
}

}  // namespace qz
