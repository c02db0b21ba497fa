#include "outside/components/UtilFormulario.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace qz {
namespace {

TEST(UtilFormulario, FindsTheFieldByItsBoundColumnIgnoringCase) {
    std::vector<std::unique_ptr<QLineEdit>> owned;
    std::vector<QLineEdit*> fields;
    for (const char* column : {"CajaOrigen", "CajaDestino", "", "Fecha"}) {
        owned.push_back(std::make_unique<QLineEdit>());
        if (*column)
            owned.back()->setProperty("DataField", column);
        fields.push_back(owned.back().get());
    }
    fields.push_back(nullptr);
    struct Case { const char* name; int expected; };
    const Case cases[] = {{"CajaOrigen", 0}, {"cajadestino", 1}, {"FECHA", 3}, {"CABCUENTA", -1}, {"", -1}};
    const UtilFormulario util;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(util.IndiceControl(c.name, fields), c.expected);
    }
}

TEST(UtilFormulario, FiltersKeysPerField) {
    const UtilFormulario util;
    QLineEdit plain, amount, date, upper;
    UtilFormulario::AsignaFiltro(&amount, UtilFormulario::Filtro::Numero);
    UtilFormulario::AsignaFiltro(&date, UtilFormulario::Filtro::Fecha);
    UtilFormulario::AsignaFiltro(&upper, UtilFormulario::Filtro::Mayusculas);
    struct Case { const char* name; QLineEdit* field; int key; int expected; };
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
    form.show();
    first->setFocus();
    UtilFormulario().AvanzaFoco(13, first);
    EXPECT_EQ(form.focusWidget(), next);
}

} // namespace
} // namespace qz
