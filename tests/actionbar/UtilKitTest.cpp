/*
 * Checks UtilKit as shown on screen: mouse and key input, the click and CheckClick signals, the
 * hover and active marks, item layout and editing, styles, rendered pixel colours, icon files and
 * the form skin. The fixture shows a 641 × 65 pixel bar with item height 600 in style 5 and
 * asserts 15 twips a pixel, so twip values convert to pixels by dividing by 15. The helpers find
 * item centres, move and click the pointer, and read back a freshly rendered pixel. Record writes
 * the signals into a list in the order they are emitted.
 */
#include "controls/actionbar/UtilKit.h"

#include "base/Program.h"
#include "base/VbError.h"
#include "core/Skin.h"

#include "BarEnvironment.h"
#include "tests/support/Plazos.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace qz {
namespace {

// A bar the size of the transfer form's (9615 x 975 twips at 15 twips a
// pixel), with the form's item height, in a given style.
class UtilKitTest : public BarEnvironment {
protected:
    void SetUp() override {
        // The environment is set up before the bar is built, so the bar reads the test's INI file
        // and variables.
        BarEnvironment::SetUp();
        bar = std::make_unique<UtilKit>();
        bar->resize(641, 65);
        bar->setItemHeight(600);
        bar->ApplyColorStyle(5);
        bar->show();
        // Every pixel position in these tests relies on this scale.
        ASSERT_EQ(bar->TwipsPerPixelX(), 15);
    }
    void TearDown() override {
        // The bar is destroyed before the environment it read is torn down.
        bar.reset();
        BarEnvironment::TearDown();
    }

    QPoint Centre(const char* tag) const { return bar->ItemRect(QString::fromLatin1(tag)).center(); }
    // The platform drops a move to where the pointer already is: step aside first.
    void MoveTo(QPoint at) {
        // The step aside makes sure the second move produces a real pointer move event.
        QTest::mouseMove(bar.get(), at + QPoint(1, 1));
        QTest::mouseMove(bar.get(), at);
    }
    void Click(const char* tag) { QTest::mouseClick(bar.get(), Qt::LeftButton, {}, Centre(tag)); }
    // grab() renders the bar again, so each read shows its current state.
    QColor Pixel(QPoint at) const { return bar->grab().toImage().pixelColor(at); }

    // Records what the bar raises, in order, into `events`.
    void Record() {
        // The bar is the context object, so the connections end when the bar is destroyed.
        QObject::connect(bar.get(), &UtilKit::click, bar.get(),
                         [this](const QString& tag) { events << QStringLiteral("click ") + tag; });
        QObject::connect(bar.get(), &UtilKit::CheckClick, bar.get(), [this](const QString& tag, bool checked) {
            events << QStringLiteral("CheckClick %1 %2").arg(tag, checked ? QStringLiteral("true") : QStringLiteral("false"));
        });
    }

    std::unique_ptr<UtilKit> bar;
    QStringList events;
};

// Tags are raised in upper case whatever case they were added in, and a mouse click makes the
// clicked item active.
TEST_F(UtilKitTest, AClickRaisesTheTagInUpperCase) {
    QSignalSpy clicks(bar.get(), &UtilKit::click);
    Click("GRABAR");
    bar->SetItemVisible(QStringLiteral("CAJERO"), true);
    Click("CAJERO");  // captioned "Caja"
    bar->AddItem(QStringLiteral("extra"), QStringLiteral("Extra"));
    Click("EXTRA");
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks[0][0].toString(), QStringLiteral("GRABAR"));
    EXPECT_EQ(clicks[1][0].toString(), QStringLiteral("CAJERO"));
    EXPECT_EQ(clicks[2][0].toString(), QStringLiteral("EXTRA"));
    EXPECT_EQ(bar->ActiveIndex(), bar->FindItemByTag(QStringLiteral("EXTRA")));
}

