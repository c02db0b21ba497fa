/*
 * Checks UtilKit's saved and live properties: a new bar's defaults, and the different defaults
 * that come from reading an empty PropertyBag. It also covers key aliases, keys in any case,
 * limits that setters apply but reading does not, what WriteProperties saves, and the
 * PropertyChanged notices with their order. Last come the named item properties and the style
 * being resolved again when context names change. Loaded builds a bar and feeds it a bag through
 * ReadProperties. Notices turns a QSignalSpy on PropertyChanged into the list of property names
 * emitted.
 */
#include "controls/actionbar/PropertyBag.h"
#include "controls/actionbar/UtilKit.h"

#include "base/VbError.h"

#include "BarEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace qz {
namespace {

class UtilKitPropertiesTest : public BarEnvironment {
protected:
    // A bar created from saved settings.
    std::unique_ptr<UtilKit> Loaded(const QMap<QString, QVariant>& saved) {
        auto bar = std::make_unique<UtilKit>();
        bar->ReadProperties(PropertyBag(saved));
        return bar;
    }
    static QStringList Notices(const QSignalSpy& spy) {
        QStringList names;
        // Each emission's first argument is the name of the property that changed.
        for (const auto& args : spy) names << args[0].toString();
        return names;
    }
};

// IconSize is IconPx in twips at 15 twips a pixel: 42 × 15 = 630. A new bar holds 19 items.
TEST_F(UtilKitPropertiesTest, ANewBar) {
    UtilKit bar;
    EXPECT_EQ(bar.ItemHeight(), 520);
    EXPECT_EQ(bar.IconPx(), 42);
    EXPECT_EQ(bar.IconSize(), 630);
    EXPECT_TRUE(bar.ShowCaptions());
    EXPECT_TRUE(bar.AutoOrientacion());
    EXPECT_FALSE(bar.Horizontal());
    EXPECT_TRUE(bar.GroupBreakAfterTag().isEmpty());
    EXPECT_TRUE(bar.ImageFolder().isEmpty());
    EXPECT_TRUE(bar.ImpresoraCheckable());
    EXPECT_FALSE(bar.CompartirCheckable());
    EXPECT_TRUE(bar.Enabled().toBool());
    EXPECT_EQ(bar.ItemCount(), 19);
    EXPECT_EQ(bar.Estilo(), 1);  // no INI file: the library's "0"
}

// Reading an empty bag gives other sizes than the constructor: ItemHeight 600 instead of 520, and
// IconPx 32 (480 twips) instead of 42.
TEST_F(UtilKitPropertiesTest, AnEmptyBagGivesTheLoadDefaults) {
    const auto bar = Loaded({});
    EXPECT_TRUE(bar->Enabled().toBool());
    EXPECT_TRUE(bar->ShowCaptions());
    EXPECT_FALSE(bar->Horizontal());
    EXPECT_TRUE(bar->AutoOrientacion());
    EXPECT_EQ(bar->ItemHeight(), 600);
    EXPECT_EQ(bar->ItemGap(), 0);
    EXPECT_EQ(bar->TopOffset(), 10);
    EXPECT_EQ(bar->GroupGap(), 0);
    EXPECT_TRUE(bar->GroupBreakAfterTag().isEmpty());
    EXPECT_EQ(bar->IconPx(), 32);
    EXPECT_EQ(bar->IconSize(), 480);
    EXPECT_FALSE(bar->DebugMode());
    EXPECT_FALSE(bar->EstiloVSCode());
    EXPECT_TRUE(bar->ItemCheckable(QStringLiteral("IMPRESORA")));
    EXPECT_FALSE(bar->ItemCheckable(QStringLiteral("COMPARTIR")));
    EXPECT_EQ(bar->ItemCount(), 19);
    EXPECT_TRUE(bar->NuevoVisible().toBool());
    EXPECT_FALSE(bar->PlanillaVisible().toBool());
    // With no INI entry, the image folder is the program folder followed by "/img_menu/".
    EXPECT_EQ(bar->ImageFolder(), Folder() + QStringLiteral("/img_menu/"));
    // A PathSistema value in the [ZeloSuite] section replaces the program folder as the base of
    // the image folder.
    Ini({"[ZeloSuite]", "PathSistema=/opt/zelo"});
    EXPECT_EQ(Loaded({})->ImageFolder(), QStringLiteral("/opt/zelo/img_menu/"));
}

// ItemGap 30 read alone gives no gap while 45 is kept. ButtonGap outranks ItemGap. ButtonGap 32767
// counts as absent, so SeparacionBotones is used instead. A gap of -500 is limited to -300 even
// when read.
TEST_F(UtilKitPropertiesTest, GapKeys) {
    const struct {
        const char* name;
        QMap<QString, QVariant> saved;
        float gap;
    } kCases[] = {
        {"ItemGap 30 alone is no gap", {{"ItemGap", 30.0f}}, 0},
        {"ItemGap 45 alone", {{"ItemGap", 45.0f}}, 45},
        {"ButtonGap wins", {{"ItemGap", 45.0f}, {"ButtonGap", 30.0f}}, 30},
        {"ButtonGap 32767 is absent", {{"ButtonGap", 32767.0f}, {"SeparacionBotones", 12.0f}}, 12},
        {"ItemGap -500 is limited", {{"ItemGap", -500.0f}}, -300},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Loaded(c.saved)->ItemGap(), c.gap);
    }
}

