#pragma once

#include "controls/actionbar/BarColors.h"
#include "controls/actionbar/BarItemStore.h"
#include "controls/actionbar/BarLayout.h"

#include <QHash>
#include <QImage>
#include <QVariant>
#include <QWidget>

#include <cstdint>

// The enabled and visible properties of one named item.
#define QZ_UTILKIT_ITEM(Prefijo)                                                                        \
    QVariant Prefijo##Enabled() { return ItemPropiedad(QStringLiteral(#Prefijo "Enabled")); }          \
    void set##Prefijo##Enabled(const QVariant& valor) {                                                \
        setItemPropiedad(QStringLiteral(#Prefijo "Enabled"), valor);                                   \
    }                                                                                                  \
    QVariant Prefijo##Visible() { return ItemPropiedad(QStringLiteral(#Prefijo "Visible")); }          \
    void set##Prefijo##Visible(const QVariant& valor) { setItemPropiedad(QStringLiteral(#Prefijo "Visible"), valor); }

namespace qz {

class PropertyBag;

// The action bar: a strip of icon buttons with captions, badges, check marks
// and attention dots, laid along an edge of its host form. Items are known by
// their tag ("GRABAR"); activating one by mouse or by its key raises `click`
// with the tag in upper case. The bar lays out, paints and hit-tests its items
// itself, in twips converted at the screen's resolution. Its colour style (1
// to 5) is resolved per user and database from kx000tm.ini.
class UtilKit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint16 Estilo READ Estilo WRITE setEstilo)
    Q_PROPERTY(qint16 Theme READ Theme WRITE setTheme)
    Q_PROPERTY(QVariant Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE setShowCaptions)
    Q_PROPERTY(bool MostrarTitulo READ ShowCaptions WRITE setMostrarTitulo)
    Q_PROPERTY(QVariant ConTitulo READ ConTitulo WRITE setConTitulo)
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE setHorizontal)
    Q_PROPERTY(bool ModoHorizontal READ Horizontal WRITE setModoHorizontal)
    Q_PROPERTY(bool AutoOrientacion READ AutoOrientacion WRITE setAutoOrientacion)
    Q_PROPERTY(float ItemHeight READ ItemHeight WRITE setItemHeight)
    Q_PROPERTY(float ItemGap READ ItemGap WRITE setItemGap)
    Q_PROPERTY(float ButtonGap READ ItemGap WRITE setButtonGap)
    Q_PROPERTY(float SeparacionBotones READ ItemGap WRITE setSeparacionBotones)
    Q_PROPERTY(float TopOffset READ TopOffset WRITE setTopOffset)
    Q_PROPERTY(float TopBotones READ TopOffset WRITE setTopBotones)
    Q_PROPERTY(float GroupGap READ GroupGap WRITE setGroupGap)
    Q_PROPERTY(QString GroupBreakAfterTag READ GroupBreakAfterTag WRITE setGroupBreakAfterTag)
    Q_PROPERTY(QString GroupBreakTag READ GroupBreakAfterTag WRITE setGroupBreakTag)
    Q_PROPERTY(float IconSize READ IconSize WRITE setIconSize)
    Q_PROPERTY(qint16 IconPx READ IconPx WRITE setIconPx)
    Q_PROPERTY(qint16 TamanoIcono READ IconPx WRITE setTamanoIcono)
    Q_PROPERTY(QString ImageFolder READ ImageFolder WRITE setImageFolder)
    Q_PROPERTY(bool DebugMode READ DebugMode WRITE setDebugMode)
    Q_PROPERTY(QString ContextUserName READ ContextUserName WRITE setContextUserName)
    Q_PROPERTY(QString ContextDbName READ ContextDbName WRITE setContextDbName)
    Q_PROPERTY(bool EstiloVSCode READ EstiloVSCode WRITE setEstiloVSCode)
    Q_PROPERTY(qint32 NormalBackColor READ NormalBackColor WRITE setNormalBackColor)
    Q_PROPERTY(qint32 ActiveBackColor READ ActiveBackColor WRITE setActiveBackColor)
    Q_PROPERTY(qint32 ActiveBarColor READ ActiveBarColor WRITE setActiveBarColor)
    Q_PROPERTY(bool ImpresoraCheckable READ ImpresoraCheckable WRITE setImpresoraCheckable)
    Q_PROPERTY(bool ImpresoraChecked READ ImpresoraChecked WRITE setImpresoraChecked)
    Q_PROPERTY(bool CompartirCheckable READ CompartirCheckable WRITE setCompartirCheckable)
    Q_PROPERTY(bool CompartirChecked READ CompartirChecked WRITE setCompartirChecked)

