/*
 * Registers a typed database connection in the registry file by running a fixed list of steps
 * inside Registro::ejecuta, next to helpers for the installation login, the shared access context
 * and registry lookups. Each step is a lambda over one Registro. A step that returns false either
 * ends the run with resultado_ or, when a road has already registered, skips ahead to the
 * connection tool and the final close. A thrown error is either passed over or shown, and a shown
 * error also moves on to the tool.
 */
#include "db/RegistroConexion.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "db/ClavesGuardadas.h"
#include "db/ConnectionStrings.h"
#include "outside/components/ArchivoIni.h"
#include "outside/components/DatosEquipo.h"
#include "outside/components/FuncionesGenerales.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace qz {
namespace {

constexpr int64_t kPuertoPorDefecto = 1433;

// Errors a registration passes over: closing a closed connection and the
// service errors of the suite's own registration tool.
bool esErrorQueSeSalta(int32_t numero) {
    return numero == 3704 || numero == -2147023840 || numero == 1056 || numero == 440 ||
           numero == 20480;
}

// VB's Str: a blank stands where the sign of a negative number would.
QString numeroConSigno(int32_t numero) {
    // Example: -5 gives "-5" and 5 gives " 5", so the message reads "SQL-DMO error:   5 ..." with
    // the blank standing where a sign would be.
    return numero < 0 ? QString::number(numero) : QLatin1Char(' ') + QString::number(numero);
}

void avisaFallaRegistro(const VbError& e) {
    MsgBox(QStringLiteral("SQL Server start failed.  ") + QLatin1Char('\r') +
               QStringLiteral("SQL-DMO error:  ") + numeroConSigno(e.number) + QLatin1Char(' ') +
               e.description,
           vbOKOnly, QGuiApplication::applicationDisplayName());
}

// Starts "ODBC.exe" of the program folder, when there is one, with the
// registered server and database; never through a shell, never waited for.
void LanzaHerramientaOdbc(const QString& servidor, const QString& baseDatos) {
    const QFileInfo herramienta(ProgramFile(QStringLiteral("ODBC.exe")));
    // A missing or non-executable tool is skipped without a word. The tool gets one argument:
    // servidor "SRV" and baseDatos "CONTA" give "Server=SRV;DB=CONTA;".
    if (!herramienta.isFile() || !herramienta.isExecutable()) return;
    gDatosEquipo().EjecutaPrograma(herramienta.absoluteFilePath(),
                                   {QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") +
                                    baseDatos + QLatin1Char(';')},
                                   ProgramFolder());
}

class Registro {
public:
    Registro(DatosTecleados& t, const QString& ruta, ContextoAcceso& c, Currency& puerto, bool alConectar)
        : t_(t), ruta_(ruta), c_(c), puerto_(puerto), alConectar_(alConectar) {}

    ResultadoRegistro ejecuta() {
        // The order matters: the first road is step 3, the second is step 4 and the typed open is
        // step 6. kPasoHerramienta must stay the index of the tool step, which only the final
        // close follows.
        const std::vector<std::function<bool()>> pasos = {
            [this] { return rechazaDuplicado(); },
            [this] { tomaPuerto(); return true; },
            [this] { recortaCajas(); return true; },
            [this] { return pruebaConLoginInstalacion(); },
            [this] { return pruebaAlConectar(); },
            [this] { cierraSiAbierta(); return true; },
            [this] { return abreConDatosTecleados(); },
            [this] { LanzaHerramientaOdbc(t_.servidor, t_.baseDatos); return true; },
            [this] { c_.conexion->Cierra(); return true; },
        };
        constexpr size_t kPasoHerramienta = 7;
        size_t paso = 0;
        while (paso < pasos.size()) {
            try {
                if (!pasos[paso]()) {
                    // A false step ends the run with its result. The exception is a result still
                    // Registrada, which only a road that appended the record leaves, and then only
                    // the tool and the close remain.
                    if (resultado_ != ResultadoRegistro::Registrada) return resultado_;
                    paso = kPasoHerramienta;  // registered by the first road
                    continue;
                }
                ++paso;
            } catch (const VbError& e) {
                // A passed-over error moves on to the next step as if that step had succeeded.
                if (esErrorQueSeSalta(e.number)) {
                    ++paso;
                    continue;
                }
                avisaFallaRegistro(e);
                // An error before the tool jumps to the tool, so gDB still gets closed. An error
                // in the tool goes on to the close, and an error in the close ends the loop.
                // Example: an error in step 3 gives max(4, 7) = 7.
                paso = std::max(paso + 1, kPasoHerramienta);
            }
        }
        // Also reached when an earlier error was shown and the steps skipped to the tool.
        return ResultadoRegistro::Registrada;
    }

private:
    QString nombre() const { return NombreConexion(t_.baseDatos, t_.servidor); }

