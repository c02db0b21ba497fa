#include "db/Reconexion.h"

#include "base/Dialogs.h"
#include "base/Program.h"
#include "base/StepRunner.h"

#include <QElapsedTimer>
#include <QThread>

#include <cmath>

namespace qz {
namespace {

constexpr int16_t kIntentosPorTanda = 10;
constexpr int16_t kReintentosSilenciosos = 2;  // road B, before asking
constexpr int16_t kLimiteReconexiones = 3;     // road A, within one call
const QString kCrLf = QStringLiteral("\r\n");

int progresoDe(int intento, int intentos) {
    return static_cast<int>(std::lround(intento * 100.0 / intentos));
}

// A question of the recovery: shown, then kept in the error log with the answer.
int Pregunta(const ConexionRecuperable& conexion, const QString& texto, int botones, const QString& titulo) {
    const int respuesta = MsgBox(texto, botones, titulo);
    conexion.AnotaEnLog(texto.simplified(), respuesta);
    return respuesta;
}

bool preguntaServidorPerdido(const ConexionRecuperable& conexion, const NombresConexion& principal) {
    const QString texto = QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") +
                          principal.servidor + QStringLiteral(") ") + kCrLf + kCrLf +
                          QStringLiteral("¿Querés que intentemos reconectar (Sí) ") + kCrLf +
                          QStringLiteral("o cerrar la aplicación (No)?");
    return Pregunta(conexion, texto, vbYesNo | vbCritical, QStringLiteral("Conexión a la base de datos")) == vbYes;
}

// One batch of tries; true when a try reopened the connection.
bool tandaDeIntentos(ConexionRecuperable& conexion, VistaReconexion& vista, int intentos,
                     const PausaConEventos& pausa) {
    for (int i = 1; i <= intentos; ++i) {
        if (vista.PidioCancelar() || vista.PidioReintentar()) return false;
        vista.FijaProgreso(progresoDe(i, intentos));
        vista.HabilitaReintentar(i == intentos);
        DoEvents();
        if (conexion.ReintentaConectar()) return true;
        pausa(kPausaEntreIntentos);
        DoEvents();
    }
    return false;
}

// ADO's numbers for a closed or broken connection.
bool EsErrorConexionPerdida(int32_t numero) {
    return numero == 3704 || numero == 3709 || numero == -2147467259;
}

// The question both key-lookup roads ask; true when the user chose to retry.
// `motivo`, when known, says why the file now at the path did not open (a
// log beside it that is another file's, say): retrying changes nothing
// until it is mended.
bool PreguntaReintentarConexion(const ConexionRecuperable& conexion, const NombresConexion& principal,
                                const QString& motivo) {
    const QString porQue = motivo.isEmpty() ? QString() : kCrLf + kCrLf + motivo;
    const QString texto = kCrLf + kCrLf + kCrLf + QStringLiteral("Se perdio la conexion con la base de datos ") +
                          principal.baseDatos + kCrLf + QStringLiteral(" Servidor ") + principal.servidor + porQue +
                          kCrLf + kCrLf + QStringLiteral("Elija SI para reintentar conectarse") + kCrLf +
                          QStringLiteral("Elija NO para cerrar la aplicacion") + kCrLf + kCrLf + kCrLf;
    return Pregunta(conexion, texto, vbYesNo | vbCritical, QStringLiteral("AVISO AL OPERADOR")) == vbYes;
}

// One more reconnect within the call: past the limit the failing statement is
// not run again, so a connection that keeps dropping cannot loop for ever.
SalidaPerdida cuentaReconexion(int16_t& contador) {
    ++contador;
    return contador < kLimiteReconexiones ? SalidaPerdida::ReintentarSentencia : SalidaPerdida::ErrorPropio;
}

// Nothing reopens a connection whose file changed under it until the user
// agreed to the file now at its path: the program ends otherwise. True when
// the connection goes over to that file.
bool ConsienteArchivoActual(const ConexionRecuperable& conexion) {
    const std::optional<QString> archivo = conexion.ArchivoCambiado();
    if (archivo && !PreguntaUsarArchivoActual(conexion, *archivo)) EndProgram();
    return archivo.has_value();
}

// Why the file the connection goes over to did not open, for the retry
// question; a connection that merely dropped keeps the question as it was.
QString MotivoParaOtroArchivo(const ConexionRecuperable& conexion, bool otroArchivo) {
    return otroArchivo ? conexion.MotivoUltimoIntento() : QString();
}

// The connection goes over to the file now at its path. One that does not
// open (damaged, missing, another file's log beside it) is told why: trying
// again changes nothing until that is mended, so each try is the user's.
// False when the user chose to close the application.
bool ReabreArchivoActual(ConexionRecuperable& conexion, const NombresConexion& principal) {
    while (!conexion.ReintentaConectar())
        if (!PreguntaReintentarConexion(conexion, principal, conexion.MotivoUltimoIntento())) return false;
    return true;
}

} // namespace

bool PreguntaUsarArchivoActual(const ConexionRecuperable& conexion, const QString& archivo) {
    const QString relato = conexion.RelatoDelCambio();
    const QString queOcurrio = !relato.isEmpty()
                                   ? relato
                                   : QStringLiteral("El archivo de la base de datos \"") + archivo +
                                         QStringLiteral("\" cambió mientras el programa lo tenía abierto (fue borrado, "
                                                        "reemplazado por otro archivo o dañado) y no se grabó nada en él.");
    const QString texto = queOcurrio + kCrLf + kCrLf +
                          QStringLiteral("¿Querés que el programa siga con el archivo que esté ahora en \"") + archivo +
                          QStringLiteral("\" (Sí) o cerrar la aplicación (No)?") + kCrLf + kCrLf +
                          QStringLiteral("Si seguís, el número de comprobante se propone de nuevo desde ese archivo.");
    return Pregunta(conexion, texto, vbYesNo | vbCritical | vbDefaultButton2,
                    QStringLiteral("Conexión a la base de datos")) == vbYes;
}

void EsperaConEventos(int milisegundos) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < milisegundos) {
        DoEvents();
        QThread::msleep(10);
    }
}