TEST_F(UtilKitTest, ClicksOnTheCaptionCountAndOnTheBarSurfaceDoNot) {
    QSignalSpy clicks(bar.get(), &UtilKit::click);
    const QRect nuevo = bar->ItemRect(QStringLiteral("NUEVO"));
    // A y of 45 pixels falls in the caption below the tile and still counts. x 630 is empty bar
    // surface, and the right button is ignored.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(nuevo.center().x(), 45));  // the caption
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(630, 20));                 // right of the items
    QTest::mouseClick(bar.get(), Qt::RightButton, {}, nuevo.center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toString(), QStringLiteral("NUEVO"));
}

// A disabled item raises nothing and takes no active mark. A disabled bar ignores the mouse, but
// KeyAnalisis still raises its item.
TEST_F(UtilKitTest, ADisabledItemOrBarRaisesNothingOnClick) {
    QSignalSpy clicks(bar.get(), &UtilKit::click);
    bar->setGrabarEnabled(false);
    Click("GRABAR");
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(bar->ActiveIndex(), -1);
    bar->setEnabled(false);
    Click("NUEVO");
    EXPECT_EQ(clicks.count(), 0);
    bar->KeyAnalisis(114);  // F3 still works
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toString(), QStringLiteral("NUEVO"));
}

// CheckClick carries the new state and comes before click. The second click turns the mark off
// again.
TEST_F(UtilKitTest, ACheckableItemRaisesCheckClickBeforeClick) {
    Record();
    bar->SetItemVisible(QStringLiteral("IMPRESORA"), true);
    Click("IMPRESORA");
    Click("IMPRESORA");
    EXPECT_EQ(events, (QStringList{"CheckClick IMPRESORA true", "click IMPRESORA", "CheckClick IMPRESORA false",
                                   "click IMPRESORA"}));
    EXPECT_FALSE(bar->ImpresoraChecked());
    // COMPARTIR is not checkable on a new bar.
    events.clear();
    bar->SetItemVisible(QStringLiteral("COMPARTIR"), true);
    Click("COMPARTIR");
    EXPECT_EQ(events, QStringList{"click COMPARTIR"});
}

// Replacing the printer item without the checkable flag makes it not checkable and drops its mark.
// The fourth argument true makes it checkable again.
TEST_F(UtilKitTest, AddingThePrinterWithoutACheckMarkTurnsItsCheckOff) {
    bar->setImpresoraChecked(true);
    bar->AddItem(QStringLiteral("IMPRESORA"), QStringLiteral("Imprimir"));
    EXPECT_FALSE(bar->ImpresoraCheckable());
    EXPECT_FALSE(bar->ImpresoraChecked());
    bar->AddItem(QStringLiteral("IMPRESORA"), QStringLiteral("Imprimir"), QString(), true);
    EXPECT_TRUE(bar->ImpresoraCheckable());
}

TEST_F(UtilKitTest, CheckMarksByTag) {
    bar->SetItemChecked(QStringLiteral("NUEVO"), true);  // not checkable: nothing
    EXPECT_FALSE(bar->ItemChecked(QStringLiteral("NUEVO")));
    bar->SetItemCheckable(QStringLiteral("NUEVO"), true);
    bar->SetItemChecked(QStringLiteral("NUEVO"), true);
    EXPECT_TRUE(bar->ItemChecked(QStringLiteral("NUEVO")));
    // Making an item not checkable also clears its mark.
    bar->SetItemCheckable(QStringLiteral("NUEVO"), false);
    EXPECT_FALSE(bar->ItemChecked(QStringLiteral("NUEVO")));
    // The printer's mark belongs to the bar and survives clearing the items.
    bar->SetItemChecked(QStringLiteral("IMPRESORA"), true);
    bar->ClearItems();
    EXPECT_TRUE(bar->ImpresoraChecked());
    EXPECT_FALSE(bar->ItemChecked(QStringLiteral("IMPRESORA")));  // no such item now
    bar->LoadDefaultItems();
    EXPECT_TRUE(bar->ItemChecked(QStringLiteral("IMPRESORA")));
}

