#include "outside/data/ado/AdoError.h"

#include "base/VbError.h"
#include "outside/data/ado/AdoConstants.h"

namespace qz::ado {

namespace {
const QString kAdoSource = QStringLiteral("ADODB");
}

const Error& Errors::Item(int index) const {
    if (index < 0 || index >= Count()) RaiseAdoError(adErrItemNotFound);
    return items_[static_cast<size_t>(index)];
}

QString AdoErrorDescription(int32_t number) {
    switch (number) {
    case adErrNoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                              "Requested operation requires a current record.");
    case adErrIllegalOperation: return QStringLiteral("Operation is not allowed in this context.");
    case adErrFeatureNotAvailable:
        return QStringLiteral("Current Recordset does not support updating. This may be a limitation "
                              "of the provider, or of the selected locktype.");
    case adErrItemNotFound:
        return QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                              "name or ordinal.");
    case adErrObjectClosed: return QStringLiteral("Operation is not allowed when the object is closed.");
    case adErrObjectOpen: return QStringLiteral("Operation is not allowed when the object is open.");
    case adErrProviderNotFound:
        return QStringLiteral("Provider cannot be found. It may not be properly installed.");
    case adErrInvalidConnection:
        return QStringLiteral("The connection cannot be used to perform this operation. It is either "
                              "closed or invalid in this context.");
    case adErrInvalidArgument:
        return QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                              "conflict with one another.");
    case kErrNoTransaction: return QStringLiteral("No transaction is active.");
    case kErrDeletedRow: return QStringLiteral("Row handle referred to a deleted row or a row marked for deletion.");
    default: return QStringLiteral("Unspecified error");
    }
}

void RaiseAdoError(int32_t number, const QString& description) {
    throw VbError(number, description.isEmpty() ? AdoErrorDescription(number) : description, kAdoSource);
}

}  // namespace qz::ado
