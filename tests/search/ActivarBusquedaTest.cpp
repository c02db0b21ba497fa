/*
 * Tests the helpers behind opening the code search from a field: which key codes open or repeat a
 * search, how a Qt key event becomes a numeric key code, which field tags never search, how wide
 * the search control opens, and where it goes. Position is worked out in two steps: ContenedoresDe
 * walks the widget tree and collects up to five container offsets, and PosicionPorContenedores
 * adds them to the field's position and lifts the result by Px(20). The last tests drive
 * ActivarBusquedaCodigo on real widgets to check that refused keys or tags leave the control
 * hidden and each placement mode.
 */
#include "controls/search/Rt_BusquedaCodigo.h"

#include "controls/search/BusquedaCodigo.h"
#include "controls/search/CalendarioBusqueda.h"
#include "outside/components/FormLayout.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace qz {
namespace {

struct CasoTecla {
    const char* nombre;
    int codigo;
    bool busca;
};

// The cases sit on the edges of ranges: F1 through F11 (112 to 122) search but F12 (123) does not;
// 46 and 48 search while 47 between them does not; the keypad's 96 to 111 all search.
const CasoTecla kTeclas[] = {
    {"F5", 116, true},          {"blank", 32, true},          {"0", 48, true},
    {"9", 57, true},            {"A", 65, true},              {"Z", 90, true},
    {"keypad 0", 96, true},     {"keypad *", 106, true},      {"keypad /", 111, true},
    {"F1", 112, true},          {"F11", 122, true},           {"F12", 123, false},
    {"Delete", 46, true},       {"Backspace", 8, true},       {"Enter", 13, false},
    {"Tab", 9, false},          {"Esc", 27, false},           {"Left", 37, false},
    {"Down", 40, false},        {"Insert", 45, false},        {"slash above the keypad", 47, false},
    {"Windows key", 91, false}, {"comma", 188, false},        {"ene", 192, false},
};

TEST(ActivarBusquedaCodigo, TeclasQueAbrenOVuelvenABuscar) {
    for (const CasoTecla& c : kTeclas) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(TeclaDeBusqueda(c.codigo), c.busca);
    }
}

struct CasoCodigo {
    const char* nombre;
    int tecla;
    Qt::KeyboardModifiers modificadores;
    int codigo;
};

// The keypad modifier changes the code: 7 gives 55 plain and 103 on the keypad, a period 190 plain
// and 110 on the keypad. Shift does not change a letter's code, and both Enter keys give 13.
const CasoCodigo kCodigos[] = {
    {"a letter, any case", Qt::Key_A, Qt::NoModifier, 65},
    {"a letter with shift", Qt::Key_Q, Qt::ShiftModifier, 81},
    {"a digit", Qt::Key_7, Qt::NoModifier, 55},
    {"a keypad digit", Qt::Key_7, Qt::KeypadModifier, 103},
    {"the keypad's asterisk", Qt::Key_Asterisk, Qt::KeypadModifier, 106},
    {"the keypad's decimal point", Qt::Key_Period, Qt::KeypadModifier, 110},
    {"a plain period", Qt::Key_Period, Qt::NoModifier, 190},
    {"F5", Qt::Key_F5, Qt::NoModifier, 116},
    {"F12", Qt::Key_F12, Qt::NoModifier, 123},
    {"Enter", Qt::Key_Return, Qt::NoModifier, 13},
    {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, 13},
    {"Down", Qt::Key_Down, Qt::NoModifier, 40},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, 46},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 8},
    {"blank", Qt::Key_Space, Qt::NoModifier, 32},
};

TEST(ActivarBusquedaCodigo, CodigosDeTeclaComoLosNumeraLaSuite) {
    for (const CasoCodigo& c : kCodigos) {
        SCOPED_TRACE(c.nombre);
        const QKeyEvent e(QEvent::KeyRelease, c.tecla, c.modificadores);
        EXPECT_EQ(KeyCodeVb(e), c.codigo);
    }
}

struct CasoTag {
    const char* tag;
    bool sinBusqueda;
};

// Spacing and case alone do not decide: the padded lower-case postal-code tag and "  Zona" count,
// while " REC" and "OT_E " do not. An empty tag never counts.
const CasoTag kTags[] = {
    {"TA_CODIGOSPOSTALES", true}, {" ta_codigospostales ", true}, {"ZONA", true},          {"  Zona", true},
    {"V_MA_PRECIOSCAB", true},    {"clasepr", true},              {"VT_MAPINFO_CALLES", true}, {"MAPINFO_LOCALIDADES", true},
    {"MAPINFO_LOCALIDADESCP", true}, {"AP_COMPROBANTES", true},   {"NROPRCOSTO", true},    {"rec", true},
    {"OT_E", true},               {"MA_CUENTASSUC", true},        {" REC", false},         {"OT_E ", false},
    {"V_Ta_Cajas", false},        {"Fecha", false},               {"", false},
};

TEST(ActivarBusquedaCodigo, LosDoceCamposQueNuncaBuscan) {
    for (const CasoTag& c : kTags) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(TagSinBusqueda(QString::fromLatin1(c.tag)), c.sinBusqueda);
    }
}

// Wide fields keep their width, 5000 stays 5000 whatever the tag. A field 1095 wide grows to 2295
// for a date tag, in any case, and to 3900 for TA_COMPROBANTES; a field already 3900 wide stays as
// it is.
TEST(ActivarBusquedaCodigo, AnchosYFechas) {
    EXPECT_EQ(AnchoBusqueda(Px(5000), QStringLiteral("V_Ta_Cajas")), Px(5000));
    EXPECT_EQ(AnchoBusqueda(Px(5000), QStringLiteral("Fecha")), Px(5000));
    EXPECT_EQ(AnchoBusqueda(Px(1095), QStringLiteral("fecha")), Px(2295));
    EXPECT_EQ(AnchoBusqueda(Px(1095), QStringLiteral("TA_COMPROBANTES")), Px(3900));
    EXPECT_EQ(AnchoBusqueda(Px(3900), QStringLiteral("V_Ta_Cajas")), Px(3900));
}