// The key codes are the table's named keys. Esc raises CANCELAR, or CERRAR when CANCELAR is not
// usable, or nothing when neither is usable. A key raises its item only when that item is visible
// and enabled, but a disabled bar does not block keys.
TEST_F(UtilKitTest, KeysRaiseTheirUsableItem) {
    const struct {
        const char* name;
        int key;
        std::function<void(UtilKit&)> state;
        const char* tag;  // nullptr: nothing raised
    } kCases[] = {
        {"Esc cancels", 27, [](UtilKit&) {}, "CANCELAR"},
        {"Esc closes when there is nothing to cancel", 27, [](UtilKit& b) { b.setCancelarEnabled(false); }, "CERRAR"},
        {"Esc with neither", 27,
         [](UtilKit& b) {
             b.setCancelarVisible(false);
             b.setCerrarEnabled(false);
         },
         nullptr},
        {"F2 saves", 113, [](UtilKit&) {}, "GRABAR"},
        {"F2 with GRABAR disabled", 113, [](UtilKit& b) { b.setGrabarEnabled(false); }, nullptr},
        {"F3", 114, [](UtilKit&) {}, "NUEVO"},
        {"F4", 115, [](UtilKit&) {}, "REPORTE"},
        {"F5", 116, [](UtilKit&) {}, "CONSULTAR"},
        {"F5 with CONSULTAR hidden", 116, [](UtilKit& b) { b.setconsultarVisible(false); }, nullptr},
        {"F6 with PLANILLA hidden", 117, [](UtilKit&) {}, nullptr},
        {"F6 with PLANILLA shown", 117, [](UtilKit& b) { b.setPlanillaVisible(true); }, "PLANILLA"},
        {"F10", 121, [](UtilKit&) {}, "BORRAR"},
        {"F7 is no shortcut", 118, [](UtilKit&) {}, nullptr},
        {"Enter is no shortcut", 13, [](UtilKit&) {}, nullptr},
        {"the bar disabled", 113, [](UtilKit& b) { b.setEnabled(false); }, "GRABAR"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new bar for each row keeps one row's state from reaching the next.
        UtilKit fresh;
        c.state(fresh);
        QSignalSpy clicks(&fresh, &UtilKit::click);
        fresh.KeyAnalisis(c.key);
        if (!c.tag) {
            EXPECT_EQ(clicks.count(), 0);
            continue;
        }
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks[0][0].toString(), QString::fromLatin1(c.tag));
        EXPECT_EQ(fresh.ActiveIndex(), -1);  // a shortcut leaves the marks
    }
}

// Both handlers throw a VbError. The bar keeps the error from escaping: the click after a failing
// CheckClick is still emitted, and KeyAnalisis returns normally. That makes two clicks, one from
// the mouse and one from F2, and the mark and active item stay set.
TEST_F(UtilKitTest, AFailingHandlerDoesNotLeaveTheBar) {
    bar->SetItemVisible(QStringLiteral("IMPRESORA"), true);
    QSignalSpy clicks(bar.get(), &UtilKit::click);
    QObject::connect(bar.get(), &UtilKit::CheckClick, bar.get(), [](const QString&, bool) { throw VbError(5); });
    QObject::connect(bar.get(), &UtilKit::click, bar.get(), [](const QString&) { throw VbError(91); });
    Click("IMPRESORA");
    bar->KeyAnalisis(113);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_TRUE(bar->ImpresoraChecked());
    EXPECT_EQ(bar->ActiveIndex(), bar->FindItemByTag(QStringLiteral("IMPRESORA")));
}

TEST_F(UtilKitTest, EndingTheProgramFromAHandlerEndsIt) {
    // With ThrowOnEndProgram alive, EndProgram in a handler passes out of KeyAnalisis as
    // ProgramEnded. The bar does not absorb it as it absorbs a VbError.
    const ThrowOnEndProgram ending;
    QObject::connect(bar.get(), &UtilKit::click, bar.get(), [](const QString&) { EndProgram(0); });
    EXPECT_THROW(bar->KeyAnalisis(27), ProgramEnded);
}

