#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace qz {

// The fiscal period (MV_EJERCICIOS) whose dates hold Fecha (a day-first date
// text); 1 when none does.
int16_t ObtienePeriodo(const QString& Fecha);
int16_t ObtienePeriodo(const QDate& Fecha);

// "Fecha DESDE" and "Fecha Hasta" of the period (gPeriodo when not given) as
// dd/mm/yyyy; both empty, after telling the user, when it has no row.
void ObtieneFechasEjercicio(QString& Desde, QString& Hasta, std::optional<int32_t> Periodo = std::nullopt);

// The database server's date and time, to the second. Without an answer:
// FECHAOPERHASTA when the suite uses the operating date and it is a date,
// else the workstation's clock.
QDateTime FechaServidor();

}  // namespace qz
