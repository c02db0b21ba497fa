/*
 * Builds the data for a month calendar grid and converts between month numbers and Spanish month
 * names. CeldasDelMes puts each day of a month into a 42-cell array. Day 1 goes in the column
 * ColumnaDelDia gives for the chosen first weekday, and weekend days are coloured.
 * CantidadDeDiasDelmes sets how many cells are filled. FechaCompleta accepts a typed date only at
 * its full length.
 */
#include "controls/search/Almanaque.h"

#include "base/DateText.h"
#include "base/Text.h"

#include <QLocale>

namespace qz {

namespace {

const char* const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// Qt numbers Monday 1 through Sunday 7, so only 6 and 7 count as the weekend.
bool EsFinDeSemana(const QDate& fecha) { return fecha.dayOfWeek() >= Qt::Saturday; }

}  // namespace

Qt::DayOfWeek PrimerDiaDeLaSemana() { return QLocale().firstDayOfWeek(); }

// Adding 7 keeps the left side non-negative before the modulo. Sunday (7) with Monday first gives
// 6; Monday (1) with Sunday first gives 1.
int ColumnaDelDia(Qt::DayOfWeek dia, Qt::DayOfWeek primerDia) { return (dia - primerDia + 7) % 7; }

std::array<CeldaDia, kCeldasAlmanaque> CeldasDelMes(int mes, int anio, Qt::DayOfWeek primerDia) {
    std::array<CeldaDia, kCeldasAlmanaque> celdas{};
    const QDate primero(anio, mes, 1);
    const int dias = CantidadDeDiasDelmes(mes, anio);
    if (!primero.isValid() || dias == 0) return celdas;
    // With weeks from Monday and a month that starts on a Wednesday, the offset is 2, so day 1
    // goes in cell 2 and cells 0 and 1 stay ".".
    const int desplazamiento = ColumnaDelDia(static_cast<Qt::DayOfWeek>(primero.dayOfWeek()), primerDia);
    int dia = 0;
    for (int i = desplazamiento; i < kCeldasAlmanaque && i <= desplazamiento + dias - 1; ++i) {
        CeldaDia& celda = celdas[static_cast<size_t>(i)];
        celda.caption = QString::number(++dia);
        celda.habilitada = true;
        celda.color = EsFinDeSemana(primero.addDays(dia - 1)) ? QColor(255, 0, 0) : QColor(0, 0, 255);
    }
    return celdas;
}

QString NombreMes(int nroMes) {
    return nroMes >= 1 && nroMes <= 12 ? QString::fromLatin1(kMeses[nroMes - 1]) : QString();
}

int Nromes(const QString& nombreMes) {
    for (int i = 1; i <= 12; ++i)
        if (EqualsText(nombreMes, QLatin1String(kMeses[i - 1]))) return i;
    return 0;
}

QStringList NombresDeMeses() {
    QStringList nombres;
    for (const char* m : kMeses) nombres << QString::fromLatin1(m);
    return nombres;
}

int CantidadDeDiasDelmes(int mes, int anio) {
    const QDate primero(anio, mes, 1);
    if (!primero.isValid()) return 0;
    if (mes == 12) return 31;
    // daysTo the first of the next month counts the month's days, so February of a leap year gives
    // 29.
    return static_cast<int>(primero.daysTo(primero.addMonths(1)));
}

std::optional<QDate> FechaCompleta(const QString& texto) {
    const QString recortado = VbTrim(texto);
    // Any other trimmed length gives nullopt without calling ParseDmy.
    if (recortado.size() != 10) return std::nullopt;
    return ParseDmy(recortado);
}

}  // namespace qz