// BORRAR is item 1 and GRABAR item 6. Hover and active marks are cleared when their item becomes
// disabled or hidden, and are refused for such items.
TEST_F(UtilKitTest, HoverAndActiveMarksFollowTheItems) {
    MoveTo(Centre("BORRAR"));
    EXPECT_EQ(bar->HoverIndex(), 1);
    MoveTo(QPoint(630, 20));
    EXPECT_EQ(bar->HoverIndex(), -1);
    MoveTo(Centre("BORRAR"));
    bar->SetItemEnabled(QStringLiteral("BORRAR"), false);  // disabling the hovered item clears the hover
    EXPECT_EQ(bar->HoverIndex(), -1);
    MoveTo(Centre("NUEVO"));
    MoveTo(Centre("BORRAR"));  // a disabled item takes no hover
    EXPECT_EQ(bar->HoverIndex(), -1);

    bar->SetActive(QStringLiteral("GRABAR"));
    EXPECT_EQ(bar->ActiveIndex(), 6);
    bar->SetActive(QStringLiteral("BORRAR"));  // disabled: nothing
    bar->SetActive(QStringLiteral("PLANILLA"));  // hidden: nothing
    EXPECT_EQ(bar->ActiveIndex(), 6);
    bar->SetItemVisible(QStringLiteral("GRABAR"), false);  // hiding the active item clears the mark
    EXPECT_EQ(bar->ActiveIndex(), -1);
    bar->SetActive(QStringLiteral("NUEVO"));
    MoveTo(Centre("NUEVO"));
    bar->SetItemEnabled(QStringLiteral("NUEVO"), false);  // disabling clears both marks
    EXPECT_EQ(bar->ActiveIndex(), -1);
    EXPECT_EQ(bar->HoverIndex(), -1);
}

// Hiding BORRAR gives it an empty rectangle, and REPORTE moves left to one item step of 64 pixels
// after NUEVO.
TEST_F(UtilKitTest, HiddenItemsTakeNoRoom) {
    const QRect reporte = bar->ItemRect(QStringLiteral("REPORTE"));
    bar->setBorrarVisible(false);
    EXPECT_TRUE(bar->ItemRect(QStringLiteral("BORRAR")).isEmpty());
    EXPECT_EQ(bar->ItemRect(QStringLiteral("REPORTE")).x(), bar->ItemRect(QStringLiteral("NUEVO")).x() + 64);
    EXPECT_LT(bar->ItemRect(QStringLiteral("REPORTE")).x(), reporte.x());
}

TEST_F(UtilKitTest, AddingAnItemReplacesOneWithTheSameTag) {
    bar->SetItemEnabled(QStringLiteral("NUEVO"), false);
    bar->SetItemBadge(QStringLiteral("NUEVO"), 4);
    bar->SetItemCheckable(QStringLiteral("NUEVO"), true);
    bar->SetItemChecked(QStringLiteral("NUEVO"), true);
    // The tag is matched after trimming and in any case, and the item is replaced in place at
    // index 0. Its enabled state, badge and check mark are kept, the trimmed tag text is stored,
    // and a blank tooltip falls back to the caption.
    EXPECT_TRUE(bar->AddItem(QStringLiteral(" nuevo "), QStringLiteral("Alta"), QStringLiteral("   "), true));
    EXPECT_EQ(bar->ItemCount(), 19);
    const BarItem& item = bar->Item(0);
    EXPECT_EQ(item.ItemTag, QStringLiteral("nuevo"));
    EXPECT_EQ(item.ItemCaption, QStringLiteral("Alta"));
    EXPECT_EQ(item.ItemToolTip, QStringLiteral("Alta"));
    EXPECT_TRUE(item.IsVisible);
    EXPECT_FALSE(item.IsEnabled);
    EXPECT_EQ(item.BadgeCount, 4);
    EXPECT_TRUE(item.IsChecked);
    // A blank tag is refused and the count does not change.
    EXPECT_FALSE(bar->AddItem(QStringLiteral("   "), QStringLiteral("X")));
    EXPECT_EQ(bar->ItemCount(), 19);
    EXPECT_TRUE(bar->AddItem(QStringLiteral("EXTRA"), QStringLiteral("Extra")));
    // A new tag is appended after the 19 defaults.
    EXPECT_EQ(bar->FindItemByTag(QStringLiteral("EXTRA")), 19);
    EXPECT_EQ(bar->ItemCapacity(), 37);
    // SetItemIcon returns false for this path.
    EXPECT_FALSE(bar->SetItemIcon(QStringLiteral("EXTRA"), QStringLiteral("/tmp/x.png")));
}

