/*
 * Turns a stored, scrambled password back into clear text with the shared DecodificaTexto, and
 * when that fails builds one message naming whose password it was and what to do about the key
 * file. That message goes back in ClaveLeida::ilegible and is also appended to the main database
 * object's error log; DescifraClaveGuardada drops it and keeps only the password.
 */
#include "db/ClavesGuardadas.h"

#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/Scrambler.h"

#include <QDateTime>
#include <QFileInfo>

namespace qz {

namespace {

// A key file this user may not read wants its permission, not another copy.
QString QueHacerConLaClave() {
    // A key file that exists but cannot be read gets the permission advice; a missing one, or a
    // readable one that still failed, gets the advice to copy the key file.
    const QFileInfo llave(Scrambler::defaultKeyFile());
    if (llave.exists() && !llave.isReadable())
        return QStringLiteral("quien administra esta computadora debe dar a este usuario permiso de lectura sobre el "
                              "archivo de la clave.");
    return QStringLiteral("copie en la carpeta del programa el archivo qzremes.key de la instalación que guardó las "
                          "claves.");
}

QString TextoClaveIlegible(const QString& deQuien, const QString& motivo) {
    return QStringLiteral("La clave guardada %1 no se puede descifrar: %2. No es una clave errada: %3")
        .arg(deQuien, motivo, QueHacerConLaClave());
}

}  // namespace

ClaveLeida LeeClaveGuardada(const QString& guardada, const QString& deQuien) {
    bool descifrada = true;
    QString motivo;
    ClaveLeida leida{gFuncionesGenerales().DecodificaTexto(guardada, &descifrada, &motivo), std::nullopt};
    if (!descifrada) {
        leida.ilegible = TextoClaveIlegible(deQuien, motivo);
        const QDateTime ahora = QDateTime::currentDateTime();
        // Logged under the routine name "DecodificaTexto" with answer 0, beside the connection
        // failures in the same log.
        AnotaErrorLog(gDB().RutaLogErrores(), ErrorLogLine(ahora, QStringLiteral("DecodificaTexto"), *leida.ilegible, 0));
    }
    return leida;
}

QString DescifraClaveGuardada(const QString& guardada, const QString& deQuien) {
    return LeeClaveGuardada(guardada, deQuien).clave;
}

}  // namespace qz
