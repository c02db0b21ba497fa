/*
 * Opens the search control's own connection, reads settings through a stored procedure, decides
 * whether a failure came from the link to the server, and rations retries after a failed open.
 * AbreConexionBusqueda works out the database with BaseDeDatosDeConexion before it opens, and
 * selects that database afterwards. LeeCfgBusqueda and EsFallaDeEnlace both work on that opened
 * connection. ReintentoConexion keeps three pieces of state: whether the last try failed, whether
 * one more try is allowed, and when a search was last asked for. Fallo, Exito, Pedido and Nuevo
 * move that state between them.
 */
#include "controls/search/ConexionBusqueda.h"

#include "base/Text.h"
#include "base/Variant.h"
#include "controls/search/ConsultaBusqueda.h"
#include "db/DB_Dll.h"
#include "outside/data/ado/Command.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/ConnectionString.h"
#include "outside/data/ado/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace qz {

namespace {

// Settings whose text may live in ValorAux alone.
bool EsMensaje(const QString& campo) {
    // Each of the five message names is compared with EqualsText. Any other name, an empty one
    // included, gives false.
    for (const char* nombre : {"Mensaje_Respuesta", "Mensaje_Recibido", "Mensaje_Bienvenida", "Mensaje_FueraHorario",
                               "Mensaje_ContactosIgnorados"})
        if (EqualsText(campo, QLatin1String(nombre))) return true;
    return false;
}

}  // namespace

QString BaseDeDatosDeConexion(const QString& textoConexion) {
    // The text goes through the same TextToOpen conversion that AbreConexionBusqueda opens with,
    // so the database read here belongs to the text that is actually opened. The Oracle engine
    // always gives an empty result.
    const ado::ConnectionTarget destino = ado::ParseConnectionString(gDB().TextToOpen(textoConexion));
    if (destino.engine == ado::ConnectionTarget::Engine::Oracle) return {};
    return destino.database;
}

void AbreConexionBusqueda(ado::Connection& conexion, const QString& textoConexion) {
    const QString baseDeDatos = BaseDeDatosDeConexion(textoConexion);
    // User and password are passed empty, so the login comes from the converted text alone.
    conexion.Open(gDB().TextToOpen(textoConexion), QString(), QString());
    // The database is selected after Open, and only when the text names one.
    if (!baseDeDatos.isEmpty()) conexion.setDefaultDatabase(baseDeDatos);
    // This timeout becomes the connection's command time-out. EjecutaBusqueda copies it onto each
    // search command.
    conexion.setCommandTimeout(kTiempoComandoBusqueda);
}

QString LeeCfgBusqueda(ado::Connection& conexion, const QString& campo, QString& valorAux) {
    ado::Command cmd;
    // shared_from_this requires that the connection is already owned by a shared_ptr.
    cmd.setActiveConnection(conexion.shared_from_this());
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.setCommandText(QStringLiteral("sp1_getCfg"));
    cmd.Parameters().Append(
        ado::Command::CreateParameter(QStringLiteral("@Campo"), ado::adChar, ado::adParamInput, 50, Variant(campo)));
    // Pending paints and timers run; typed keys wait, so that no key handler
    // of the host starts again before the connection is ready.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto rs = cmd.Execute();
    // A recordset that is not open, or one with no row, clears valorAux and gives " ". A caller
    // then sees a blank rather than an empty text for a missing setting.
    if (rs->State() != ado::adStateOpen || rs->EOF_()) {
        valorAux.clear();
        return QStringLiteral(" ");
    }
    QString valor = FieldVal(rs->Fields(QStringLiteral("Valor")).Value());
    valorAux = FieldVal(rs->Fields(QStringLiteral("ValorAux")).Value());
    rs->Close();
    // Example: for "Mensaje_Bienvenida" with Valor "" and ValorAux "Hola" the result is "Hola".
    // For a setting that is not a message, an empty Valor stays empty.
    if (EsMensaje(campo) && valor.isEmpty() && !valorAux.isEmpty()) valor = valorAux;
    return valor;
}

bool EsFallaDeEnlace(const VbError& error, ado::Connection& conexion) {
    // A connection that is not open counts as a link failure whatever the error number is.
    if (conexion.State() != ado::adStateOpen) return true;
    if (error.number == ado::adErrInvalidConnection || error.number == ado::adErrObjectClosed) return true;
    // Any native error in the connection's error list equal to kNativeLostConnection also counts.
    for (const ado::Error& e : conexion.Errors().All())
        if (e.NativeError() == ado::kNativeLostConnection) return true;
    return false;
}

ReintentoConexion::ReintentoConexion(Reloj reloj) : reloj_(std::move(reloj)) {
    if (!reloj_) {
        // The timer is held in a shared_ptr so that every copy of the std::function reads the same
        // timer. The default clock starts counting when the object is constructed.
        auto desde = std::make_shared<QElapsedTimer>();
        desde->start();
        reloj_ = [desde] { return desde->elapsed(); };
    }
}

void ReintentoConexion::Pedido() {
    const qint64 ahora = reloj_();
    // The pause is measured from the previous request, not from the failure, and ultimoPedido_
    // moves on every call. Example: after a failure, requests at 1000 and 3500 are 2500 ms apart,
    // so no try is allowed; a request at 7000 is allowed. Keys typed under 3 s apart never earn a
    // try. The first request with no earlier one is allowed.
    if (fallo_ && (!ultimoPedido_ || ahora - *ultimoPedido_ >= kPausaMs)) permitido_ = true;
    ultimoPedido_ = ahora;
}

void ReintentoConexion::Nuevo() {
    // Unlike Pedido, this allows a try regardless of the clock.
    if (fallo_) permitido_ = true;
}

void ReintentoConexion::Fallo() {
    // Clearing permitido_ makes PuedeIntentar false for the remaining tries of the same key, until
    // Pedido or Nuevo allows one again.
    fallo_ = true;
    permitido_ = false;
}

}  // namespace qz