TEST_F(UtilKitPropertiesTest, SavedValuesAsRead) {
    // Keys are matched without regard to case. A TamanoIcono of 0 leaves IconPx at 42, not the
    // empty-bag value of 32.
    const auto bar = Loaded({{"itemheight", 300.0f},
                             {"tamanoicono", QVariant::fromValue<qint16>(0)},
                             {"groupbreaktag", QStringLiteral("  grabar ")},
                             {"grouPGap", -50.0f},
                             {"MODOHORIZONTAL", true},
                             {"mostrartitulo", false},
                             {"topbotones", 25.0f},
                             {"ContextUserName", QStringLiteral("ana")},
                             {"CompartirCheckable", true},
                             {"CompartirChecked", true}});
    // Reading does not apply the setters' limits: ItemHeight 300 and GroupGap -50 are kept here,
    // while setItemHeight and setGroupGap would raise them to 480 and 0.
    EXPECT_EQ(bar->ItemHeight(), 300);  // no limit when read
    EXPECT_EQ(bar->IconPx(), 42);
    // The break tag is trimmed and upper-cased.
    EXPECT_EQ(bar->GroupBreakAfterTag(), QStringLiteral("GRABAR"));
    EXPECT_EQ(bar->GroupGap(), -50);
    EXPECT_TRUE(bar->Horizontal());
    EXPECT_FALSE(bar->ShowCaptions());
    EXPECT_EQ(bar->TopOffset(), 25);
    EXPECT_EQ(bar->ContextUserName(), QStringLiteral("ana"));
    // The saved check mark is kept because the same bag also makes COMPARTIR checkable.
    EXPECT_TRUE(bar->ItemChecked(QStringLiteral("COMPARTIR")));
}

// The saved Estilo, Theme, colour and image folder are all ignored. The style comes from the INI
// file (Styles=2 gives style 3), the colours from the style 3 palette, and the folder from the
// program folder.
TEST_F(UtilKitPropertiesTest, StyleColoursAndFolderSavedAreNotReadBack) {
    qputenv("USERNAME", "caja1");
    Ini({"[CAJA1Styles]", "Styles=2"});
    const auto bar = Loaded({{"Estilo", QVariant::fromValue<qint16>(5)},
                             {"Theme", QVariant::fromValue<qint16>(5)},
                             {"NormalBackColor", VbRgb(1, 1, 1)},
                             {"ImageFolder", QStringLiteral("C:\\Zelo\\img_menu\\")}});
    EXPECT_EQ(bar->Estilo(), 3);
    EXPECT_EQ(bar->NormalBackColor(), VbRgb(160, 155, 135));
    EXPECT_EQ(bar->ImageFolder(), Folder() + QStringLiteral("/img_menu/"));
}

