/*
 * Helpers for form fields, kept in one program-wide instance: finding a field by its bound column
 * through the "DataField" property, telling Enter apart, moving the focus along the Tab chain
 * inside the focused window, and filtering typed characters. AsignaFiltro stores a filter code on
 * the control as a dynamic property, and FiltraTecla reads it back; a control never given one
 * reads as 0, the first Filtro value.
 */
#include "outside/components/UtilFormulario.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace qz {
namespace {

constexpr auto kFilterProperty = "FiltroTecla";
constexpr int kEnterCharacter = 13;

// A widget qualifies only if its focus policy includes Tab, it is enabled, and it is visible
// within its own window, so AvanzaFoco skips disabled or hidden fields.
bool takesTabFocus(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(w->window())
           && !w->isHidden();
}

// Numero also takes minus, point and comma, so either decimal separator can be typed. Mayusculas
// and Ninguno fall to the default and take every character, though FiltraTecla handles Mayusculas
// before calling this.
bool acceptedBy(UtilFormulario::Filtro filtro, QChar c) {
    switch (filtro) {
    case UtilFormulario::Filtro::Numero:
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(',');
    case UtilFormulario::Filtro::Entero:
        return c.isDigit() || c == QLatin1Char('-');
    case UtilFormulario::Filtro::Fecha:
        return c.isDigit() || c == QLatin1Char('/');
    default:
        return true;
    }
}

} // namespace

bool UtilFormulario::EstaLigadoA(const QObject* control, const QString& nombre) {
    const QVariant bound = control->property("DataField");
    return bound.isValid() && bound.toString().compare(nombre, Qt::CaseInsensitive) == 0;
}

bool UtilFormulario::EsTeclaEnter(int tecla) const {
    return tecla == kEnterCharacter || tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

void UtilFormulario::AvanzaFoco(int, QWidget* desde) const {
    QWidget* from = desde ? desde : QApplication::focusWidget();
    if (!from)
        return;
    // Walks the chain from the widget after `from` until it comes back round to it. The chain can
    // pass through other windows, hence the window check; when nothing qualifies, the focus stays
    // where it is.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() == from->window() && takesTabFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

int UtilFormulario::FiltraTecla(const QObject* control, int caracter) const {
    if (!control || caracter < 32)
        return caracter;
    // An unset property makes toInt give 0, which casts to Ninguno.
    const auto filtro = static_cast<Filtro>(control->property(kFilterProperty).toInt());
    const QChar c(static_cast<char16_t>(caracter));
    if (filtro == Filtro::Mayusculas)
        return c.toUpper().unicode();
    return acceptedBy(filtro, c) ? caracter : 0;
}

void UtilFormulario::AsignaFiltro(QObject* control, Filtro filtro) {
    control->setProperty(kFilterProperty, static_cast<int>(filtro));
}

UtilFormulario& gUtilFormulario() {
    static UtilFormulario instance;
    return instance;
}

} // namespace qz