// Each container's offset is added to the field's position: {10,20} in a frame at {40,60} gives
// {50,80}, lifted by Px(20). When the walk did not end at a container-less level, its last offset
// is left out: 16 is not added in the fifth case.
TEST(ActivarBusquedaCodigo, PosicionSegunLosContenedores) {
    // A field on the form: the walk reads the form, then finds no container.
    EXPECT_EQ(PosicionPorContenedores({100, 50}, {{{300, 200}}, true}), QPoint(100, 50 - Px(20)));
    // In a frame on the form.
    EXPECT_EQ(PosicionPorContenedores({10, 20}, {{{40, 60}, {300, 200}}, true}), QPoint(50, 80 - Px(20)));
    // With no container at all.
    EXPECT_EQ(PosicionPorContenedores({10, 20}, {{}, true}), QPoint(10, 20 - Px(20)));
    // Five levels read, the fifth left out.
    EXPECT_EQ(PosicionPorContenedores({1, 1}, {{{1, 0}, {2, 0}, {4, 0}, {8, 0}, {16, 0}}, false}),
              QPoint(1 + 1 + 2 + 4 + 8, 1 - Px(20)));
}

// The chain holds the frame and then the form, the frame's offset first; the form has no parent,
// so the walk ends without a container.
TEST(ActivarBusquedaCodigo, LaCadenaSeLeeEnElArbolDeWidgets) {
    QWidget form;
    auto* marco = new QFrame(&form);
    marco->move(40, 60);
    auto* campo = new QLineEdit(marco);
    campo->move(10, 20);
    const CadenaContenedores cadena = ContenedoresDe(*campo);
    ASSERT_EQ(cadena.posiciones.size(), 2u);
    EXPECT_EQ(cadena.posiciones[0], QPoint(40, 60));
    EXPECT_TRUE(cadena.terminoSinContenedor);
    EXPECT_EQ(PosicionPorContenedores(campo->pos(), cadena), QPoint(50, 80 - Px(20)));

    // Seven frames deep: only five levels are walked.
    QWidget* padre = &form;
    // Frame i sits 1<<i to the right, so the seven frames lie at 1 to 64. Walking up from the
    // field reads 64, 32, 16, 8 and 4; the fifth level is read but not added, which gives the x of
    // 3+64+32+16+8.
    for (int i = 0; i < 7; ++i) {
        auto* f = new QFrame(padre);
        f->move(1 << i, 0);
        padre = f;
    }
    auto* hondo = new QLineEdit(padre);
    hondo->move(3, 30);
    const CadenaContenedores profunda = ContenedoresDe(*hondo);
    EXPECT_EQ(profunda.posiciones.size(), 5u);
    EXPECT_FALSE(profunda.terminoSinContenedor);
    EXPECT_EQ(PosicionPorContenedores(hondo->pos(), profunda), QPoint(3 + 64 + 32 + 16 + 8, 30 - Px(20)));
}

// 'A' is a search key, but the ZONA tag refuses it; V_Ta_Cajas searches, but Enter (13) is not a
// search key. In both cases the control stays hidden and gets no table.
TEST(ActivarBusquedaCodigo, OtrasTeclasYCamposSinBusquedaNoHacenNada) {
    QWidget form;
    auto* campo = new QLineEdit(&form);
    campo->setProperty("Tag", QStringLiteral("ZONA"));
    BusquedaCodigo ctl(&form);
    ActivarBusquedaCodigo(ctl, *campo, 'A', QStringLiteral("0"));
    EXPECT_TRUE(ctl.isHidden());
    EXPECT_TRUE(ctl.Tabla.isEmpty());
    campo->setProperty("Tag", QStringLiteral("V_Ta_Cajas"));
    ActivarBusquedaCodigo(ctl, *campo, 13, QStringLiteral("0"));
    EXPECT_TRUE(ctl.isHidden());
    EXPECT_TRUE(ctl.Tabla.isEmpty());
}

// Mode "1" uses only the field's own position, {10,20} lifted by Px(20), and leaves the frame out;
// mode "2" puts the control at the origin; mode "0" adds the frame's {40,60}. Hiding the control
// between calls starts each call from the hidden state the first call had.
TEST(ActivarBusquedaCodigo, ModosDeUbicacion) {
    QWidget form;
    auto* marco = new QFrame(&form);
    marco->move(40, 60);
    auto* campo = new QLineEdit(marco);
    campo->setGeometry(10, 20, Px(5000), 21);
    campo->setProperty("Tag", QStringLiteral("Fecha"));
    BusquedaCodigo ctl(&form);
    form.show();
    ActivarBusquedaCodigo(ctl, *campo, 116, QStringLiteral("1"));
    EXPECT_EQ(ctl.pos(), QPoint(10, 20 - Px(20)));
    ctl.hide();
    ActivarBusquedaCodigo(ctl, *campo, 116, QStringLiteral("2"));
    EXPECT_EQ(ctl.pos(), QPoint(0, 0));
    ctl.hide();
    ActivarBusquedaCodigo(ctl, *campo, 116, QStringLiteral("0"));
    EXPECT_EQ(ctl.pos(), QPoint(50, 80 - Px(20)));
    // A date control takes the picker's size whatever the field asked for.
    EXPECT_EQ(ctl.width(), ctl.Calendar->width());
}

}  // namespace
}  // namespace qz
