/*
 * Raises each report engine failure as a VbError carrying the engine's fixed source name.
 */
#include "outside/report/ReportErrors.h"

#include "base/VbError.h"

namespace qz::report {

QString ReportErrorSource() { return QStringLiteral("ImpresionReportes"); }

void RaiseReportError(int32_t number, const QString& description) {
    throw VbError(number, description, ReportErrorSource());
}

}  // namespace qz::report
