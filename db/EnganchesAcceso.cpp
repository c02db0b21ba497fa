/*
 * Connects the login dialog and connection recovery to the shared database object gDB. ConexionGDB
 * lets the dialog test and open typed connection values on gDB's connection, and muestraLogin
 * shows the dialog at most once at a time. caminoA and caminoB wrap a database object in
 * ObjetoRecuperable for the recovery routines. InstalaAccesoYReconexion stores all of these in the
 * access context and the connection hooks, so it must run before any of them is needed.
 */
#include "db/EnganchesAcceso.h"

#include "db/ConnectionHooks.h"
#include "db/ConnectionStrings.h"
#include "db/DB_Dll.h"
#include "db/ObjetoRecuperable.h"
#include "db/Reconexion.h"
#include "db/RegistroConexion.h"
#include "db/SessionGlobals.h"
#include "db/frmAcceso.h"
#include "db/frmReconectar.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"

#include <QComboBox>
#include <QLineEdit>

#include <memory>

namespace qz {
namespace {

bool abierta(const DB_Dll& db) { return db.gCnn->State() == ado::adStateOpen; }

// The shared object gDB as the login dialog uses it.
class ConexionGDB : public ConexionCompartida {
public:
    bool ExisteBaseDeDatos(const QString& servidor, const QString& baseDatos, const QString& usuario,
                           const QString& clave, const QString& proveedor) override {
        // The values are tested by opening gDB's own connection with them and closing it again, so
        // the connection is left closed. A failing close of an earlier open session already counts
        // as no database.
        DB_Dll& db = gDB();
        // Closing an already closed connection is no reason to call a good
        // connection bad: only an open one is closed.
        if (abierta(db)) {
            try {
                db.gCnn->Close();
            } catch (const VbError&) {
                return false;
            }
        }
        const QString texto = QStringLiteral("PROVIDER=") + QuotedConnValue(proveedor) +
                              QStringLiteral(";Server=") + QuotedConnValue(servidor) +
                              QStringLiteral(";Database =") + QuotedConnValue(baseDatos) +
                              QStringLiteral(";UId=") + QuotedConnValue(usuario) +
                              QStringLiteral(";Pwd=") + QuotedConnValue(clave) + QLatin1Char(';');
        try {
            db.gCnn->Open(texto);
        } catch (const VbError&) {
            return false;
        }
        // The test open succeeded; a failing close does not change that answer.
        try {
            db.gCnn->Close();
        } catch (const VbError&) {
        }
        return true;
    }

    bool AbreConDatosTecleados(QString& servidor, const QString& usuario, const QString& clave,
                               QString& baseDatos) override {
        DB_Dll& db = gDB();
        db.gServidor = servidor;
        db.gUsuario = usuario;
        db.gUserPassWord = clave;
        db.gDBName = baseDatos;
        // The open may change the server and database names, and they are copied back so the
        // caller sees what was used. Success is read from gOpenFlag, not from an exception.
        db.OpenServerADODB(false, 3, QString(), true, true);
        servidor = db.gServidor;
        baseDatos = db.gDBName;
        return db.gOpenFlag;
    }

    void Cierra() override {
        DB_Dll& db = gDB();
        if (abierta(db)) db.gCnn->Close();
    }

    QString CausaAjenaAlLogin() const override { return gDB().CausaAjenaAlLogin(); }
};

// "Conectar" may register the typed connection, and a failed registration
// offers a retry that asks for the login again while the dialog is still
// open. The open dialog is where the user corrects the values: a second one
// is never stacked on it, the request counts as cancelled.
bool& loginAbierto() {
    static bool abierto = false;
    return abierto;
}

std::optional<LoginAnswer> muestraLogin(const LoginRequest& pedido) {
    if (loginAbierto()) return std::nullopt;
    loginAbierto() = true;
    // The deleter resets the flag on every way out of this function, an exception from the dialog
    // included, so later requests are not refused forever.
    const std::unique_ptr<bool, void (*)(bool*)> cierra(&loginAbierto(), [](bool* abierto) { *abierto = false; });
    frmAcceso dialogo;
    dialogo.MuestraPedido(pedido);
    dialogo.exec();
    // Closing the dialog without accepting counts as cancelled, just like a request made while one
    // is already open.
    if (!dialogo.Aceptar) return std::nullopt;
    return dialogo.Eleccion();
}

int32_t caminoB(DB_Dll& db, int32_t numero, int16_t& contador, const QString& rutina) {
    ObjetoRecuperable objeto(db);
    RecuperacionConexion recuperacion(objeto, db.preguntaEnPantalla,
                                      [] { return std::make_unique<frmReconectar>(); });
    return recuperacion.EvaluaPerdidaConexion(numero, contador, rutina, ConexionPrincipal());
}

RoadAOutcome caminoA(DB_Dll& db, RoadAVariant variante, int16_t& contador) {
    ObjetoRecuperable objeto(db);
    const SalidaPerdida salida = variante == RoadAVariant::CountsReconnects
                                     ? RecuperaEnBusqueda(objeto, contador, ConexionPrincipal())
                                     : RecuperaEnSentencia(objeto, contador, ConexionPrincipal());
    // Only ReintentarSentencia retries the statement; any other outcome leaves the caller to
    // handle the loss itself.
    return salida == SalidaPerdida::ReintentarSentencia ? RoadAOutcome::RetryStatement : RoadAOutcome::OwnHandling;
}

} // namespace

void InstalaAccesoYReconexion() {
    // Static, so the pointer stored in the context stays valid for the rest of the program.
    static ConexionGDB conexion;
    ContextoAcceso& contexto = ContextoAccesoActual();
    contexto.conexion = &conexion;
    contexto.fijaUsuario = [](const QString& usuario, const QString& clave) {
        gUsuarioLogeado = usuario;
        gClaveUsuario = clave;
    };
    ConnectionHooks hooks;
    hooks.loginDialog = muestraLogin;
    hooks.roadB = caminoB;
    hooks.roadA = caminoA;
    SetConnectionHooks(std::move(hooks));
}

} // namespace qz