public:
    // A bar as newly placed on a form: the 19 default items, seven visible,
    // and the style resolved for the environment's user and database. A host
    // with saved settings then hands them to ReadProperties.
    explicit UtilKit(QWidget* parent = nullptr);

    // --- Colour styles
    // A style outside 1 to 5 becomes 2.
    Q_INVOKABLE void ApplyColorStyle(qint16 nStyle);
    // The dark vertical look; the icon side is always 42 pixels.
    void AplicarEstiloVSCode(bool MostrarTitulos = true, qint16 TamIconoPx = 32);
    qint16 Estilo() const { return currentStyle_; }
    void setEstilo(qint16 valor);
    qint16 Theme() const { return currentStyle_; }
    // The value is not used: the style is resolved again from kx000tm.ini.
    void setTheme(qint16 valor);

    // --- Items
    void LoadDefaultItems();
    void LoadDefaultItemsReportes();
    void LoadVSCodeSample();
    void ClearItems();
    // Adds an item, or replaces the one with the same tag (any case) in its
    // slot; false only for a blank tag.
    bool AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip = {}, bool bCheckable = false);
    // Icons come from the image folder only: always false, nothing changes.
    bool SetItemIcon(const QString& BTag, const QString& zFile);
    void SetItemBadge(const QString& BTag, int32_t nCount);
    void SetItemAttention(const QString& BTag, bool bAttention, VbColor nColor = -1);
    void SetItemAviso(const QString& BTag, bool bAviso, VbColor nColor = -1);
    bool ItemAttention(const QString& BTag) const;
    bool ItemAviso(const QString& BTag) const;
    void SetItemVisible(const QString& BTag, bool bVisible);
    bool ItemVisible(const QString& BTag) const;
    void SetItemEnabled(const QString& BTag, bool bEnabled);
    bool ItemEnabled(const QString& BTag) const;
    void SetActive(const QString& BTag);
    void SetItemCheckable(const QString& BTag, bool bCheckable);
    bool ItemCheckable(const QString& BTag) const;
    void SetItemChecked(const QString& BTag, bool bChecked);
    bool ItemChecked(const QString& BTag) const;

    // The host's key-down codes: Esc (27), F2 (113), F3, F4, F5, F6 and F10
    // (121) raise `click` with CANCELAR (CERRAR when CANCELAR is not usable),
    // GRABAR, NUEVO, REPORTE, CONSULTAR, PLANILLA and BORRAR, each only while
    // its item is visible and enabled, whatever the bar's own Enabled.
    // A host turns its Qt key events into these codes with KeyCodeVb.
    void KeyAnalisis(int KeyCode);

    // --- Icons
    void LoadIconsFromFolder(const QString& zFolder);
    void RefreshIcons();

    // --- Settings
    QVariant Enabled() const;
    void setEnabled(const QVariant& valor);
    bool ShowCaptions() const { return showCaptions_; }
    void setShowCaptions(bool valor);
    void setMostrarTitulo(bool valor);
    QVariant ConTitulo() const { return QVariant(showCaptions_); }
    void setConTitulo(const QVariant& valor);
    bool Horizontal() const { return horizontal_; }
    void setHorizontal(bool valor);
    void setModoHorizontal(bool valor);
    bool AutoOrientacion() const { return autoOrientacion_; }
    void setAutoOrientacion(bool valor);
    float ItemHeight() const { return itemHeight_; }
    void setItemHeight(float valor);
    float ItemGap() const { return itemGap_; }
    void setItemGap(float valor);
    void setButtonGap(float valor);
    void setSeparacionBotones(float valor);
    float TopOffset() const { return topOffset_; }
    void setTopOffset(float valor);
    void setTopBotones(float valor);
    float GroupGap() const { return groupGap_; }
    void setGroupGap(float valor);
    QString GroupBreakAfterTag() const { return groupBreakAfterTag_; }
    void setGroupBreakAfterTag(const QString& valor);
    void setGroupBreakTag(const QString& valor);
    float IconSize() const { return iconSize_; }
    void setIconSize(float valor);
    qint16 IconPx() const { return iconPx_; }
    void setIconPx(qint16 valor);
    void setTamanoIcono(qint16 valor);
    QString ImageFolder() const { return imageFolder_; }
    void setImageFolder(const QString& valor);
    bool DebugMode() const { return debugMode_; }
    void setDebugMode(bool valor);
    QString ContextUserName() const { return contextUserName_; }
    void setContextUserName(const QString& valor);
    QString ContextDbName() const { return contextDbName_; }
    void setContextDbName(const QString& valor);
    bool EstiloVSCode() const { return estiloVSCode_; }
    void setEstiloVSCode(bool valor);
    VbColor NormalBackColor() const { return normalBackColor_; }
    void setNormalBackColor(VbColor valor);
    VbColor ActiveBackColor() const { return activeBackColor_; }
    void setActiveBackColor(VbColor valor);
    VbColor ActiveBarColor() const { return activeBarColor_; }
    void setActiveBarColor(VbColor valor);
    bool ImpresoraCheckable() const { return store_.checks.ImpresoraCheckable; }
    void setImpresoraCheckable(bool valor);
    bool ImpresoraChecked() const { return store_.checks.ImpresoraChecked; }
    void setImpresoraChecked(bool valor);
    bool CompartirCheckable() const { return store_.checks.CompartirCheckable; }
    void setCompartirCheckable(bool valor);
    bool CompartirChecked() const { return store_.checks.CompartirChecked; }
    void setCompartirChecked(bool valor);

    // The enabled and visible state of the named items ("NuevoEnabled",
    // "CancelarVisible"...), loading the default items first when the bar
    // holds none. A name that names no property raises 438.
    QVariant ItemPropiedad(const QString& nombre);
    void setItemPropiedad(const QString& nombre, const QVariant& valor);
    QZ_UTILKIT_ITEM(Nuevo)
    QZ_UTILKIT_ITEM(Borrar)
    QZ_UTILKIT_ITEM(Reporte)
    QZ_UTILKIT_ITEM(Consulta)
    QZ_UTILKIT_ITEM(consultar)
    QZ_UTILKIT_ITEM(Planilla)
    QZ_UTILKIT_ITEM(Cancelar)
    QZ_UTILKIT_ITEM(Grabar)
    QZ_UTILKIT_ITEM(Cerrar)
    QZ_UTILKIT_ITEM(Cliente)
    QZ_UTILKIT_ITEM(Pedido)
    QZ_UTILKIT_ITEM(Remito)
    QZ_UTILKIT_ITEM(Cajero)
    QZ_UTILKIT_ITEM(Caja)
    QZ_UTILKIT_ITEM(UnidadNegocio)
    QZ_UTILKIT_ITEM(Importar)
    QZ_UTILKIT_ITEM(ProcesarIA)
    QZ_UTILKIT_ITEM(Pantalla)
    QZ_UTILKIT_ITEM(Impresora)
    QZ_UTILKIT_ITEM(Compartir)
    QZ_UTILKIT_ITEM(Ajustes)
    QZ_UTILKIT_ITEM(Cambiar)
    QZ_UTILKIT_ITEM(Change)
    QZ_UTILKIT_ITEM(Caus)

    // Starts the bar again: caption font from the INI file, layout. Changes
    // no setting and no item.
    void ActualizarBotones();

    // --- Saved settings
    // The settings of a newly placed bar.
    void InitProperties();
    // The settings a host form saved; the colour style and the image folder
    // come from the workstation instead.
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // --- What the bar shows, for hosts and tests
    int ItemCount() const { return store_.ItemCount(); }
    int ItemCapacity() const { return store_.ItemCapacity(); }
    int ActiveIndex() const { return store_.ActiveIndex; }
    int HoverIndex() const { return store_.HoverIndex; }
    const BarItem& Item(int slot) const { return store_.at(slot); }
    int FindItemByTag(const QString& BTag) const { return store_.FindItemByTag(BTag); }
    // The screen's twips per pixel the bar converts with.
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;
    // Where the bar last placed its items, in twips.
    const BarPlacement& Placement() const { return placement_; }
    // The tile of an item in pixels; empty when it is not shown.
    QRect ItemRect(const QString& BTag) const;
    // The caption shown under an item, as fitted.
    QString CaptionShown(const QString& BTag) const;
    QFont CaptionFont() const { return captionFont_; }