// A saved dark look overrides the saved sizes: height 520, gap 0, icon 42 pixels and the dark
// background.
TEST_F(UtilKitPropertiesTest, TheDarkLookSavedWinsOverTheSavedSizes) {
    const auto bar = Loaded({{"EstiloVSCode", true}, {"ItemHeight", 900.0f}, {"ItemGap", 45.0f}, {"IconPx", 20}});
    EXPECT_EQ(bar->ItemHeight(), 520);
    EXPECT_EQ(bar->ItemGap(), 0);
    EXPECT_EQ(bar->IconPx(), 42);
    EXPECT_EQ(bar->NormalBackColor(), VbRgb(52, 52, 52));
    // Turning the flag off changes only the flag; the colours and the icon size stay as the dark
    // look left them.
    bar->setEstiloVSCode(false);  // only the flag
    EXPECT_EQ(bar->NormalBackColor(), VbRgb(52, 52, 52));
    EXPECT_EQ(bar->IconPx(), 42);
}

// A new bar saves no ItemHeight and no empty ImageFolder, so reading the bag back gives the read
// default of 600. CajaEnabled is written as false even though there is no CAJA item, while
// ConsultaEnabled is not written at all.
TEST_F(UtilKitPropertiesTest, ANewBarSavedAndLoadedAgain) {
    UtilKit bar;
    PropertyBag bag;
    bar.WriteProperties(bag);
    EXPECT_FALSE(bag.Contains(QStringLiteral("ItemHeight")));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("IconPx")).toInt(), 42);
    // Reading the key in lower case finds the value written as IconSize.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("iconsize")).toFloat(), 630);
    EXPECT_FALSE(bag.Contains(QStringLiteral("ImageFolder")));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("CajaEnabled")), QVariant(false));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("NuevoVisible")), QVariant(true));
    EXPECT_FALSE(bag.Contains(QStringLiteral("ConsultaEnabled")));
    // IconSize, IconPx, TamanoIcono, the style (1) twice and its three colours, then the items.
    EXPECT_EQ(bag.values().size(), 8 + 46);
    UtilKit loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.ItemHeight(), 600);
    EXPECT_EQ(loaded.IconPx(), 42);
}

// Every setting is changed from its default so the round trip can show that WriteProperties saved
// it.
TEST_F(UtilKitPropertiesTest, SettingsSavedAndReadBack) {
    UtilKit bar;
    bar.setShowCaptions(false);
    bar.setHorizontal(true);
    bar.setItemHeight(700);
    bar.setItemGap(-20);
    bar.setTopOffset(40);
    bar.setGroupGap(200);
    bar.setGroupBreakAfterTag(QStringLiteral("borrar"));
    bar.setIconPx(24);
    bar.setDebugMode(true);
    bar.setContextDbName(QStringLiteral(" midb "));
    bar.setCompartirCheckable(true);
    bar.setCompartirChecked(true);
    bar.setImpresoraCheckable(false);
    bar.setEnabled(false);
    bar.setCancelarEnabled(false);
    bar.setPlanillaVisible(true);
    bar.setconsultarVisible(false);
    PropertyBag bag;
    bar.WriteProperties(bag);

    UtilKit loaded;
    loaded.ReadProperties(bag);
    EXPECT_FALSE(loaded.ShowCaptions());
    EXPECT_TRUE(loaded.Horizontal());
    // setHorizontal turned automatic orientation off, and that state was saved too.
    EXPECT_FALSE(loaded.AutoOrientacion());
    EXPECT_EQ(loaded.ItemHeight(), 700);
    EXPECT_EQ(loaded.ItemGap(), -20);
    EXPECT_EQ(loaded.TopOffset(), 40);
    EXPECT_EQ(loaded.GroupGap(), 200);
    EXPECT_EQ(loaded.GroupBreakAfterTag(), QStringLiteral("BORRAR"));
    EXPECT_EQ(loaded.IconPx(), 24);
    // 24 pixels × 15 = 360 twips.
    EXPECT_EQ(loaded.IconSize(), 360);
    EXPECT_TRUE(loaded.DebugMode());
    // The database name was trimmed when it was set.
    EXPECT_EQ(loaded.ContextDbName(), QStringLiteral("midb"));
    EXPECT_TRUE(loaded.CompartirChecked());
    EXPECT_FALSE(loaded.ImpresoraCheckable());
    EXPECT_FALSE(loaded.Enabled().toBool());
    EXPECT_FALSE(loaded.CancelarEnabled().toBool());
    EXPECT_TRUE(loaded.PlanillaVisible().toBool());
    EXPECT_FALSE(loaded.ConsultaVisible().toBool());
    // NuevoEnabled was never changed, so it keeps its default.
    EXPECT_TRUE(loaded.NuevoEnabled().toBool());
}