bool IntentaReconexion(ConexionRecuperable& conexion, VistaReconexion& vista, int16_t intentos,
                       const QString& rutina, const PausaConEventos& pausa) {
    const QString mensaje = QStringLiteral("Intentando reconectar con el servidor...") + kCrLf + rutina;
    int tanda = intentos;
    for (;;) {
        vista.Inicia(mensaje);
        DoEvents();
        const bool recuperada = tandaDeIntentos(conexion, vista, tanda, pausa);
        if (recuperada || vista.PidioCancelar() || conexion.OpenFlag()) {
            vista.Cierra();
            // The connection may have come back through another window's
            // handler while events ran; ending the program then would throw
            // away the user's work for nothing.
            return recuperada || (!vista.PidioCancelar() && conexion.OpenFlag());
        }
        tanda = kIntentosPorTanda;
    }
}

RecuperacionConexion::RecuperacionConexion(ConexionRecuperable& conexion, bool& preguntaEnPantalla,
                                           FabricaVista fabrica, PausaConEventos pausa)
    : conexion_(conexion), preguntando_(preguntaEnPantalla), fabrica_(std::move(fabrica)), pausa_(std::move(pausa)) {}

DecisionPerdida RecuperacionConexion::EvaluaPerdidaConexion(int32_t numero, int16_t& contador,
                                                            const QString& rutina,
                                                            const NombresConexion& principal) {
    if (!EsErrorConexionPerdida(numero)) return kNoEsPerdida;
    if (const std::optional<QString> archivo = conexion_.ArchivoCambiado()) {
        if (preguntando_) return kNoEsPerdida;
        preguntando_ = true;
        const bool seguir = PreguntaUsarArchivoActual(conexion_, *archivo) &&
                            ReabreArchivoActual(conexion_, principal);
        preguntando_ = false;
        contador = 0;
        return seguir ? kConexionRecuperada : kAbandonar;
    }
    if (contador < kReintentosSilenciosos) {
        ++contador;
        if (conexion_.ReintentaConectar()) {
            contador = 0;
            return kConexionRecuperada;
        }
    }
    if (preguntando_) return kNoEsPerdida;
    preguntando_ = true;
    const bool reintentar = preguntaServidorPerdido(conexion_, principal);
    preguntando_ = false;
    if (!reintentar) return kAbandonar;
    const auto vista = fabrica_();
    if (!IntentaReconexion(conexion_, *vista, kIntentosPorTanda, rutina, pausa_)) return kAbandonar;
    contador = 0;
    return kConexionRecuperada;
}

SalidaPerdida RecuperaEnBusqueda(ConexionRecuperable& conexion, int16_t& contador,
                                 const NombresConexion& principal) {
    const bool otroArchivo = ConsienteArchivoActual(conexion);
    bool conectada = conexion.ReintentaConectar();
    while (!conectada) {
        conectada = conexion.ReintentaConectar();
        if (!conectada &&
            !PreguntaReintentarConexion(conexion, principal, MotivoParaOtroArchivo(conexion, otroArchivo)))
            EndProgram();
    }
    return cuentaReconexion(contador);
}

SalidaPerdida RecuperaEnSentencia(ConexionRecuperable& conexion, int16_t& contador,
                                  const NombresConexion& principal) {
    const bool otroArchivo = ConsienteArchivoActual(conexion);
    if (conexion.ReintentaConectar()) return cuentaReconexion(contador);
    for (;;) {
        if (conexion.ReintentaConectar()) return SalidaPerdida::ReintentarSentencia;
        ++contador;
        if (contador >= kLimiteReconexiones &&
            !PreguntaReintentarConexion(conexion, principal, MotivoParaOtroArchivo(conexion, otroArchivo)))
            EndProgram();
    }
}

} // namespace qz
