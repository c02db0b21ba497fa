#include "base/DateText.h"

#include <QRegularExpression>

namespace qz {
namespace {

// The window Windows applies to two-digit years by default: 1930..2029.
int FullYear(int year, qsizetype digits) {
    if (digits > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

std::optional<QDate> ParseDmyText(const QString& text) {
    static const QRegularExpression dmy(
        QStringLiteral("^\\s*(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = dmy.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QString yearText = m.captured(4);
    if (yearText.size() == 3) return std::nullopt;
    const QDate date(FullYear(yearText.toInt(), yearText.size()), m.captured(3).toInt(), m.captured(1).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace

std::optional<QDate> ParseDmy(const QString& text) {
    // A save reads the same day once for each of its rows: the last text
    // read is answered again without the expression.
    thread_local bool known = false;
    thread_local QString lastText;
    thread_local std::optional<QDate> lastDate;
    if (known && text == lastText) return lastDate;
    lastDate = ParseDmyText(text);
    lastText = text;
    known = true;
    return lastDate;
}

QString FormatDmy(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QString FormatSqlMoment(const QDateTime& moment) { return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

QString FormatStamp(const QDateTime& stamp) { return stamp.toString(QStringLiteral("dd/MM/yy HH:mm")); }

}  // namespace qz