    bool rechazaDuplicado() {
        const auto encontrado = DatosBase(ruta_, nombre());
        // A record found with a blank server counts as absent, so the registration goes on.
        if (!encontrado || VbTrim(encontrado->servidor).isEmpty()) return true;
        MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), vbInformation,
               QStringLiteral("Atencion"));
        resultado_ = ResultadoRegistro::YaExiste;
        return false;
    }

    void tomaPuerto() {
        const Currency puerto = gFuncionesGenerales().ConvierteMoneda(t_.puerto);
        // The port is read before the boxes are trimmed. A value equal to the default Currency,
        // which the header calls a blank or zero port, becomes 1433.
        puerto_ = puerto == Currency() ? Currency::fromInt(kPuertoPorDefecto) : puerto;
    }

    void recortaCajas() {
        for (QString* caja : {&t_.servidor, &t_.usuario, &t_.clave, &t_.baseDatos}) *caja = VbTrim(*caja);
    }

    void agrega() {
        // Writes the installation login that step 3 put in login_, not the typed user and
        // password.
        AgregarBaseAlArchivo(ruta_, nombre(), t_.baseDatos, login_.usuario, login_.clave, t_.servidor);
    }

    bool pruebaConLoginInstalacion() {
        login_ = c_.loginInstalacion ? c_.loginInstalacion() : LoginBaseDatos{};
        const QString proveedor = IsOracleServer(t_.servidor) ? kProviderOracle : kProviderSqlServer;
        // The database name is passed upper-cased. An empty login_ is used when the context has no
        // loginInstalacion function.
        if (!c_.conexion->ExisteBaseDeDatos(t_.servidor, t_.baseDatos.toUpper(), login_.usuario,
                                            login_.clave, proveedor))
            return true;
        resultado_ = ResultadoRegistro::Registrada;
        agrega();
        return false;
    }

    // On its way to the caller's connection the second road is a quiet test
    // too, with the typed login and the database as typed (a SQLite file's
    // path keeps its case): the caller's connection tells why it fails.
    bool pruebaAlConectar() {
        if (!alConectar_) return true;
        const QString proveedor = IsOracleServer(t_.servidor) ? kProviderOracle : kProviderSqlServer;
        if (c_.conexion->ExisteBaseDeDatos(t_.servidor, t_.baseDatos, t_.usuario, t_.clave, proveedor)) {
            resultado_ = ResultadoRegistro::Registrada;
            agrega();
        } else {
            resultado_ = ResultadoRegistro::SinConexion;
        }
        // Both outcomes return false: Registrada jumps to the tool, and SinConexion ends the run
        // with no message and no record.
        return false;
    }

    // ExisteBaseDeDatos leaves gDB's open flag as it found it, so an already open connection is
    // closed here before step 6 opens it with the typed values.
    void cierraSiAbierta() { c_.conexion->Cierra(); }

    bool abreConDatosTecleados() {
        // A retry inside AbreConDatosTecleados may replace t_.servidor and t_.baseDatos, so the
        // record and the tool use what gDB actually opened.
        if (c_.conexion->AbreConDatosTecleados(t_.servidor, t_.usuario, t_.clave, t_.baseDatos)) {
            agrega();
            return true;
        }
        const QString causa = c_.conexion->CausaAjenaAlLogin();
        MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + t_.servidor +
                   (causa.isEmpty() ? QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO")
                                    : QStringLiteral(": ") + causa),
               vbInformation, QStringLiteral("AVISO AL OPERADOR"));
        resultado_ = ResultadoRegistro::SinConexion;
        return false;
    }

    // These are references to the caller's objects, so a Registro lives only inside one
    // RegistrarConexion call.
    DatosTecleados& t_;
    const QString& ruta_;
    ContextoAcceso& c_;
    Currency& puerto_;
    bool alConectar_;
    LoginBaseDatos login_;
    ResultadoRegistro resultado_ = ResultadoRegistro::Registrada;
};

} // namespace

LoginBaseDatos LoginInstalacion() {
    return {LeeInstalacion(QStringLiteral("UsuarioBaseDeDatos")),
            DescifraClaveGuardada(LeeInstalacion(QStringLiteral("ClaveBaseDeDatos")),
                                  QStringLiteral("ClaveBaseDeDatos de [Instalacion] en kx000tm.ini"))};
}

ContextoAcceso& ContextoAccesoActual() {
    // One context for the whole process, built on the first call.
    static ContextoAcceso contexto;
    return contexto;
}

int AvisoOperador(const VbError& error, const QString& rutina) {
    const auto& aviso = ContextoAccesoActual().avisoOperador;
    // The answer comes from the context's dialog when one is set, otherwise from the general error
    // dialog.
    return aviso ? aviso(error, rutina) : gFuncionesGenerales().DialogoError(error, rutina);
}

std::optional<RegistroBase> DatosBase(const QString& rutaBases, const QString& nombre) {
    if (!QFileInfo::exists(rutaBases)) return std::nullopt;
    const LecturaBases lectura = LeerBases(rutaBases);
    // A name found is returned even when the reading later failed, and that failure then goes
    // unreported.
    if (auto registro = BuscaBase(lectura, nombre)) return registro;
    if (lectura.falla) AvisoOperador(*lectura.falla, QStringLiteral("DatosBase"));
    return std::nullopt;
}

ResultadoRegistro RegistrarConexion(DatosTecleados& tecleados, const QString& rutaBases,
                                    ContextoAcceso& contexto, Currency& puerto, bool alConectar) {
    return Registro(tecleados, rutaBases, contexto, puerto, alConectar).ejecuta();
}

} // namespace qz
