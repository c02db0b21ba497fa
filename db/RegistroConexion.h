#pragma once

#include "base/Currency.h"
#include "base/VbError.h"
#include "db/BasesTxt.h"

#include <QString>

#include <functional>
#include <optional>

namespace qz {

// What the login dialog needs of the shared database object gDB.
class ConexionCompartida {
public:
    virtual ~ConexionCompartida() = default;
    // Opens gDB's connection with these values and closes it again; true
    // when it opened. gDB's open flag is left as it was.
    virtual bool ExisteBaseDeDatos(const QString& servidor, const QString& baseDatos,
                                   const QString& usuario, const QString& clave,
                                   const QString& proveedor) = 0;
    // Makes the typed values gDB's server, login and database and opens it
    // with its own failure message and retry offer; returns gDB's open flag.
    // A retry may take another server or database from the login dialog:
    // `servidor` and `baseDatos` come back as those gDB opened.
    virtual bool AbreConDatosTecleados(QString& servidor, const QString& usuario, const QString& clave,
                                       QString& baseDatos) = 0;
    // Closes gDB's connection when open.
    virtual void Cierra() = 0;
    // Why the last opening failed when the typed user and password cannot
    // be the cause (a driver that cannot be loaded, a database file); empty
    // when they may be.
    virtual QString CausaAjenaAlLogin() const { return {}; }
};

// The database login of the installation (UsuarioBaseDeDatos, ClaveBaseDeDatos).
struct LoginBaseDatos {
    QString usuario;
    QString clave;
};
// Read from [Instalacion] of kx000tm.ini, the password unscrambled.
LoginBaseDatos LoginInstalacion();

// Everything the login dialog reaches outside itself, set once by whoever
// owns the shared objects (the database object, the start-up globals).
struct ContextoAcceso {
    ConexionCompartida* conexion = nullptr;
    // Where "Conectar" leaves the application user and password.
    std::function<void(const QString& usuario, const QString& clave)> fijaUsuario;
    std::function<LoginBaseDatos()> loginInstalacion = LoginInstalacion;
    // The core's run-time error dialog; answers 4 retry, 5 go on, other leave.
    std::function<int(const VbError&, const QString& rutina)> avisoOperador;
    // The user's look for a form, with flat borders.
    std::function<void(class QWidget*)> aplicaLook;
};
ContextoAcceso& ContextoAccesoActual();
int AvisoOperador(const VbError& error, const QString& rutina);

// The registry searched for a connection name; nullopt when it is not there
// or the registry is missing. A damaged registry is reported under
// "DatosBase" unless the name was found before the damage.
std::optional<RegistroBase> DatosBase(const QString& rutaBases, const QString& nombre);

// The boxes a registration reads and trims in place.
struct DatosTecleados {
    QString servidor;
    QString usuario;
    QString clave;
    QString baseDatos;
    QString puerto;
};

enum class ResultadoRegistro {
    Registrada,    // through to the end: the caller fills the list again
    YaExiste,      // refused, nothing written
    SinConexion    // neither road connected, nothing written
};

// Registers the typed connection: refuses a known name, tests it with the
// installation's login, else opens gDB with the typed login, appends the
// record, starts the connection tool and closes gDB. `puerto` receives the
// port value (1433 for a blank or zero port). `alConectar`: the registration
// "Conectar" makes on its way to the caller's connection, which tells why a
// connection fails: both roads are quiet tests, and a connection neither
// opens is left unregistered without a word, so that the user is told and
// asked once.
ResultadoRegistro RegistrarConexion(DatosTecleados& tecleados, const QString& rutaBases,
                                    ContextoAcceso& contexto, Currency& puerto, bool alConectar = false);

} // namespace qz
