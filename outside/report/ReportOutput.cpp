/*
 * Turns a laid-out report into output: painted on any paged device, shown in a print preview, sent
 * to the default printer or, when there is none, saved as a PDF under a free file name.
 * PaintReport is the path every destination takes. It sets the device's layout from the document's
 * paper, opens one painter and paints page after page through PaintPage, converting millimetres to
 * device pixels at the device's logical resolution. DeliverReport chooses the destination, and
 * every failure is raised as kErrReportOutput through RaiseOutput.
 */
#include "outside/report/ReportOutput.h"

#include "base/Dialogs.h"
#include "base/VbError.h"
#include "outside/report/ReportErrors.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qz::report {

namespace {

constexpr double kMmPerInch = 25.4;

// The paper exactly as the report gives it: a roll's length that happens to
// lie near a standard size (80 x 113 mm, ISO C7's 81 x 114) stays its own.
QPageLayout LayoutFor(const ReportDocument& document) {
    const QPageSize size(document.paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // Zero margins keep the page's origin at the paper's corner, which is where PlacedText and
    // PlacedLine positions are measured from.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

int TextFlags(const PlacedText& text) {
    int flags = text.alignment == Alignment::Right    ? Qt::AlignRight
                : text.alignment == Alignment::Center ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
    // A one-line text is centred in its box's height. A wrapped text starts at the top and breaks
    // the same way the layout measured it.
    if (!text.wrap) return flags | Qt::TextSingleLine | Qt::AlignVCenter;
    return flags | Qt::AlignTop | (text.breakAnywhere ? Qt::TextWrapAnywhere : Qt::TextWordWrap);
}

void PaintPage(QPainter& painter, const ReportPage& page, double dpiX, double dpiY) {
    // Millimetres times dots per inch over 25.4; at 1200 dpi a 10 mm box becomes about 472.4
    // pixels.
    const auto toPx = [&](const QRectF& mm) {
        return QRectF(mm.x() * dpiX / kMmPerInch, mm.y() * dpiY / kMmPerInch, mm.width() * dpiX / kMmPerInch,
                      mm.height() * dpiY / kMmPerInch);
    };
    for (const PlacedLine& line : page.lines) {
        QRectF box = toPx(line.box);
        // A line thinner than one pixel could paint nothing, so it is given at least one.
        if (box.height() < 1) box.setHeight(1);
        painter.fillRect(box, Qt::black);
    }
    painter.setPen(Qt::black);
    for (const PlacedText& text : page.texts) {
        painter.setFont(text.font);
        painter.drawText(toPx(text.box), TextFlags(text), text.text);
    }
}

[[noreturn]] void RaiseOutput(const QString& description) { RaiseReportError(kErrReportOutput, description); }

// The printer the preview paints on keeps living as long as the dialog.
struct PreviewPrinter {
    explicit PreviewPrinter(const ReportDocument& document) : ownedPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
        ownedPrinter->setPageLayout(LayoutFor(document));
        ownedPrinter->setFullPage(true);
        ownedPrinter->setDocName(document.title);
    }
    std::unique_ptr<QPrinter> ownedPrinter;
};

// PreviewPrinter is listed first, so the printer exists before QPrintPreviewDialog receives it and
// is destroyed only after the dialog.
class ReportPreviewDialog : private PreviewPrinter, public QPrintPreviewDialog {
public:
    ReportPreviewDialog(const ReportDocument& document, QWidget* parent)
        : PreviewPrinter(document), QPrintPreviewDialog(ownedPrinter.get(), parent), document_(document) {
        setWindowTitle(QStringLiteral("Vista previa - ") + document.title);
        resize(900, 720);
        QObject::connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
            // Nothing may leave a slot: a failure is told here.
            try {
                PaintReport(document_, *target);
            } catch (const VbError& error) {
                MsgBox(error.description, vbExclamation, QStringLiteral("Aviso al operador..."));
            }
        });
    }

private:
    // Held by value, so the preview can repaint after the caller's document is gone.
    ReportDocument document_;
};

QString PdfFolder(const OutputOptions& options) {
    QString folder = options.pdfFolder;
    // Tried in order: the folder from the options, then the user's Documents folder, then the home
    // folder.
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    if (!QDir().mkpath(folder)) RaiseOutput(QStringLiteral("No se pudo crear la carpeta %1 para guardar el reporte.").arg(folder));
    return folder;
}

