/*
 * Lays out the status bar's seven panels by their share of the bar's width. It fills them with the
 * server, user, database, cash box and version, with tooltips copied from the texts. The first
 * call also makes sure the box has a row in the admin box table. Later calls, once SERVER holds
 * text, only change the message.
 */
#include "core/BarraEstado.h"

#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/Globals.h"
#include "core/StatusBar.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "outside/components/FuncionesGenerales.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStringList>

#include <array>

namespace qz {

namespace {

// The same table is read to look for the box's row and written to create it.
const QString kCajasAdmin = QStringLiteral("@Admin_V_TA_Cajas");

// Each panel with the share of the bar's width it gets; the one without a
// key shows the date.
struct PanelBarra {
    const char* key;
    // The shares add up to 1.0, so the panels fill the bar's width.
    double parte;
};
// Order matters: FijaAncho addresses panel i as i + 1.
constexpr std::array<PanelBarra, 7> kPaneles{{
    {"VERSION", 0.05},
    {"SERVER", 0.15},
    {"BASEDEDATOS", 0.15},
    {"USUARIO", 0.15},
    {"CAJA", 0.10},
    {"", 0.10},
    {"MENSAJE", 0.30},
}};

// A missing panel leaves that panel untouched.
void FijaTexto(StatusBar& barra, const QString& key, const QString& texto) {
    if (QLabel* p = barra.Panel(key)) p->setText(texto);
}

void CopiaAToolTip(StatusBar& barra, const QString& key) {
    if (QLabel* p = barra.Panel(key)) p->setToolTip(p->text());
}

QString DescripcionCaja() {
    return CStr(gDB().DatosTabla(QStringLiteral("V_TA_Cajas"), gCaja, QStringLiteral("Descripcion"),
                                 QStringLiteral("IdCajas"), Variant(int32_t{8}), QString(), true, true));
}

// The box row is created when the box has no row at all; a row with a blank
// description is the user's own and stays as it is.
void AseguraFilaCaja() {
    // Reads IdCajas itself, so an empty result after trimming means the box has no row.
    const QString existente = CStr(gDB().DatosTabla(kCajasAdmin, gCaja, QStringLiteral("IdCajas"),
                                                    QStringLiteral("IdCajas"), Variant(int32_t{8}), QString(), true,
                                                    true));
    if (!VbTrim(existente).isEmpty()) return;
    // Example: gCaja "1" inserts the code formatted to four characters and the description "CAJA
    // 1".
    QString sql = QStringLiteral("INSERT INTO ") + kCajasAdmin + QStringLiteral(" (IDCAJAS, DESCRIPCION) VALUES (") +
                  SqlTextLiteral(gFuncionesGenerales().FormatoCodigo(VbTrim(gCaja), 4)) + QStringLiteral(", ") +
                  SqlTextLiteral(QStringLiteral("CAJA ") + gCaja) + u')';
    int32_t registros = 0;
    gDB().EjecutaConsultaSQL(sql, &registros);
}

}  // namespace

void AgregaPanelesBarra(StatusBar& barra) {
    for (const PanelBarra& panel : kPaneles) {
        const QString key = QString::fromLatin1(panel.key);
        // The flag is true only for the keyless date panel.
        barra.AgregaPanel(key, panel.parte, key.isEmpty());
    }
}

QString TextoVersion(const QString& version) {
    // "2.10" gives "V.2.10.0"; a part that is not a number gives 0, and parts after the third are
    // dropped.
    const QStringList partes = version.split(u'.');
    const auto parte = [&](int i) { return i < partes.size() ? partes[i].toInt() : 0; };
    return QStringLiteral("V.%1.%2.%3").arg(parte(0)).arg(parte(1)).arg(parte(2));
}

void ConfiguraBarraEstado(StatusBar& barra, const QString& mensaje) {
    const int ancho = barra.width();
    // The message is always set, in a step of its own so that a failure there does not stop the
    // rest.
    RunStepsGoingOn({[&] { FijaTexto(barra, QStringLiteral("MENSAJE"), mensaje); }});
    // A SERVER panel that already holds text means the bar was set up before, so only the message
    // changes.
    if (const QLabel* server = barra.Panel(QStringLiteral("SERVER")); server && !server->text().isEmpty()) return;
    for (std::size_t i = 0; i < kPaneles.size(); ++i)
        barra.FijaAncho(static_cast<int>(i) + 1, qRound(ancho * kPaneles[i].parte));
    FijaTexto(barra, QStringLiteral("SERVER"), QStringLiteral("Srv: ") + gDB().gServidor);
    FijaTexto(barra, QStringLiteral("USUARIO"),
              QStringLiteral("Uid: ") + (gUsuarioLogeado.isEmpty() ? gDB().gUsuario : gUsuarioLogeado));
    FijaTexto(barra, QStringLiteral("BASEDEDATOS"), QStringLiteral("Db: ") + gDB().gDBName);
    CopiaAToolTip(barra, QStringLiteral("BASEDEDATOS"));
    // Writes the default box "1" into the global, and later lookups and the inserted row use it.
    if (gCaja.isEmpty()) gCaja = QStringLiteral("1");
    QString descripcion;
    // A failing insert or lookup leaves descripcion empty, so the panel shows the box number
    // followed by a blank.
    RunStepsGoingOn({AseguraFilaCaja, [&] { descripcion = DescripcionCaja(); }});
    FijaTexto(barra, QStringLiteral("CAJA"), gCaja + u' ' + descripcion);
    FijaTexto(barra, QStringLiteral("VERSION"), TextoVersion(QCoreApplication::applicationVersion()));
    for (const char* key : {"SERVER", "USUARIO", "BASEDEDATOS", "CAJA"}) CopiaAToolTip(barra, QString::fromLatin1(key));
}

}  // namespace qz
