#pragma once

#include "outside/report/ReportLayout.h"
#include "outside/report/ReportProgress.h"

#include <QPrinterInfo>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrintPreviewDialog;
class QWidget;

namespace qz::report {

// Paints every page on a device (a PDF writer, a printer, the preview's
// printer), setting its page size to the report's paper without margins of
// its own.
void PaintReport(const ReportDocument& document, QPagedPaintDevice& device, ProgressNotice* progress = nullptr);

// Writes the report as a PDF file. Raises kErrReportOutput when it cannot.
void WritePdf(const ReportDocument& document, const QString& path, ProgressNotice* progress = nullptr);

// The print preview of the report: zoom, paging, page setup and printing
// from there. The dialog keeps its own copy of the document.
std::unique_ptr<QPrintPreviewDialog> CreatePreviewDialog(const ReportDocument& document, QWidget* parent);

enum class Destination { Screen, Printer };

struct OutputOptions {
    // Where the report goes as a PDF when the machine has no printer; empty:
    // the user's documents folder.
    QString pdfFolder;
    // The printer a printed report goes to; empty: the system's default
    // printer. A null printer means there is none.
    std::function<QPrinterInfo()> defaultPrinter;
    // Shows the preview; empty: modally, until the user closes it.
    std::function<void(QPrintPreviewDialog&)> showPreview;
};

// Sends the report to its destination. On the printer destination without
// any printer it writes a PDF into the PDF folder, tells the user where, and
// returns that path (otherwise an empty text). Failures raise kErrReportOutput.
QString DeliverReport(const ReportDocument& document, Destination destination, const OutputOptions& options,
                      ProgressNotice* progress = nullptr);

}  // namespace qz::report