// "<title> <date time>.pdf", never over an existing file.
QString FreePdfPath(const QString& folder, const QString& title) {
    // Every character other than a word character, space, dot or hyphen becomes an underscore, so
    // "Ventas 1/2" turns into "Ventas 1_2".
    static const QRegularExpression unsafe(QStringLiteral("[^\\w .-]"), QRegularExpression::UseUnicodePropertiesOption);
    QString base = QString(title).replace(unsafe, QStringLiteral("_")).trimmed();
    if (base.isEmpty()) base = QStringLiteral("Reporte");
    base += QDateTime::currentDateTime().toString(QStringLiteral(" yyyy-MM-dd HH.mm.ss"));
    QString path = QDir(folder).filePath(base + QStringLiteral(".pdf"));
    // If the name is taken, " (2)", then " (3)" and so on are added until a name is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
    return path;
}

void PrintOn(const ReportDocument& document, const QPrinterInfo& info, ProgressNotice* progress) {
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(document.title);
    PaintReport(document, printer, progress);
    // Printing can be refused after every page has painted; only the printer's state after
    // painting tells.
    if (printer.printerState() == QPrinter::Error)
        RaiseOutput(QStringLiteral("La impresora %1 no aceptó el reporte.").arg(info.printerName()));
}

}  // namespace

void PaintReport(const ReportDocument& document, QPagedPaintDevice& device, ProgressNotice* progress) {
    // Full page puts the origin at the paper's corner rather than at the printable area, which
    // matches the zero margins of LayoutFor.
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    // A printer that cannot take the report's paper prints it on its own.
    device.setPageLayout(LayoutFor(document));
    QPainter painter;
    if (!painter.begin(&device)) RaiseOutput(QStringLiteral("No se pudo empezar a imprimir el reporte «%1».").arg(document.title));
    const int pages = static_cast<int>(document.pages.size());
    // Progress is reported only for reports of at least kLongReportPages pages.
    ProgressSteps steps(pages >= kLongReportPages ? progress : nullptr, document.title);
    for (int p = 0; p < pages; ++p) {
        steps.step(QStringLiteral("Imprimiendo página %1 de %2").arg(p + 1).arg(pages));
        // begin already opened the first page, so only the pages after it need newPage. The
        // painter is ended before raising so the device is not left in the middle of a job.
        if (p > 0 && !device.newPage()) {
            painter.end();
            RaiseOutput(QStringLiteral("No se pudo pasar a la página %1 del reporte.").arg(p + 1));
        }
        PaintPage(painter, document.pages[static_cast<size_t>(p)], device.logicalDpiX(), device.logicalDpiY());
    }
    if (!painter.end()) RaiseOutput(QStringLiteral("No se pudo terminar de imprimir el reporte «%1».").arg(document.title));
}

void WritePdf(const ReportDocument& document, const QString& path, ProgressNotice* progress) {
    const QString failure = QStringLiteral("No se pudo guardar el reporte en %1.").arg(QDir::toNativeSeparators(path));
    try {
        // The writer lives only inside the try, so the file is closed before its size is checked
        // below.
        QPdfWriter writer(path);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("qzremes"));
        // The same resolution the layout measures texts at.
        writer.setResolution(1200);
        PaintReport(document, writer, progress);
    } catch (const VbError& error) {
        // The device's own error gets the target path put in front of it.
        RaiseOutput(failure + u' ' + error.description);
    }
    // A write that fails without raising leaves an empty or absent file, and either one is
    // reported as a failure.
    if (QFileInfo(path).size() <= 0) RaiseOutput(failure);
}

std::unique_ptr<QPrintPreviewDialog> CreatePreviewDialog(const ReportDocument& document, QWidget* parent) {
    return std::make_unique<ReportPreviewDialog>(document, parent);
}

QString DeliverReport(const ReportDocument& document, Destination destination, const OutputOptions& options,
                      ProgressNotice* progress) {
    if (destination == Destination::Screen) {
        auto dialog = CreatePreviewDialog(document, QApplication::activeWindow());
        // A caller-supplied showPreview shows the dialog its own way; otherwise the dialog runs
        // modally.
        if (options.showPreview) options.showPreview(*dialog);
        else dialog->exec();
        return {};
    }
    // A defaultPrinter hook in the options takes the place of the system's default printer.
    const QPrinterInfo printer = options.defaultPrinter ? options.defaultPrinter() : QPrinterInfo::defaultPrinter();
    if (!printer.isNull()) {
        PrintOn(document, printer, progress);
        return {};
    }
    const QString path = FreePdfPath(PdfFolder(options), document.title);
    WritePdf(document, path, progress);
    MsgBox(QStringLiteral("No hay ninguna impresora instalada en este equipo.\r\nEl reporte se guardó en:\r\n") +
               QDir::toNativeSeparators(path),
           vbInformation, QStringLiteral("Aviso al operador..."));
    // The PDF's path is the only non-empty result; screen and printer return an empty string.
    return path;
}

}  // namespace qz::report
