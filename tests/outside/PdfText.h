#pragma once

#include "tests/support/Plazos.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace qz::test {

// What poppler's tools read back from a PDF: its text laid out as on the
// page, and its page count and first page's size in points.
inline QString RunPoppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(kPlazoMs)) return QStringLiteral("(%1 did not run)").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const QString& path) {
    return RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

struct PdfPages {
    int count = 0;
    QSizeF sizePt;
};

inline PdfPages ReadPdfPages(const QString& path) {
    const QString info = RunPoppler(QStringLiteral("pdfinfo"), {path});
    PdfPages pages;
    const auto count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (count.hasMatch()) pages.count = count.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (size.hasMatch()) pages.sizePt = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return pages;
}

inline double PointsToMm(double points) { return points * 25.4 / 72.0; }

}  // namespace qz::test
