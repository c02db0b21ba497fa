#include "transfer/FrmMvPagos.h"

#include "base/StepRunner.h"
#include "controls/actionbar/PropertyBag.h"
#include "controls/actionbar/UtilKit.h"
#include "core/BarraEstado.h"
#include "core/IniciaAplicacion.h"
#include "core/Skin.h"
#include "core/SkinFramework.h"
#include "core/StatusBar.h"
#include "entries/ImpresionReportes.h"
#include "lookup/Lib_ClsCons3.h"
#include "outside/components/FormLayout.h"

#include <algorithm>

namespace qz {

namespace {

// What the form keeps of its action bar: a taller item, the seven commands of
// a transfer shown and every item enabled but those of the four items no
// default set holds. The style, colours and image folder saved with it are
// not read back: they come from the workstation.
PropertyBag GuardadoUtilKit1() {
    QMap<QString, QVariant> valores{
        {QStringLiteral("ItemHeight"), 600.0f},
        {QStringLiteral("Estilo"), QVariant::fromValue<qint16>(5)},
        {QStringLiteral("Theme"), QVariant::fromValue<qint16>(5)},
        {QStringLiteral("NormalBackColor"), VbRgb(122, 122, 122)},
        {QStringLiteral("ActiveBackColor"), VbRgb(88, 88, 88)},
        {QStringLiteral("ActiveBarColor"), VbRgb(212, 212, 212)},
        {QStringLiteral("ImageFolder"), QStringLiteral("C:\\Zelo\\img_menu\\")},
    };
    const char* visibles[] = {"Nuevo", "Borrar", "Reporte", "Consultar", "Cancelar", "Grabar", "Cerrar"};
    const char* sinItem[] = {"Caja", "Cambiar", "Change", "Caus"};
    for (const char* prefijo : {"Nuevo", "Borrar", "Reporte", "Consultar", "Planilla", "Cancelar", "Grabar",
                                "Cerrar", "Cliente", "Pedido", "Remito", "Cajero", "Caja", "UnidadNegocio",
                                "Importar", "ProcesarIA", "Pantalla", "Impresora", "Compartir", "Ajustes",
                                "Cambiar", "Change", "Caus"}) {
        const auto es = [prefijo](const auto& lista) {
            return std::any_of(std::begin(lista), std::end(lista), [prefijo](const char* p) { return !qstrcmp(p, prefijo); });
        };
        valores.insert(QString::fromLatin1(prefijo) + QStringLiteral("Enabled"), !es(sinItem));
        valores.insert(QString::fromLatin1(prefijo) + QStringLiteral("Visible"), es(visibles));
    }
    return PropertyBag(valores);
}

}  // namespace

FrmMvPagos::FrmMvPagos(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMvPagos"));
    setWindowTitle(QStringLiteral("REMESAS DE CAJA"));
    resize(900, 600);
    SkinFramework1 = new SkinFramework(this);
    auto* centro = new QWidget(this);
    UtilKit1 = new UtilKit(centro);
    UtilKit1->setObjectName(QStringLiteral("UtilKit1"));
    UtilKit1->setGeometry(PxRect(-240, 0, 9615, 975));
    UtilKit1->ReadProperties(GuardadoUtilKit1());
    setCentralWidget(centro);
    creaBarraEstado();
}

void FrmMvPagos::creaBarraEstado() {
    sbStatusBar = new StatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    AgregaPanelesBarra(*sbStatusBar);
    setStatusBar(sbStatusBar);
}

void FrmMvPagos::Form_Load() {
    FijaEnlacesInicio({[](const QString& conexion, const QString& rutaMascaras) {
                           gConsulta().gConnString = conexion;
                           gConsulta().gUsarMascarasConsultas = true;
                           gConsulta().gRutaMascaraConsultas = rutaMascaras;
                       },
                       [](const QString& rutaApp) { gImpresionReportes().setRutaReportes(rutaApp); }});
    QString connString;
    IniciaAplicacion(false, QString(), connString, 3);
    ConfiguraBarraEstado(*sbStatusBar, QString());
    RunStepsGoingOn({[this] { UtilKit1->setEstilo(EstiloDelUsuario()); }});
    AplicaSkinFormulario(this, true);
    AsignaIconoFormulario(this);
}

}  // namespace qz
