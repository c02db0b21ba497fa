#pragma once

#include "outside/report/ReportDefinition.h"
#include "outside/report/ReportRows.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qz::report {

// What a page holds, in millimetres from the paper's corner.
struct PlacedText {
    QRectF box;
    QString text;
    QFont font;
    Alignment alignment = Alignment::Left;
    bool wrap = false;
    bool breakAnywhere = false;  // a wrapped text without room for its words: broken anywhere
};

struct PlacedLine {
    QRectF box;  // start, width, thickness
};

struct ReportPage {
    std::vector<PlacedText> texts;
    std::vector<PlacedLine> lines;
};

// A report laid out and ready to paint on any page device.
struct ReportDocument {
    QString title;
    QSizeF paper;  // millimetres; a roll's length is settled here
    std::vector<ReportPage> pages;
};

// A definition with the rows it prints.
struct ReportSource {
    const ReportDefinition* definition = nullptr;
    const ReportRows* rows = nullptr;
};

struct LayoutInput {
    ReportSource main;
    std::optional<ReportSource> subreport;  // printed after the main report's [Pie]
    std::vector<NamedFormula> formulas;     // the run's; they replace the definitions' own of the same name
    QStringList parameters;
    QDateTime now;
};

// The longest page a roll is given; a longer report goes on as more pages.
inline constexpr double kMaxRollLength = 2000;

// The smallest size a text is shrunk to so that it fits its box on one line.
inline constexpr double kSmallestShrunkPoints = 6;

// Evaluates every band for its rows and flows the bands onto pages: the
// report's header, one detail per row and its footer (then the subreport's
// own three), each page with its page header and page footer. Texts marked
// to wrap grow their band. Nothing printed is cut: a text on one line that
// is wider than its box is printed smaller, down to kSmallestShrunkPoints,
// and wraps at that size (broken anywhere, growing its band) when it does
// not fit even so.
ReportDocument LayoutReport(const LayoutInput& input);

// The width a text takes on any page device, in millimetres.
double TextWidthMm(const QFont& font, const QString& text);

}  // namespace qz::report
