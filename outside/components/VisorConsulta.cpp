/*
 * Answers every request to show a query with an informational message box under the given title,
 * ignoring the query and connection; one instance serves the whole program.
 */
#include "outside/components/VisorConsulta.h"

#include "base/Dialogs.h"

namespace qz {

void VisorConsulta::MuestraConsulta(const QString&, const QString&, const QString& titulo) const {
    MsgBox(QStringLiteral("La vista de consultas no está disponible en esta versión."),
           vbOKOnly | vbInformation, titulo);
}

VisorConsulta& gVisorConsulta() {
    static VisorConsulta instance;
    return instance;
}

} // namespace qz
