#pragma once

#include <QString>

#include <cstdint>

namespace qz::report {

// The numbers the report engine raises its failures with, each as a VbError
// whose description says, in the user's words, what went wrong. No
// description ever carries the connection text.
inline constexpr int32_t kErrReportFile = 20507;     // a definition that is missing or cannot be read
inline constexpr int32_t kErrReportFormula = 20515;  // a selection formula or expression that cannot be read
inline constexpr int32_t kErrReportOutput = 20520;   // the preview, printer or PDF could not be produced
inline constexpr int32_t kErrReportData = 20599;     // the rows could not be read

// The source every engine failure carries.
QString ReportErrorSource();

[[noreturn]] void RaiseReportError(int32_t number, const QString& description);

}  // namespace qz::report
