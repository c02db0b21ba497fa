/*
 * Converts between QDateTime and VB's double serial counted from DayZero. The whole part is signed
 * days and the fraction is the time of day, always forward from midnight.
 */
#include "base/DateSerial.h"

#include "base/VbError.h"

#include <cmath>

namespace qz {
namespace {

constexpr double kMsPerDay = 86400000.0;
// 1/1/100 and 31/12/9999, VB's first and last dates.
constexpr double kFirstSerial = -657434.0;
constexpr double kLastSerial = 2958466.0;

}  // namespace

double ToDateSerial(const QDateTime& value) {
    const double days = static_cast<double>(DayZero().daysTo(value.date()));
    const double time = value.time().msecsSinceStartOfDay() / kMsPerDay;
    // The fraction moves away from zero on the negative side: day -1 at 06:00 has time 0.25 and
    // gives -1.25.
    return days >= 0 ? days + time : days - time;
}

QDateTime FromDateSerial(double serial) {
    if (!std::isfinite(serial) || serial <= kFirstSerial - 1 || serial >= kLastSerial) throw VbError(kErrOverflow);
    double days = std::trunc(serial);
    auto ms = static_cast<qint64>(std::llround(std::fabs(serial - days) * kMsPerDay));
    // A fraction that rounds to a full day of milliseconds becomes midnight of the next day, so
    // QTime never receives 86400000.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms = 0;
        days += 1;  // the time counts forward on either side of day zero
    }
    return QDateTime(DayZero().addDays(static_cast<qint64>(days)), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

}  // namespace qz
