#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qz {

// The month calendar of the date picker, without its window: six weeks of
// seven days, from the first day of the week the workstation's regional
// setting names (Monday on an Argentine one), as Qt's calendar shows it.
inline constexpr int kCeldasAlmanaque = 42;
inline constexpr int kPrimerAnioCalendario = 1930;
inline constexpr int kUltimoAnioCalendario = 2049;

struct CeldaDia {
    QString caption = QStringLiteral(".");  // the day number, or "." for an empty cell
    bool habilitada = false;
    QColor color = Qt::black;  // red on Saturdays and Sundays, blue on other days
};

// The grid of a month, its weeks starting on `primerDia`. A month or year
// that does not form a date gives nothing but empty cells.
std::array<CeldaDia, kCeldasAlmanaque> CeldasDelMes(int mes, int anio, Qt::DayOfWeek primerDia = Qt::Sunday);

// The first day of the week of the workstation's regional setting, the
// one Qt's calendar starts its weeks on.
Qt::DayOfWeek PrimerDiaDeLaSemana();

// The column of a day of the week in a grid whose weeks start on `primerDia`.
int ColumnaDelDia(Qt::DayOfWeek dia, Qt::DayOfWeek primerDia);

// "Enero" ... "Diciembre"; an empty text outside 1 to 12.
QString NombreMes(int nroMes);
// The month's number, the name compared without regard to case; 0 for any other text.
int Nromes(const QString& nombreMes);
QStringList NombresDeMeses();

// Days in the month. December is counted as 31 without looking further, as
// the suite always has; other months run from their first day to the next
// month's. 0 when the month and year form no date.
int CantidadDeDiasDelmes(int mes, int anio);

// A complete typed date: trimmed, exactly ten characters, day first.
std::optional<QDate> FechaCompleta(const QString& texto);

}  // namespace qz
