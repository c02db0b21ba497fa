#pragma once

#include "outside/report/ReportExpression.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace qz::report {

// The parts of a page a report fills, in the order a section of the
// definition file names them: [Encabezado] once at the start, [EncabezadoPagina]
// at the top of every page, [Detalle] once per row, [Pie] once at the end,
// [PiePagina] at the bottom of every page.
enum class BandKind { ReportHeader, PageHeader, Detail, ReportFooter, PageFooter };
inline constexpr int kBandKinds = 5;

enum class Alignment { Left, Center, Right };

// A text or a line placed in a band, in millimetres from the band's corner.
struct ReportItem {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    QRectF box;  // a line: its start, its width, and its thickness as height
    Alignment alignment = Alignment::Left;
    bool bold = false;
    bool italic = false;
    bool wrap = false;     // breaks into lines within its width; the band grows to hold them
    double fontSize = 0;   // points; 0 takes the report's
    Expression content;
};

struct ReportBand {
    bool present = false;
    double height = 0;  // millimetres; grows with wrapped texts
    std::vector<ReportItem> items;
};

// A table whose columns the report reads beside its own rows.
struct ReportJoin {
    QString table;
    bool required = false;  // rows of the main table without a match are left out
    std::vector<std::pair<QString, QString>> columns;  // this table's column = the main table's column
};

struct ReportDefinition {
    QString name;
    QString title;
    QSizeF paper{210, 297};  // millimetres; a height of 0 is a roll whose length follows the content
    QMarginsF margins{15, 12, 15, 12};
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    QString table;
    std::vector<ReportJoin> joins;
    std::vector<QString> order;  // columns of the main table
    std::vector<NamedFormula> formulas;
    std::array<ReportBand, kBandKinds> bands;

    const ReportBand& band(BandKind kind) const { return bands[static_cast<size_t>(kind)]; }
    ReportBand& band(BandKind kind) { return bands[static_cast<size_t>(kind)]; }
    bool isRoll() const { return paper.height() <= 0; }
};

// The file of report `name` ("<name>.qzr") in `folder`, or else in its
// "Reportes" subfolder, or else in the "Reportes" folder beside the
// executable (the build's own), names compared without regard to case. A
// name that is not a plain file name, or no such file, raises kErrReportFile.
QString FindReportDefinition(const QString& folder, const QString& name);

// Reads a definition file (UTF-8, or Windows-1252 when it is not UTF-8).
// Anything the format does not allow raises kErrReportFile naming the line;
// an expression that cannot be read raises kErrReportFormula the same way.
ReportDefinition ReadReportDefinition(const QString& path);
ReportDefinition ParseReportDefinition(const QString& text, const QString& name);

}  // namespace qz::report
