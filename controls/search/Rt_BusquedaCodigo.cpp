/*
 * Decides, from a field's Tag and a key code, whether the search control opens over a QLineEdit,
 * searches again while already open, or stays out of the way. ActivarBusquedaCodigo filters by tag
 * and key, then either hands off to AbreSobreCampo or refreshes the open control. AbreSobreCampo
 * places the control with the container walk (ContenedoresDe feeding PosicionPorContenedores) and
 * sizes it with AnchoBusqueda. A temporary Tag rewrite is undone on every exit by a scope guard.
 * KeyCodeVb turns Qt key events into the VB numbering that the key filter tests.
 */
#include "controls/search/Rt_BusquedaCodigo.h"

#include "base/Text.h"
#include "controls/search/BusquedaCodigo.h"
#include "outside/components/FormLayout.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>

namespace qz {

namespace {

const char* const kTag = "Tag";
// F5 in VB numbering: 112 for F1 plus 4, the same value KeyCodeVb gives Qt::Key_F5.
constexpr int kTeclaF5 = 116;
// Caps the parent walk, so a deeply nested field reads only its five nearest containers.
constexpr int kNivelesDeContenedores = 5;

bool EsFecha(const QString& tag) { return EqualsText(tag, QLatin1String("FECHA")); }

QPoint PosicionDelControl(const QLineEdit& campo, const QString& modo) {
    if (modo == u"0") return PosicionPorContenedores(campo.pos(), ContenedoresDe(campo));
    // Mode "1" ignores the containers: the field's own position is lifted by Px(20).
    if (modo == u"1") return campo.pos() - QPoint(0, Px(20));
    return {0, 0};
}

// Places and sizes the control over the field, shows it and runs its first
// search; a code field then shows again the text it had at that moment. The
// search box starts from the field's text, an empty one too: what another
// field left in it (a date picked a moment ago) would be taken with the code
// typed next.
void AbreSobreCampo(BusquedaCodigo& ctl, QLineEdit& campo, const QString& modo) {
    const QString tag = campo.property(kTag).toString();
    // Read before the control takes focus, which would otherwise leave the field's cursor out of
    // reach.
    ctl.SelStartInicial = campo.cursorPosition();
    ctl.move(PosicionDelControl(campo, modo));
    const int ancho = AnchoBusqueda(campo.width(), tag);
    ctl.CodigoAnt = campo.text();
    ctl.TxtBusqueda->setText(VbTrim(campo.text()));
    // Ten field heights tall, so a 20 px field gets a 200 px control.
    ctl.resize(ancho, 10 * campo.height());
    ctl.show();
    ctl.raise();
    ctl.setFocus();
    ctl.Buscar = campo.text();
    ctl.Busqueda();
    // Puts back CodigoAnt, the text read before the first search, over whatever the search left in
    // a non-date field.
    if (tag.toUpper() != u"FECHA") campo.setText(ctl.CodigoAnt);
    ctl.show();
}

}  // namespace

bool TagSinBusqueda(const QString& tag) {
    // Only these two tags are trimmed before comparing; the list below is compared to the tag as
    // it stands.
    for (const char* recortado : {"TA_CODIGOSPOSTALES", "ZONA"})
        if (EqualsText(VbTrim(tag), QLatin1String(recortado))) return true;
    for (const char* exacto : {"V_MA_PRECIOSCAB", "CLASEPR", "VT_MAPINFO_CALLES", "MAPINFO_LOCALIDADES",
                               "MAPINFO_LOCALIDADESCP", "AP_COMPROBANTES", "NROPRCOSTO", "REC", "OT_E",
                               "MA_CUENTASSUC"})
        if (EqualsText(tag, QLatin1String(exacto))) return true;
    return false;
}

bool TeclaDeBusqueda(int KeyCode) {
    // 48-57 are digits, 65-90 letters, and 96-122 the keypad plus F1 to F11; F5 (116) already
    // falls in that range. 46 is Delete and 8 is Backspace.
    return KeyCode == kTeclaF5 || KeyCode == 32 || (KeyCode >= 48 && KeyCode <= 57) ||
           (KeyCode >= 65 && KeyCode <= 90) || (KeyCode >= 96 && KeyCode <= 122) || KeyCode == 46 || KeyCode == 8;
}

CadenaContenedores ContenedoresDe(const QWidget& campo) {
    CadenaContenedores cadena;
    const QWidget* actual = &campo;
    // Each step records the parent's position, which is relative to that parent's own parent. The
    // walk stops and sets terminoSinContenedor at a window or at a widget with no parent.
    for (int nivel = 0; nivel < kNivelesDeContenedores; ++nivel) {
        if (actual->isWindow() || !actual->parentWidget()) {
            cadena.terminoSinContenedor = true;
            break;
        }
        actual = actual->parentWidget();
        cadena.posiciones.push_back(actual->pos());
    }
    return cadena;
}

QPoint PosicionPorContenedores(QPoint campo, const CadenaContenedores& cadena) {
    // Counts the levels read plus the level where the walk stopped. Example: a field at (10,30)
    // inside a panel at (5,5) inside a window at (100,200) gives three, so the result is (15,35)
    // less Px(20) in y. A field that is itself a window counts one and keeps its own place.
    const size_t intentados = cadena.posiciones.size() + (cadena.terminoSinContenedor ? 1 : 0);
    QPoint posicion = campo;
    if (intentados > 1) {
        for (const QPoint& p : cadena.posiciones) posicion += p;
        posicion -= cadena.posiciones.back();
    }
    return posicion - QPoint(0, Px(20));
}

int AnchoBusqueda(int anchoCampo, const QString& tag) {
    // A field wider than the usual width gives its own width, even for a date.
    if (anchoCampo > Px(3900)) return anchoCampo;
    return EsFecha(tag) ? Px(2295) : Px(3900);
}

void ActivarBusquedaCodigo(BusquedaCodigo& ctl, QLineEdit& Txt, int KeyCode, const QString& Modo) {
    // Kept as a QVariant so the guard writes back exactly what the property held.
    const QVariant tagGuardado = Txt.property(kTag);
    if (TagSinBusqueda(tagGuardado.toString())) return;
    // Rewritten before the guard exists, yet still undone by it, because the guard restores the
    // value saved before the rewrite.
    if (EqualsText(tagGuardado.toString(), QLatin1String("Vt_TA_Cpte"))) Txt.setProperty(kTag, QStringLiteral("V_TA_Cpte"));
    const auto restauraTag = qScopeGuard([&] { Txt.setProperty(kTag, tagGuardado); });

    if (!TeclaDeBusqueda(KeyCode)) return;
    QString tabla = Txt.property(kTag).toString();
    if (!ctl.BusquedaDisponible(tabla)) return;
    // F5 or a hidden control opens it anew over the field; otherwise the open control searches
    // with the field's current text.
    if (KeyCode == kTeclaF5 || ctl.isHidden()) {
        AbreSobreCampo(ctl, Txt, Modo);
    } else {
        ctl.Buscar = Txt.text();
        ctl.Busqueda();
    }
}

int KeyCodeVb(const QKeyEvent& evento) {
    const int k = evento.key();
    const bool teclado = evento.modifiers() & Qt::KeypadModifier;
    // Keypad digits move to 96-105: keypad 7 gives 96 + 7 = 103, while the main row's 7 stays 55.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return teclado ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    // Checked before the general switch, so the keypad minus gives 109 where the main minus gives
    // 189.
    if (teclado) {
        switch (k) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft:
    // Ñ shares 192 with the backtick.
    case Qt::Key_Ntilde: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    // Unlisted keys give 0, which TeclaDeBusqueda refuses.
    default: return 0;
    }
}

}  // namespace qz