TEST_F(UtilKitTest, BadgesAndCaptionsAsShown) {
    // A badge of 120 is shown. A negative count is stored as 0 and hides the badge.
    bar->SetItemBadge(QStringLiteral("GRABAR"), 120);
    EXPECT_TRUE(bar->Placement().items[6].badgeVisible);
    bar->SetItemBadge(QStringLiteral("GRABAR"), -5);
    EXPECT_EQ(bar->Item(6).BadgeCount, 0);
    EXPECT_FALSE(bar->Placement().items[6].badgeVisible);
    bar->SetItemAttention(QStringLiteral("GRABAR"), true, VbRgb(1, 2, 3));
    // SetItemAviso leaves AttentionColor as SetItemAttention set it.
    bar->SetItemAviso(QStringLiteral("GRABAR"), true);  // -1 keeps the colour
    EXPECT_TRUE(bar->ItemAviso(QStringLiteral("GRABAR")));
    EXPECT_EQ(bar->Item(6).AttentionColor, VbRgb(1, 2, 3));

    // A caption too wide for its tile ends in "...", and its spaces are replaced with non-breaking
    // spaces (U+00A0).
    bar->AddItem(QStringLiteral("LARGO"), QStringLiteral("Una leyenda larguisima"));
    const QString shown = bar->CaptionShown(QStringLiteral("LARGO"));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u' '));
    EXPECT_TRUE(shown.contains(QChar(0xA0)));
    EXPECT_EQ(bar->CaptionShown(QStringLiteral("NUEVO")), QStringLiteral("Nuevo"));
}

TEST_F(UtilKitTest, TheReportSetThenTheDefaultsShowTheirOwnCaptions) {
    // The report set holds 5 items with their own captions. LoadDefaultItems brings back the 19
    // defaults with captions matching their tags.
    bar->LoadDefaultItemsReportes();
    EXPECT_EQ(bar->ItemCount(), 5);
    EXPECT_EQ(bar->CaptionShown(QStringLiteral("PANTALLA")), QStringLiteral("Pantalla"));
    bar->LoadDefaultItems();
    for (const char* tag : {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR"})
        EXPECT_EQ(bar->Item(bar->FindItemByTag(QString::fromLatin1(tag))).ItemCaption.toUpper(),
                  QString::fromLatin1(tag));
}

TEST_F(UtilKitTest, LosingTheFocusClearsTheMarks) {
    QWidget window;
    // The window owns both widgets and deletes them.
    auto* docked = new UtilKit(&window);
    docked->resize(641, 65);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    window.show();
    // Focus changes need an active window; kPlazoMs limits the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, test::kPlazoMs));
    // A mouse click gives the bar focus and marks NUEVO active, so the focus loss below has a mark
    // to clear.
    QTest::mouseClick(docked, Qt::LeftButton, {}, docked->ItemRect(QStringLiteral("NUEVO")).center());
    EXPECT_EQ(docked->ActiveIndex(), 0);
    EXPECT_TRUE(docked->hasFocus());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(docked->ActiveIndex(), -1);
}

TEST_F(UtilKitTest, StylesAndTheDarkLook) {
    // ApplyColorStyle brings out-of-range styles to 2, as setEstilo does, and Theme follows
    // Estilo.
    for (const auto& [given, style] : {std::pair<qint16, qint16>{0, 2}, {6, 2}, {3, 3}, {5, 5}}) {
        bar->ApplyColorStyle(given);
        EXPECT_EQ(bar->Estilo(), style) << given;
    }
    bar->setEstilo(-1);
    EXPECT_EQ(bar->Estilo(), 2);
    bar->setEstilo(3);
    EXPECT_EQ(bar->Theme(), 3);
    EXPECT_EQ(bar->NormalBackColor(), VbRgb(160, 155, 135));

    qputenv("USERNAME", "caja1");
    Ini({"[CAJA1Styles]", "Styles=3"});
    QSignalSpy notices(bar.get(), &UtilKit::PropertyChanged);
    // setTheme ignores its argument, resolves the style again from the INI file and emits only
    // "Theme".
    bar->setTheme(1);  // the value is not used: the INI file gives 3, style 4
    EXPECT_EQ(bar->Estilo(), 4);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), QStringLiteral("Theme"));

    // The dark look keeps IconPx at 42 despite the 64 passed, and keeps the item height. It turns
    // captions off, sets the gap to 0 and the dark colours, and emits no notice.
    bar->AplicarEstiloVSCode(false, 64);
    EXPECT_EQ(bar->IconPx(), 42);
    EXPECT_EQ(bar->ItemHeight(), 600);
    EXPECT_EQ(bar->Estilo(), 4);
    EXPECT_FALSE(bar->ShowCaptions());
    EXPECT_TRUE(bar->EstiloVSCode());
    EXPECT_EQ(bar->NormalBackColor(), VbRgb(52, 52, 52));
    EXPECT_EQ(bar->ItemGap(), 0);
    EXPECT_EQ(notices.count(), 1);  // the dark look marks nothing changed
}

