/*
 * Tests the form helpers: finding a field by its bound column, per-field key filters, Enter
 * detection and moving the focus on. The lookup test is a template run on two field types, so the
 * same expectations hold whether DataField is a dynamic property or a declared one. Filters are
 * attached with AsignaFiltro, then FiltraTecla is asked about single keys.
 */
#include "outside/components/UtilFormulario.h"
#include "outside/controls/CampoTexto.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace qz {
namespace {

// The same on a plain line edit, whose DataField is a dynamic property, and
// on a CampoTexto, which declares it: a field never bound is bound to
// nothing, not even to an empty name.
template <class Field>
void ExpectFieldsFoundByColumn() {
    std::vector<std::unique_ptr<Field>> owned;
    std::vector<Field*> fields;
    for (const char* column : std::initializer_list<const char*>{"CajaOrigen", "CajaDestino", nullptr, "Fecha"}) {
        owned.push_back(std::make_unique<Field>());
        if (column) owned.back()->setProperty("DataField", column);
        fields.push_back(owned.back().get());
    }
    // A null entry at the end: the lookup has to step over it, and over the unbound third field,
    // without a match.
    fields.push_back(nullptr);
    struct Case { const char* name; int expected; };
    // An empty name finds nothing because the third field has no DataField at all; only once that
    // property is set to an empty string does "" find index 2.
    const Case cases[] = {{"CajaOrigen", 0}, {"cajadestino", 1}, {"FECHA", 3}, {"CABCUENTA", -1}, {"", -1}};
    const UtilFormulario util;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(util.IndiceControl(c.name, fields), c.expected);
    }
    EXPECT_FALSE(owned[2]->property("DataField").isValid());
    owned[2]->setProperty("DataField", QString());
    EXPECT_EQ(util.IndiceControl("", fields), 2);
    // Rebinding index 1 drops its old name: the old column is no longer found, and the new one is
    // found in any letter case.
    owned[1]->setProperty("DataField", "Otra");
    EXPECT_EQ(util.IndiceControl("CajaDestino", fields), -1);
    EXPECT_EQ(util.IndiceControl("otra", fields), 1);
}

TEST(UtilFormulario, FindsTheFieldByItsBoundColumnIgnoringCase) {
    ExpectFieldsFoundByColumn<QLineEdit>();
    ExpectFieldsFoundByColumn<CampoTexto>();
    CampoTexto field;
    field.setDataField("Detalle");
    EXPECT_EQ(field.property("DataField").toString(), "Detalle");
    field.setProperty("DataField", "TC");
    EXPECT_EQ(field.DataField(), "TC");
}

TEST(UtilFormulario, FiltersKeysPerField) {
    const UtilFormulario util;
    QLineEdit plain, amount, date, upper;
    UtilFormulario::AsignaFiltro(&amount, UtilFormulario::Filtro::Numero);
    UtilFormulario::AsignaFiltro(&date, UtilFormulario::Filtro::Fecha);
    UtilFormulario::AsignaFiltro(&upper, UtilFormulario::Filtro::Mayusculas);
    struct Case { const char* name; QLineEdit* field; int key; int expected; };
    // FiltraTecla returns the key to use, or 0 when the filter refuses it. Backspace (8) passes
    // even the number filter, and the upper-case filter maps 0xF1 to 0xD1.
    const Case cases[] = {
        {"no filter", &plain, 'x', 'x'},
        {"digit in amount", &amount, '7', '7'},
        {"comma in amount", &amount, ',', ','},
        {"letter in amount", &amount, 'x', 0},
        {"backspace passes", &amount, 8, 8},
        {"slash in date", &date, '/', '/'},
        {"letter in date", &date, 'a', 0},
        {"upper case", &upper, 0xF1, 0xD1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(util.FiltraTecla(c.field, c.key), c.expected);
    }
    EXPECT_TRUE(util.EsTeclaEnter(13));
    EXPECT_TRUE(util.EsTeclaEnter(Qt::Key_Enter));
    EXPECT_FALSE(util.EsTeclaEnter(Qt::Key_Tab));
}

} // namespace
} // namespace qz

namespace qz {
namespace {

TEST(UtilFormulario, AdvancesFocusPastFieldsThatCannotTakeIt) {
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* disabled = new QLineEdit(&form);
    auto* hidden = new QLineEdit(&form);
    auto* next = new QLineEdit(&form);
    disabled->setEnabled(false);
    hidden->hide();
    // Shown so that the fields count as visible; without it every field would be invisible, and
    // hidden would not differ from next.
    form.show();
    first->setFocus();
    // 13 is taken as Enter, which moves the focus on from first, past the disabled and the hidden
    // field.
    UtilFormulario().AvanzaFoco(13, first);
    EXPECT_EQ(form.focusWidget(), next);
}

} // namespace
} // namespace qz
