#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace qz {

// Dates are typed and shown day first: "d/m/yyyy", "dd/mm/yy", also with '-' or '.'.
// A two-digit year 00..29 is 20xx, 30..99 is 19xx, as VB reads them.
std::optional<QDate> ParseDmy(const QString& text);
QString FormatDmy(const QDate& date);           // "dd/MM/yyyy"
QString FormatStamp(const QDateTime& stamp);    // "dd/MM/yy hh:mm"
// A moment as SQL text, day first with a four-digit year ("dd/MM/yyyy HH:mm:ss"):
// the data layer reads it unambiguously (day/month/year on the embedded engine,
// DATEFORMAT dmy on SQL Server), whatever the workstation's regional form.
QString FormatSqlMoment(const QDateTime& moment);

}  // namespace qz