// The colours on the screen: background, band fill, tiles of each state,
// badge, check box and attention dot.
TEST_F(UtilKitTest, TheRenderedBarShowsTheStyleColours) {
    // (636, 30) lies right of the last item, so it shows the bar background.
    for (qint16 style = 1; style <= 5; ++style) {
        bar->ApplyColorStyle(style);
        EXPECT_EQ(Pixel({636, 30}), ToQColor(PaletteOfStyle(style).normalBack)) << style;
    }
    // 100 pixels is 1500 twips. Below 975 twips (65 pixels) the band fill is painted instead of
    // the background.
    bar->resize(641, 100);  // 1500 twips: the band fill shows under 975
    EXPECT_EQ(Pixel({300, 90}), ToQColor(BandFillColor(PaletteOfStyle(5).normalBack)));
    bar->resize(641, 65);

    const QRect nuevo = bar->ItemRect(QStringLiteral("NUEVO"));
    const QPoint tileCorner = nuevo.topLeft() + QPoint(3, 6);
    // In style 5 a tile's normal colour equals the palette's normal background, 122.
    EXPECT_EQ(Pixel(tileCorner), QColor(122, 122, 122));
    bar->SetActive(QStringLiteral("NUEVO"));
    EXPECT_EQ(Pixel(tileCorner), QColor(102, 102, 102));  // active in style 5
    bar->SetItemEnabled(QStringLiteral("NUEVO"), false);
    EXPECT_EQ(Pixel(tileCorner), QColor(116, 116, 116));  // not usable

    bar->SetItemBadge(QStringLiteral("GRABAR"), 7);
    const QRect grabar = bar->ItemRect(QStringLiteral("GRABAR"));
    EXPECT_EQ(Pixel(QPoint(grabar.x() + 36, 3)), QColor(0, 120, 215));  // the badge at x + 525 twips, y 25

    bar->SetItemAttention(QStringLiteral("CERRAR"), true, VbRgb(220, 64, 64));
    const QRect cerrar = bar->ItemRect(QStringLiteral("CERRAR"));
    // The dot at (742, 98) twips of the tile, whose top is at -50.
    EXPECT_EQ(Pixel(QPoint(cerrar.x() + 49, 3)), QColor(220, 64, 64));

    bar->SetItemCheckable(QStringLiteral("BORRAR"), true);
    const QRect borrar = bar->ItemRect(QStringLiteral("BORRAR"));
    // The left side of the box frame at x 596 twips of the tile.
    EXPECT_EQ(Pixel(QPoint(borrar.x() + 39, 8)), QColor(238, 238, 238));
}

