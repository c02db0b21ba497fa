#pragma once

#include "base/VbError.h"

#include <QString>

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

}  // namespace qz
