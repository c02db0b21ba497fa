#pragma once

#include "base/VbError.h"

#include <QString>

#include <functional>
#include <optional>

namespace qz::ado {
class Connection;
}

namespace qz {

// The search control works on a connection of its own to the database of
// the host's connection text: a second handle, so that its reads never wait
// on, nor hold up, what the main connection is doing.

inline constexpr int kTiempoComandoBusqueda = 60;

// The database the text names in its own "Database" item (a server called
// "database01" is not one); empty when the text names none, as the Oracle
// form does, and the connection then keeps the one it opened on.
QString BaseDeDatosDeConexion(const QString& textoConexion);

// Opens the connection on the host's connection text (the legacy text the
// main connection keeps; its values reach the data layer quoted) with its
// own login, selects the named database and sets the command time-out.
void AbreConexionBusqueda(ado::Connection& conexion, const QString& textoConexion);

// A setting through the stored procedure "sp1_getCfg": its Valor, and its
// ValorAux in `valorAux`. No row reads as a single blank. For the message
// settings an empty Valor gives the ValorAux. Failures raise VbError.
QString LeeCfgBusqueda(ado::Connection& conexion, const QString& campo, QString& valorAux);

// The failure came from the link to the server (or the connection is no
// longer open): reopening is worth one try.
bool EsFallaDeEnlace(const VbError& error, ado::Connection& conexion);

// When the control may try again to open a connection that failed to open.
// Each try can wait for the server's whole connect time-out, so it is not
// made on every key: after a failure, only a search asked for after a pause,
// a new field, or a new connection text tries again. The tries one key makes
// (the rules, quick creation, the seller filter, the search) share the one
// answer: once a try failed, the others of that key do not try.
class ReintentoConexion {
public:
    using Reloj = std::function<qint64()>;  // milliseconds, counting up
    static constexpr qint64 kPausaMs = 3000;

    explicit ReintentoConexion(Reloj reloj = {});

    // A search is asked for: a key in the field or a change of the box.
    void Pedido();
    // The control opens over a field, or the host hands another connection text.
    void Nuevo();
    bool PuedeIntentar() const { return !fallo_ || permitido_; }
    void Fallo();
    void Exito() { fallo_ = false; }

private:
    Reloj reloj_;
    bool fallo_ = false;
    bool permitido_ = false;
    std::optional<qint64> ultimoPedido_;
};

}  // namespace qz