// The number of pixels of an item's tile, above its caption, in `color`.
int PixelsOf(const QImage& image, const QRect& tile, const QColor& color) {
    // Rows above the widget are skipped, because a tile can start above it (its top at -50 twips).
    // Both loops stop short of QRect's inclusive right and bottom edges.
    int n = 0;
    for (int y = std::max(tile.top(), 0); y < tile.bottom() && y < image.height(); ++y)
        for (int x = tile.left(); x < tile.right(); ++x)
            if (image.pixelColor(x, y) == color) ++n;
    return n;
}

// Icon files are matched by tag in any case, with _OVER and _DIS variants for the lit and disabled
// states.
TEST_F(UtilKitTest, IconFilesByStateAndTheBuiltInPictures) {
    const auto save = [this](const char* name, const QColor& color) {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(dir_.filePath(QString::fromLatin1(name)), "PNG"));
    };
    save("nuevo.png", Qt::red);
    save("NUEVO_OVER.PNG", Qt::green);
    save("Nuevo_Dis.png", Qt::blue);
    // An unreadable GRABAR.png counts as an icon but draws no picture.
    QFile broken(dir_.filePath(QStringLiteral("GRABAR.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    // Before the icons are looked up, NUEVO shows its built-in picture in white.
    EXPECT_GT(PixelsOf(bar->grab().toImage(), bar->ItemRect(QStringLiteral("NUEVO")), Qt::white), 20);
    bar->LoadIconsFromFolder(Folder());
    // LoadIconsFromFolder stores the folder with a trailing '/'.
    EXPECT_EQ(bar->ImageFolder(), Folder() + u'/');
    EXPECT_TRUE(bar->Item(0).HasIcon);
    EXPECT_TRUE(bar->Item(6).HasIcon);  // a file that cannot be read still counts
    const QPoint nuevo = Centre("NUEVO");
    EXPECT_EQ(Pixel(nuevo), QColor(Qt::red));
    EXPECT_TRUE(bar->Item(0).LastIconPath.endsWith(QStringLiteral("nuevo.png")));
    // The _OVER picture is used for the hovered item and also for the active one. The _DIS picture
    // is used when the item or the whole bar is disabled.
    MoveTo(nuevo);
    EXPECT_EQ(bar->HoverIndex(), 0);
    EXPECT_EQ(Pixel(nuevo), QColor(Qt::green));
    MoveTo(QPoint(630, 20));
    bar->SetActive(QStringLiteral("NUEVO"));  // the active item is lit as well
    EXPECT_EQ(Pixel(nuevo), QColor(Qt::green));
    bar->SetItemEnabled(QStringLiteral("NUEVO"), false);
    EXPECT_EQ(Pixel(nuevo), QColor(Qt::blue));
    bar->SetItemEnabled(QStringLiteral("NUEVO"), true);
    bar->setEnabled(false);
    EXPECT_EQ(Pixel(nuevo), QColor(Qt::blue));
    // GRABAR shows no picture at all; CERRAR, without a file, its built-in one.
    const QImage shown = bar->grab().toImage();
    // Grey 105 is the colour these checks expect for the built-in picture: GRABAR has none of it,
    // while CERRAR, with no file, shows its built-in picture.
    EXPECT_EQ(PixelsOf(shown, bar->ItemRect(QStringLiteral("GRABAR")), QColor(105, 105, 105)), 0);
    EXPECT_GT(PixelsOf(shown, bar->ItemRect(QStringLiteral("CERRAR")), QColor(105, 105, 105)), 20);
}

TEST_F(UtilKitTest, TheLookHandsTheRealBarItsTheme) {
    QWidget form;
    // As a child of the form, the bar is reached by AplicaSkinFormulario.
    bar->setParent(&form);
    AplicaSkinFormulario(&form, true);  // no INI entries: skin 4, theme 5
    EXPECT_EQ(bar->Estilo(), 5);
    qputenv("USERNAME", "u1");
    // Styles=1 is read again on the next call and gives style 2.
    Ini({"[U1_Styles]", "Styles=1"});
    AplicaSkinFormulario(&form, true);
    EXPECT_EQ(bar->Estilo(), 2);
    // Detaching the bar stops the form, destroyed at the end of the test, from deleting a bar that
    // the unique_ptr also owns.
    bar->setParent(nullptr);
}

}  // namespace
}  // namespace qz
