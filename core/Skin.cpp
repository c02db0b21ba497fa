/*
 * Applies the user's look to a form. The font, size and style number come from kx000tm.ini, in
 * sections named after the workstation user and the database. The style number chooses the style
 * sheet loaded into the form's SkinFramework child and the theme sent to its action bars. Font and
 * flat look go to the standard controls, except on the MDI main form or in the configuration
 * program. AsignaIconoFormulario separately sets the window icon and the toolbar style. Each
 * setting runs as its own step, so a failure skips only that setting.
 */
#include "core/Skin.h"

#include "base/LetrasDelSuite.h"
#include "base/Program.h"
#include "base/ProgramFolder.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "base/Variant.h"
#include "base/VbError.h"
#include "core/Globals.h"
#include "core/SkinFramework.h"
#include "db/DB_Dll.h"
#include "outside/components/ArchivoIni.h"
#include "outside/components/DatosEquipo.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

namespace qz {

namespace {

const QString kIni = QStringLiteral("kx000tm.ini");
// Names no form or program of this system bears: the suite's multi-document
// main window and its configuration program keep their own look.
const QString kFormularioMdi = QStringLiteral("MDIPrincipal");
const QString kProgramaConfiguracion = QStringLiteral("QZCONFIG");
// The icon the suite's programs carry, as a resource and as a loose file.
const QString kIconoRecurso = QStringLiteral(":/iconos/qzremes.ico");
const QString kIconoArchivo = QStringLiteral("qzremes.ico");

QString SeccionUsuario(const QString& sufijo) {
    // Example: user "USR" on database "VENTAS" with suffix "Font" reads section "USR_VENTASFont".
    return gDatosEquipo().UsuarioEquipo().toUpper() + u'_' + gDB().gDBName.toUpper() + sufijo;
}

// The legacy type name a standard control stands for; empty for others.
QString TipoControl(const QWidget* w) {
    // Controls of types not listed here give an empty name, and FuentesYPlano skips them.
    if (qobject_cast<const QPushButton*>(w)) return QStringLiteral("CommandButton");
    if (qobject_cast<const QCheckBox*>(w)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(w)) return QStringLiteral("OptionButton");
    if (qobject_cast<const QLabel*>(w)) return QStringLiteral("Label");
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QComboBox*>(w)) return QStringLiteral("ComboBox");
    if (qobject_cast<const QListWidget*>(w)) return QStringLiteral("ListBox");
    if (qobject_cast<const QTabWidget*>(w)) return QStringLiteral("SSTab");
    if (qobject_cast<const QTreeView*>(w)) return QStringLiteral("ListView");
    if (qobject_cast<const QTableView*>(w)) return QStringLiteral("MSFlexGrid");
    return {};
}

bool EsFormularioMdi(const QWidget* formulario) {
    // A form matches either by its object name or by a class name ending in MDIPrincipal, in any
    // case.
    return formulario->objectName().compare(kFormularioMdi, Qt::CaseInsensitive) == 0 ||
           QString::fromLatin1(formulario->metaObject()->className()).endsWith(kFormularioMdi, Qt::CaseInsensitive);
}

bool EsProgramaConfiguracion() { return ExecutableName().compare(kProgramaConfiguracion, Qt::CaseInsensitive) == 0; }

void AplicaFuente(QWidget* control, const QString& fuente, double tamano) {
    QFont actual = control->font();
    // Marlett (symbol glyphs) and any font above 12 points keep their font.
    if (actual.family().compare(QStringLiteral("Marlett"), Qt::CaseInsensitive) == 0) return;
    if (actual.pointSizeF() > 12) return;
    // The family is applied before the size check, so a bad size still leaves the new family. The
    // caller's step catches the error.
    actual.setFamily(fuente);
    control->setFont(actual);
    if (tamano <= 0) throw VbError(380);  // the size cannot be set; the name has been
    actual.setPointSizeF(TamanoEnEstePuesto(fuente, tamano));
    control->setFont(actual);
}

// The flat look is a property the style sheets select on.
void AplicaPlano(QWidget* control, const QString& tipo) {
    if (tipo != QLatin1String("TextBox") && tipo != QLatin1String("ComboBox") &&
        tipo != QLatin1String("CommandButton"))
        return;
    // Unpolishing and polishing make the style sheet re-evaluate selectors on the "plano"
    // property.
    control->setProperty("plano", true);
    control->style()->unpolish(control);
    control->style()->polish(control);
}

void FuentesYPlano(QWidget* formulario, const QString& fuente, double tamano, bool plano) {
    for (QWidget* control : formulario->findChildren<QWidget*>()) {
        const QString tipo = TipoControl(control);
        if (tipo.isEmpty()) continue;
        // Each control's font and flat look are separate steps, so one failing control does not
        // stop the rest.
        RunStepsGoingOn({[&] { AplicaFuente(control, fuente, tamano); }});
        if (plano) RunStepsGoingOn({[&] { AplicaPlano(control, tipo); }});
    }
}

bool EsBarraDeAcciones(const QObject* o) {
    QString tipo = QString::fromLatin1(o->metaObject()->className());
    // The namespace is stripped: "ns::UtilKitBar" gives "UtilKitBar". With no colon, lastIndexOf
    // gives -1, so the whole name is kept.
    tipo = tipo.mid(tipo.lastIndexOf(u':') + 1);
    return EqualsText(tipo, QStringLiteral("UtilKit")) || EqualsText(tipo, QStringLiteral("UtilKitBar"));
}

void TemaBarras(QWidget* formulario, int16_t tema) {
    for (QObject* barra : formulario->findChildren<QObject*>()) {
        if (!EsBarraDeAcciones(barra)) continue;
        barra->setProperty("Theme", QVariant::fromValue(tema));
        // The call is made by name, so an object without an invokable ApplyColorStyle is left as
        // the property set it.
        QMetaObject::invokeMethod(barra, "ApplyColorStyle", Q_ARG(qint16, tema));
    }
}

// Assigning a property the object does not declare fails, and is skipped.
void FijaPropiedadDeclarada(QObject* objeto, const char* propiedad, const QVariant& valor) {
    // Only properties declared in the object's meta-object count. A missing object (null) is
    // skipped as well.
    if (objeto && objeto->metaObject()->indexOfProperty(propiedad) >= 0) objeto->setProperty(propiedad, valor);
}

}  // namespace

