#pragma once

#include <QDateTime>

namespace qz {

// VB keeps a Date as a double: days since 30/12/1899, the fraction the time of
// day. Before that day the whole part counts back and the fraction still
// counts forward from midnight (-1.25 is 29/12/1899 06:00).
double ToDateSerial(const QDateTime& value);
// 30/12/1899: serial 0, also the date a value holding only a time carries.
inline QDate DayZero() { return QDate(1899, 12, 30); }
// Raises 6 outside VB's years 100..9999.
QDateTime FromDateSerial(double serial);

}  // namespace qz
