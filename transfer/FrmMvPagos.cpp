#include "transfer/FrmMvPagos.h"

#include "controls/actionbar/UtilKit.h"
#include "core/BarraEstado.h"
#include "core/IniciaAplicacion.h"
#include "core/Skin.h"
#include "core/SkinFramework.h"
#include "core/StatusBar.h"
#include "entries/ImpresionReportes.h"
#include "lookup/Lib_ClsCons3.h"

#include <QVBoxLayout>

namespace qz {

FrmMvPagos::FrmMvPagos(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMvPagos"));
    setWindowTitle(QStringLiteral("REMESAS DE CAJA"));
    resize(900, 600);
    SkinFramework1 = new SkinFramework(this);
    auto* centro = new QWidget(this);
    auto* capas = new QVBoxLayout(centro);
    capas->setContentsMargins(0, 0, 0, 0);
    UtilKit1 = new UtilKit(centro);
    capas->addWidget(UtilKit1);
    capas->addStretch(1);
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
    UtilKit1->ApplyColorStyle(UtilKit1->estilo());
    AplicaSkinFormulario(this, true);
    AsignaIconoFormulario(this);
}

}  // namespace qz