// Setters apply limits: item height at least 480, item gap at least -300, group gap at least 0.
// Each setter call emits one notice, and setHorizontal also turns AutoOrientacion off.
TEST_F(UtilKitPropertiesTest, SettersLimitAndNotify) {
    UtilKit bar;
    QSignalSpy spy(&bar, &UtilKit::PropertyChanged);
    bar.setItemHeight(300);
    EXPECT_EQ(bar.ItemHeight(), 480);
    bar.setItemGap(-500);
    EXPECT_EQ(bar.ItemGap(), -300);
    bar.setGroupGap(-5);
    EXPECT_EQ(bar.GroupGap(), 0);
    bar.setAutoOrientacion(true);
    bar.setHorizontal(true);
    EXPECT_FALSE(bar.AutoOrientacion());
    EXPECT_EQ(Notices(spy), (QStringList{"ItemHeight", "ItemGap", "GroupGap", "AutoOrientacion", "Horizontal"}));

    spy.clear();
    // Icon sizes of zero or less are ignored and raise no notice.
    bar.setIconSize(0);
    bar.setIconSize(-10);
    EXPECT_EQ(bar.IconPx(), 42);
    EXPECT_TRUE(spy.isEmpty());
    bar.setIconPx(-5);
    EXPECT_EQ(bar.IconPx(), 42);
    EXPECT_EQ(bar.IconSize(), 630);
    // IconSize keeps 487 exactly, while IconPx becomes 32 (487 / 15 ≈ 32.5).
    bar.setIconSize(487);
    EXPECT_EQ(bar.IconSize(), 487);
    EXPECT_EQ(bar.IconPx(), 32);

    spy.clear();
    // Setters with two names emit both in turn: setTopBotones emits TopOffset then TopBotones, and
    // setTamanoIcono emits IconPx then TamanoIcono. setSeparacionBotones emits ButtonGap before
    // its own name. setButtonGap emits only ButtonGap.
    bar.setTopBotones(5);
    bar.setSeparacionBotones(5);
    bar.setTamanoIcono(20);
    bar.setButtonGap(5);
    bar.setMostrarTitulo(true);
    // The text "False" turns the captions off.
    bar.setConTitulo(QStringLiteral("False"));
    EXPECT_EQ(Notices(spy), (QStringList{"TopOffset", "TopBotones", "ButtonGap", "SeparacionBotones", "IconPx",
                                         "TamanoIcono", "ButtonGap", "MostrarTitulo", "ConTitulo"}));
    EXPECT_FALSE(bar.ShowCaptions());

    // The folder is trimmed and gets a trailing '/'. An empty string clears it rather than
    // becoming "/".
    bar.setImageFolder(QStringLiteral(" /opt/iconos "));
    EXPECT_EQ(bar.ImageFolder(), QStringLiteral("/opt/iconos/"));
    bar.setImageFolder(QString());
    EXPECT_TRUE(bar.ImageFolder().isEmpty());

    bar.setEstilo(9);
    // 9 is out of range and becomes style 2.
    EXPECT_EQ(bar.Estilo(), 2);
    bar.setImpresoraCheckable(false);
    spy.clear();
    bar.setImpresoraChecked(true);  // not checkable: ignored, no notice
    EXPECT_FALSE(bar.ImpresoraChecked());
    EXPECT_TRUE(spy.isEmpty());
}

