#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qz {

// What the recovery of a lost connection needs of a database object.
class ConexionRecuperable {
public:
    virtual ~ConexionRecuperable() = default;
    // Closes and reopens quietly; never throws. True when open again.
    virtual bool ReintentaConectar() = 0;
    // The object's open flag (the last open or reopen succeeded).
    virtual bool OpenFlag() const = 0;
    // The database file a save was refused into because it changed under the
    // program (deleted, replaced, emptied, cut short); none otherwise.
    // Reopening by its path may reach another file: never without asking.
    virtual std::optional<QString> ArchivoCambiado() const { return std::nullopt; }
    // What happened to that file and what the program did with it, in the
    // user's words; empty when nothing says.
    virtual QString RelatoDelCambio() const { return {}; }
    // Why the last reopen failed, in the user's words; empty when it did not
    // fail or nothing says why.
    virtual QString MotivoUltimoIntento() const { return {}; }
    // Keeps a question the recovery asked, and the user's answer, in the
    // error log: each is a refused save or a reason the program may end.
    virtual void AnotaEnLog(const QString& mensaje, int respuesta) const {
        (void)mensaje;
        (void)respuesta;
    }
};

// The reconnect dialog as the reconnect loop drives it.
class VistaReconexion {
public:
    virtual ~VistaReconexion() = default;
    // Clears both flags, shows `mensaje` and an empty progress bar, and
    // shows the dialog without blocking the caller.
    virtual void Inicia(const QString& mensaje) = 0;
    virtual void FijaProgreso(int valor) = 0;
    virtual void HabilitaReintentar(bool habilitado) = 0;
    virtual bool PidioCancelar() const = 0;   // "Cerrar Sistema" was pressed
    virtual bool PidioReintentar() const = 0; // "Reintentar" was pressed
    virtual void Cierra() = 0;
};

// The server and database the questions name: those of the main connection,
// whichever database object lost its own.
struct NombresConexion {
    QString servidor;
    QString baseDatos;
};

// A pause between two tries, letting window events run.
using PausaConEventos = std::function<void(int milisegundos)>;
void EsperaConEventos(int milisegundos);
inline constexpr int kPausaEntreIntentos = 500;

// The reconnect loop: batches of tries (the first of `intentos`, then of
// ten) until a try succeeds or the user closes the program. True when the
// connection is back.
bool IntentaReconexion(ConexionRecuperable& conexion, VistaReconexion& vista, int16_t intentos,
                       const QString& rutina, const PausaConEventos& pausa = EsperaConEventos);

// The question a connection whose file changed under it asks before it
// reconnects by the file's path: what happened to the file (the
// connection's account of it, when known), which file it would use now, and
// that the voucher number is proposed again from it. True when the user
// chose to go on. The question and its answer go to the error log.
bool PreguntaUsarArchivoActual(const ConexionRecuperable& conexion, const QString& archivo);

// Decision of the lost-connection check.
enum DecisionPerdida : int32_t {
    kNoEsPerdida = 0,         // not a lost connection: the caller's own handling
    kConexionRecuperada = 1,  // retry the failing statement
    kAbandonar = 2            // give up: the caller ends the program
};

// The recovery of the recordset opener and the connection check: one quiet
// reopen, then one question and, on yes, the reconnect dialog. A connection
// whose file changed under it skips the quiet reopen: the question tells
// what happened to the file and names the one it would now use, and a file
// there that does not open is told why, with the retry question. The flag that
// a question is on screen belongs to the database object, as its counters do.
class RecuperacionConexion {
public:
    using FabricaVista = std::function<std::unique_ptr<VistaReconexion>()>;

    RecuperacionConexion(ConexionRecuperable& conexion, bool& preguntaEnPantalla, FabricaVista fabrica,
                         PausaConEventos pausa = EsperaConEventos);

    DecisionPerdida EvaluaPerdidaConexion(int32_t numero, int16_t& contador, const QString& rutina,
                                          const NombresConexion& principal);

private:
    ConexionRecuperable& conexion_;
    bool& preguntando_;
    FabricaVista fabrica_;
    PausaConEventos pausa_;
};

// The error tails of the key lookups, the column reader and the statement
// runner: quiet reopens and a yes/no question until the connection is back
// or the user refuses, which ends the program. A connection whose file
// changed under it asks first which file it would now use.
enum class SalidaPerdida {
    ReintentarSentencia,  // run the failing statement again
    ErrorPropio           // the procedure's own handling (box or silence)
};
// Key lookups: the counter counts successful reconnects of the call.
SalidaPerdida RecuperaEnBusqueda(ConexionRecuperable& conexion, int16_t& contador,
                                 const NombresConexion& principal);
// Column reader and statement runner: the counter also counts failed tries.
SalidaPerdida RecuperaEnSentencia(ConexionRecuperable& conexion, int16_t& contador,
                                  const NombresConexion& principal);

} // namespace qz