signals:
    // An item was activated by the mouse or by its key; BTag in upper case.
    void click(const QString& BTag);
    // A checkable item was activated with the mouse, before its `click`.
    void CheckClick(const QString& BTag, bool Checked);
    // A setting's saved value is stale.
    void PropertyChanged(const QString& PropertyName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Initialize();
    void ApplyCaptionFont();
    void ApplyPalette(const BarPalette& palette);
    void ResolveAndApplyStyle();

    // Layout: placing every item again, or repainting one.
    void LayoutBarItems();
    void BeginBarUpdate();
    void EndBarUpdate();
    void RefreshBarItem(int slot);
    BarLayoutSettings LayoutSettings() const;

    // Painting.
    bool IsUsableAt(int slot) const;
    bool HasItemPicture(int slot) const;
    ItemLook LookAt(int slot) const;
    QRectF ToPixels(const QRectF& twips) const;
    void PaintItem(QPainter& painter, int slot);
    void PaintCaption(QPainter& painter, int slot, const ItemLook& look);
    void PaintBadge(QPainter& painter, int slot, const ItemLook& look);
    void PaintIcon(QPainter& painter, int slot, const ItemLook& look);
    void PaintCheckAndDot(QPainter& painter, int slot, const ItemLook& look);
    QString FittedCaption(int slot) const;
    QFont CaptionFontAt(int slot) const;

    // Icons.
    void LookUpIcons(int slot, const QString& folder);
    void LoadItemIcon(int slot);
    QString GetItemIconPath(int slot) const;
    QImage IconImage(const QString& path);

    // Mouse.
    int ItemAt(const QPoint& pos) const;
    void SetHoverIndex(int k);
    void HandleItemClick(int slot);
    void RaiseClick(const QString& tag);
    void RaiseCheckClick(const QString& tag, bool checked);

    void Changed(const char* nombre);

    // Settings shared by the setters of a property's other names.
    void StoreShowCaptions(bool valor);
    void StoreHorizontal(bool valor);
    void StoreItemGap(float valor);
    void EnsureDefaultItems();
    void ReadIconSize(const PropertyBag& bag);
    void ReadAllItemProps(const PropertyBag& bag);

    BarItemStore store_;
    BarPlacement placement_;
    int layoutSuspendCount_ = 0;
    bool layoutPending_ = false;
    double firstTileHeight_ = 720;
    int pressedSlot_ = -1;

    // Settings.
    bool showCaptions_ = true;
    bool horizontal_ = false;
    bool autoOrientacion_ = true;
    float itemHeight_ = 520;
    float itemGap_ = 0;
    float topOffset_ = 10;
    float groupGap_ = 0;
    QString groupBreakAfterTag_;
    qint16 iconPx_ = 42;
    float iconSize_ = 630;
    QString imageFolder_;
    bool debugMode_ = false;
    bool estiloVSCode_ = false;
    QString contextUserName_;
    QString contextDbName_;

    // Colours.
    qint16 currentStyle_ = 2;
    VbColor normalBackColor_ = VbRgb(52, 52, 52);
    VbColor activeBackColor_ = VbRgb(64, 64, 64);
    VbColor activeBarColor_ = VbRgb(255, 255, 255);
    VbColor backColor_ = VbRgb(52, 52, 52);  // the bar's own surface; the dark look leaves it

    QFont captionFont_;
    QHash<QString, QImage> icons_;  // decoded icon files, dropped when the icons are looked up again
};

}  // namespace qz