// Named item properties are reached through their own getters and setters, and through
// ItemPropiedad by name.
TEST_F(UtilKitPropertiesTest, NamedItemProperties) {
    UtilKit bar;
    bar.ClearItems();
    EXPECT_TRUE(bar.NuevoVisible().toBool());  // the default items come back
    EXPECT_EQ(bar.ItemCount(), 19);

    QSignalSpy spy(&bar, &UtilKit::PropertyChanged);
    // ConsultaEnabled and consultarEnabled are two names for the same state, and each emits its
    // own name.
    bar.setConsultaEnabled(false);
    EXPECT_FALSE(bar.consultarEnabled().toBool());
    bar.setconsultarEnabled(true);
    EXPECT_TRUE(bar.ConsultaEnabled().toBool());
    EXPECT_FALSE(bar.CajaEnabled().toBool());
    // A setter for an item that does not exist changes nothing, yet still emits its notice.
    bar.setCajaEnabled(true);  // no CAJA item: nothing, but the notice
    EXPECT_FALSE(bar.CajaEnabled().toBool());
    EXPECT_EQ(Notices(spy), (QStringList{"ConsultaEnabled", "consultarEnabled", "CajaEnabled"}));
    bar.AddItem(QStringLiteral("CAJA"), QStringLiteral("Caja"));
    bar.setCajaEnabled(false);
    EXPECT_FALSE(bar.ItemEnabled(QStringLiteral("CAJA")));

    // ItemPropiedad finds the name in any case.
    EXPECT_TRUE(bar.ItemPropiedad(QStringLiteral("grabarenabled")).toBool());
    try {
        // Text that is not a boolean throws kErrTypeMismatch and leaves the value unchanged.
        bar.setNuevoEnabled(QStringLiteral("quizas"));
        FAIL() << "no type mismatch";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, kErrTypeMismatch);
    }
    EXPECT_TRUE(bar.NuevoEnabled().toBool());
    // An unknown property name throws a VbError.
    EXPECT_THROW(bar.ItemPropiedad(QStringLiteral("NadaEnabled")), VbError);
}

TEST_F(UtilKitPropertiesTest, AValueThatDoesNotConvertFailsTheReadButNotTheLayout) {
    UtilKit bar;
    try {
        // A value that does not convert ends the read with a type mismatch.
        bar.ReadProperties(PropertyBag({{"ShowCaptions", QStringLiteral("quizas")}}));
        FAIL() << "no type mismatch";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, kErrTypeMismatch);
    }
    // The bar still lays out afterwards: PLANILLA, the item at index 4, is shown once made
    // visible.
    bar.setPlanillaVisible(true);
    EXPECT_TRUE(bar.Placement().items[4].shown);
}

// Setting a context name trims it and resolves the style again. ana matches [ANAStyles] (Styles=3,
// style 4). luis with midb matches [LUIS_MIDBStyles] (Styles=2, style 3).
TEST_F(UtilKitPropertiesTest, ContextNamesResolveTheStyleAgain) {
    Ini({"[ANAStyles]", "Styles=3", "[LUIS_MIDBStyles]", "Styles=2"});
    UtilKit bar;
    bar.setContextUserName(QStringLiteral(" ana "));
    EXPECT_EQ(bar.ContextUserName(), QStringLiteral("ana"));
    EXPECT_EQ(bar.Estilo(), 4);
    bar.setContextUserName(QStringLiteral("luis"));
    bar.setContextDbName(QStringLiteral("midb"));
    EXPECT_EQ(bar.Estilo(), 3);
}

}  // namespace
}  // namespace qz
