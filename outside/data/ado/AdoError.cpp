/*
 * Raises and describes ADO's own errors. RaiseAdoError throws a VbError whose source is ADODB and
 * whose description is the caller's text or, when that is empty, the fixed wording
 * AdoErrorDescription holds for the number. Errors::Item uses the same path for a bad index,
 * raising 3265 with its standard text.
 */
#include "outside/data/ado/AdoError.h"

#include "base/VbError.h"
#include "outside/data/ado/AdoConstants.h"

namespace qz::ado {

namespace {
const QString kAdoSource = QStringLiteral("ADODB");
}

const Error& Errors::Item(int index) const {
    // Any index outside 0 to Count()-1 raises 3265 instead of reading past the list.
    if (index < 0 || index >= Count()) RaiseAdoError(adErrItemNotFound);
    return items_[static_cast<size_t>(index)];
}

// As the Spanish edition of the data components words them: the cashier
// reads them in the error boxes.
QString AdoErrorDescription(int32_t number) {
    // Only the numbers listed below have their own wording. Any other number, kErrCommandText for
    // instance, gets the generic text.
    switch (number) {
    case adErrNoCurrentRecord:
        return QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación solicitada requiere "
                              "un registro actual.");
    case adErrIllegalOperation: return QStringLiteral("La operación no se permite en este contexto.");
    case adErrFeatureNotAvailable:
        return QStringLiteral("El Recordset actual no admite actualizaciones. Puede deberse a una limitación del "
                              "proveedor o del tipo de bloqueo seleccionado.");
    case adErrItemNotFound:
        return QStringLiteral("No se encontró el elemento en la colección correspondiente al nombre o al ordinal "
                              "solicitado.");
    case adErrObjectClosed: return QStringLiteral("La operación no se permite si el objeto está cerrado.");
    case adErrObjectOpen: return QStringLiteral("La operación no se permite si el objeto está abierto.");
    case adErrProviderNotFound:
        return QStringLiteral("No se encuentra el proveedor. Es posible que no esté instalado correctamente.");
    case adErrInvalidConnection:
        return QStringLiteral("No se puede usar la conexión para realizar esta operación. Está cerrada o no es "
                              "válida en este contexto.");
    case adErrInvalidArgument:
        return QStringLiteral("Los argumentos son del tipo incorrecto, están fuera del intervalo aceptable o están "
                              "en conflicto entre sí.");
    case kErrNoTransaction: return QStringLiteral("No hay ninguna transacción activa.");
    case kErrDeletedRow:
        return QStringLiteral("El identificador de fila hace referencia a una fila eliminada o marcada para "
                              "eliminarse.");
    default: return QStringLiteral("Error no especificado");
    }
}

void RaiseAdoError(int32_t number, const QString& description) {
    // An empty description selects the standard text for the number, so
    // RaiseAdoError(adErrObjectClosed) carries the 3704 wording.
    throw VbError(number, description.isEmpty() ? AdoErrorDescription(number) : description, kAdoSource);
}

}  // namespace qz::ado
