#include "db/ObjetoRecuperable.h"

#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"

#include <QDateTime>

#include <map>

namespace qz {
namespace {

struct AjustesConexion {
    int tiempoComando = 0;
    int aislamiento = 0;
    QString baseDatos;
};

AjustesConexion leeAjustes(const ado::Connection& cnn) {
    AjustesConexion a{cnn.CommandTimeout(), cnn.IsolationLevel(), {}};
    if (cnn.State() == ado::adStateOpen) {
        try {
            a.baseDatos = cnn.DefaultDatabase();
        } catch (const VbError&) {
            // A broken session may not tell; the connection text's database applies.
        }
    }
    return a;
}

void restituyeAjustes(ado::Connection& cnn, const AjustesConexion& a) {
    try {
        cnn.setCommandTimeout(a.tiempoComando);
        cnn.setIsolationLevel(a.aislamiento);
        if (!a.baseDatos.isEmpty() && a.baseDatos.compare(cnn.DefaultDatabase(), Qt::CaseInsensitive) != 0)
            cnn.setDefaultDatabase(a.baseDatos);
    } catch (const VbError&) {
        // The connection is back; a setting it refuses keeps the reopened value.
    }
}

// Settings waiting to be put back, per object, from the first try of a
// recovery until a try succeeds (failed tries leave the time-out at 10).
std::map<const DB_Dll*, AjustesConexion>& pendientes() {
    static std::map<const DB_Dll*, AjustesConexion> mapa;
    return mapa;
}

} // namespace

bool ObjetoRecuperable::ReintentaConectar() {
    auto& guardados = pendientes();
    if (!guardados.contains(&db_)) guardados[&db_] = leeAjustes(*db_.gCnn);
    const bool abierta = db_.ReintentaConectar();
    if (abierta) {
        if (const auto it = guardados.find(&db_); it != guardados.end()) {
            restituyeAjustes(*db_.gCnn, it->second);
            guardados.erase(it);
        }
    }
    return abierta;
}

bool ObjetoRecuperable::OpenFlag() const { return db_.gOpenFlag; }

std::optional<QString> ObjetoRecuperable::ArchivoCambiado() const { return db_.gCnn->ChangedFile(); }

QString ObjetoRecuperable::RelatoDelCambio() const { return db_.gCnn->ChangedFileAccount(); }

QString ObjetoRecuperable::MotivoUltimoIntento() const { return db_.MotivoReapertura(); }

// The main connection's log, whichever object lost its own, as the questions name it.
void ObjetoRecuperable::AnotaEnLog(const QString& mensaje, int respuesta) const {
    AnotaErrorLog(gDB().RutaLogErrores(),
                  ErrorLogLine(QDateTime::currentDateTime(), QStringLiteral("Reconexion"), mensaje, respuesta));
}

NombresConexion ConexionPrincipal() { return {gDB().gServidor, gDB().gDBName}; }

} // namespace qz