ArchivoSkin SkinDeEstilo(int16_t estilo) {
    switch (estilo) {
    case 1: return {QStringLiteral("Styles/Vista.qss"), {}};
    case 2: return {QStringLiteral("Styles/WinXP.Luna.qss"), {}};
    case 3: return {QStringLiteral("Styles/WinXP.Royale.qss"), {}};
    // Only style 4 names a folder and a separate ini file within it.
    case 4: return {QStringLiteral("Styles/iTunes"), QStringLiteral("Normalitunes.qss")};
    default: return {QStringLiteral("Styles/Office2007.qss"), {}};
    }
}

int16_t EstiloDelUsuario() {
    const QString estilo = gArchivoIni().LeeValor(kIni, SeccionUsuario(QStringLiteral("Styles")),
                                                  QStringLiteral("Styles"), QStringLiteral("4"));
    // A missing setting reads "4". Val takes the leading number before CInt converts it.
    return CInt(Variant(Val(estilo)));
}

int16_t TemaDeEstilo(int16_t estilo) {
    // Styles 0 to 4 map to themes 1 to 5, and any other value to 2. For example style 4 gives
    // theme 5 and style 7 gives 2.
    if (estilo >= 0 && estilo <= 4) return static_cast<int16_t>(estilo + 1);
    return 2;
}

void AplicaSkinFormulario(QWidget* formulario, bool plano) {
    if (!formulario) return;
    const ArchivoIni& ini = gArchivoIni();
    QString fuente = QStringLiteral("Segoe UI");
    QString tamano = QStringLiteral("9");
    // Each setting of the look is applied on its own; a failing one is skipped.
    RunStepsGoingOn({[&] {
        fuente = VbTrim(ini.LeeValor(kIni, SeccionUsuario(QStringLiteral("Font")), QStringLiteral("Font"),
                                     QStringLiteral("Segoe UI")));
        tamano = VbTrim(ini.LeeValor(kIni, SeccionUsuario(QStringLiteral("FontSize")), QStringLiteral("FontSize"),
                                     QStringLiteral("9")));
        // gEstilo changes only when this step completes; after a failure it keeps its earlier
        // value.
        gEstilo = EstiloDelUsuario();
    }});
    auto* skin = formulario->findChild<SkinFramework*>(QStringLiteral("SkinFramework1"));
    const int16_t tema = TemaDeEstilo(gEstilo);
    if (skin) {
        const ArchivoSkin archivo = SkinDeEstilo(gEstilo);
        skin->LoadSkin(ProgramOrShippedFile(archivo.ruta), archivo.ini);
        // Bit 1 of ApplyOptions is set, and the other bits are kept.
        skin->ApplyOptions |= 1;
        skin->ApplyWindow(formulario);
    }
    // The MDI main form and the configuration program still get the skin and the bar theme, but
    // not fonts or the flat look.
    if (!EsFormularioMdi(formulario) && !EsProgramaConfiguracion())
        FuentesYPlano(formulario, fuente, Val(tamano), plano);
    TemaBarras(formulario, tema);
}

void AsignaIconoFormulario(QWidget* formulario) {
    if (!formulario) return;
    const QIcon recurso(kIconoRecurso);
    // The resource icon is used only when it has sizes, that is when it loaded. Otherwise the
    // loose file is tried, relative to the current directory.
    if (!recurso.availableSizes().isEmpty()) formulario->setWindowIcon(recurso);
    if (formulario->windowIcon().isNull() && QFileInfo::exists(kIconoArchivo))
        formulario->setWindowIcon(QIcon(kIconoArchivo));
    if (EsFormularioMdi(formulario)) return;
    // Missing children come back null and are skipped by FijaPropiedadDeclarada.
    for (const char* nombre : {"UtilKit1", "TBarRep1", "Util0011"})
        FijaPropiedadDeclarada(formulario->findChild<QObject*>(QString::fromLatin1(nombre)), "StyleBar",
                               QVariant(gFlatToolbars));
    DoEvents();
}

}  // namespace qz
