#include "db/ClavesGuardadas.h"

#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "outside/components/FuncionesGenerales.h"

#include <QDateTime>

namespace qz {

QString DescifraClaveGuardada(const QString& guardada, const QString& deQuien, bool* ok, QString* motivoOut) {
    bool descifrada = true;
    QString motivo;
    const QString clave = gFuncionesGenerales().DecodificaTexto(guardada, &descifrada, &motivo);
    if (motivoOut) *motivoOut = motivo;
    if (!descifrada) {
        AnotaErrorLog(gDB().RutaLogErrores(),
                      ErrorLogLine(QDateTime::currentDateTime(), QStringLiteral("DecodificaTexto"),
                                   QStringLiteral("No se pudo descifrar la clave guardada ") + deQuien +
                                       QStringLiteral(": ") + motivo + QStringLiteral(". No es una clave errada: "
                                                                                      "revise la clave de la instalación."),
                                   0));
    }
    if (ok) *ok = descifrada;
    return clave;
}

}  // namespace qz
