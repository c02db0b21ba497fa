#include "core/AvisoAlOperador.h"

#include "base/Aplicacion.h"
#include "base/Dialogs.h"
#include "base/Text.h"
#include "db/ErrorLog.h"
#include "outside/components/FuncionesGenerales.h"

#include <QDateTime>

namespace qz {

QString CarpetaLogAviso() {
    QString carpeta = qEnvironmentVariable("TEMP");
    if (carpeta.isEmpty()) carpeta = qEnvironmentVariable("TMP");
    carpeta = VbTrim(carpeta);
    // The workstation's temporary folder is shared by every user: the log
    // goes to the user's own state folder instead.
    if (carpeta.isEmpty()) carpeta = CarpetaLogRespaldo();
    carpeta = gFuncionesGenerales().AgregaBarra(carpeta);
    if (!carpeta.endsWith(u'/') && !carpeta.endsWith(u'\\')) carpeta += u'/';
    return carpeta;
}

QString RutaLogAviso() { return CarpetaLogAviso() + QStringLiteral("QZERR.LOG"); }

QString TituloAviso(const VbError& error, const std::optional<QString>& rutina) {
    const QString parteRutina = rutina ? QStringLiteral(" - ") + *rutina : QString();
    return error.source + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");
}

int16_t AvisoAlOperador(const VbError& CodErr, std::optional<int> Botones, std::optional<QString> Rutina) {
    QString ruta;
    int respuesta = 0;
    const QString mensaje = ErrorBoxMessage(CodErr);
    // Every step goes on past its own failure: the answer always reaches the caller.
    RunStepsGoingOn({
        [&] { ruta = RutaLogAviso(); },
        // Opened before the box, so that even an error numbered 0 leaves the log in place.
        [&] { CreaLogSiFalta(ruta); },
        [&] {
            if (CodErr.number != 0)
                respuesta = MsgBox(mensaje, Botones.value_or(vbAbortRetryIgnore | vbCritical), TituloAviso(CodErr, Rutina));
        },
        [&] {
            if (CodErr.number != 0)
                AnotaErrorLog(ruta, ErrorLogLine(QDateTime::currentDateTime(), Rutina, mensaje, respuesta));
        },
    });
    return static_cast<int16_t>(respuesta);
}

ErrorAnswer PreguntaAviso(const QString& rutina) {
    return [rutina](const VbError& error) { return static_cast<int>(AvisoAlOperador(error, std::nullopt, rutina)); };
}

void InstalaUltimaGuardia() {
    // Nothing is left to retry or to go on with: the event is over.
    Aplicacion::FijaUltimaGuardia(
        [](const VbError& error, const QString& rutina) { AvisoAlOperador(error, vbOKOnly | vbCritical, rutina); });
}

}  // namespace qz
