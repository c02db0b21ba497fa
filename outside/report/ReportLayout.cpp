#include "outside/report/ReportLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>

namespace qz::report {

namespace {

// Texts are measured at a high resolution so that the layout holds on any
// printer: a width that fits here fits there.
constexpr double kMeasureDpi = 1200;
constexpr double kMmPerInch = 25.4;

const QImage& MeasureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = static_cast<int>(kMeasureDpi / kMmPerInch * 1000 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

constexpr double kPxPerMm = kMeasureDpi / kMmPerInch;
// A printer that rounds glyph widths up at its own resolution still finds
// room for a text measured to fit here.
constexpr double kFitMargin = 0.98;
constexpr double kShrinkStepPoints = 0.25;

double TextHeightMm(const QFont& font, double widthMm, const QString& text, bool breakAnywhere) {
    const QFontMetricsF metrics(font, &MeasureDevice());
    const int wrap = breakAnywhere ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
    const QRectF bound = metrics.boundingRect(QRectF(0, 0, widthMm * kPxPerMm, 1e9), wrap | Qt::AlignLeft, text);
    return bound.height() / kPxPerMm;
}

bool HasWordWiderThan(const PlacedText& text, double room) {
    for (const QString& word : text.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (TextWidthMm(text.font, word) > room) return true;
    return false;
}

// A one-line text too wide for its box: smaller type, and if that is not
// enough, broken over lines at the smallest size. A wrapped text breaks a
// word that does not fit on a line of its own.
void FitToBox(PlacedText& text) {
    if (text.text.isEmpty()) return;
    const double room = text.box.width() * kFitMargin;
    if (TextWidthMm(text.font, text.text) <= room) return;
    if (text.wrap) {
        text.breakAnywhere = HasWordWiderThan(text, room);
        return;
    }
    const double smallest = std::min(kSmallestShrunkPoints, text.font.pointSizeF());
    while (TextWidthMm(text.font, text.text) > room && text.font.pointSizeF() - kShrinkStepPoints >= smallest)
        text.font.setPointSizeF(text.font.pointSizeF() - kShrinkStepPoints);
    if (TextWidthMm(text.font, text.text) <= room) return;
    text.font.setPointSizeF(smallest);
    text.wrap = true;
    text.breakAnywhere = true;
}

// A band evaluated for one row: its content relative to its own top.
struct BandInstance {
    double height = 0;
    ReportPage content;
};

PlacedText EvaluateText(const ReportItem& item, const ReportDefinition& def, const Scope& scope) {
    PlacedText text;
    text.box = item.box;
    text.text = DisplayText(item.content.Evaluate(scope));
    text.font = QFont(def.fontFamily);
    text.font.setPointSizeF(item.fontSize > 0 ? item.fontSize : def.fontSize);
    text.font.setBold(item.bold);
    text.font.setItalic(item.italic);
    text.alignment = item.alignment;
    text.wrap = item.wrap;
    FitToBox(text);
    return text;
}

// A band evaluated for one scope. A wrapped text that needs more room than
// its box grows, and pushes down whatever stands below it as far as it grew;
// the band grows with it. An empty wrapped text keeps its own height, so a
// line that only sometimes has something to say takes no room when it has
// nothing.
BandInstance LayOutBand(const ReportBand& band, const ReportDefinition& def, const Scope& scope) {
    struct Growth {
        size_t text;
        double bottom;
        double delta;
    };
    std::vector<Growth> growths;
    std::vector<PlacedText> texts;
    for (const ReportItem& item : band.items) {
        if (item.kind != ReportItem::Kind::Text) continue;
        PlacedText text = EvaluateText(item, def, scope);
        if (text.wrap && !text.text.isEmpty()) {
            const double needed = TextHeightMm(text.font, item.box.width(), text.text, text.breakAnywhere);
            if (needed > item.box.height()) {
                growths.push_back({texts.size(), item.box.bottom(), needed - item.box.height()});
                text.box.setHeight(needed);
            }
        }
        texts.push_back(std::move(text));
    }
    constexpr size_t kNoText = static_cast<size_t>(-1);
    const auto shiftAt = [&](double top, size_t self) {
        double shift = 0;
        for (const Growth& g : growths)
            if (g.text != self && g.bottom <= top + 1e-6) shift += g.delta;
        return shift;
    };
    BandInstance out;
    out.height = band.height + shiftAt(band.height, kNoText);
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i].box.translate(0, shiftAt(texts[i].box.top(), i));
        out.height = std::max(out.height, texts[i].box.bottom());
        out.content.texts.push_back(std::move(texts[i]));
    }
    for (const ReportItem& item : band.items) {
        if (item.kind != ReportItem::Kind::Line) continue;
        const QRectF box = item.box.translated(0, shiftAt(item.box.top(), kNoText));
        out.content.lines.push_back({box});
        out.height = std::max(out.height, box.bottom());
    }
    return out;
}

// One report (the main one or the subreport) with its formulas settled.
class SourceEvaluator {
public:
    SourceEvaluator(const ReportSource& source, const LayoutInput& input) : source_(source), input_(input) {
        for (const NamedFormula& f : source.definition->formulas) formulas_.insert(f.name, f.expression);
        for (const NamedFormula& f : input.formulas) formulas_.insert(f.name, f.expression);
    }

    const ReportDefinition& definition() const { return *source_.definition; }
    int rowCount() const { return source_.rows->size(); }

    BandInstance instance(BandKind kind, int row, int page = 1, int pages = 1) const {
        const ReportDefinition& def = *source_.definition;
        const ReportBand& band = def.band(kind);
        Scope scope;
        scope.rows = source_.rows;
        scope.row = row;
        scope.formulas = &formulas_;
        scope.parameters = &input_.parameters;
        scope.page = page;
        scope.pages = pages;
        scope.now = input_.now;
        return LayOutBand(band, def, scope);
    }

private:
    const ReportSource& source_;
    const LayoutInput& input_;
    QHash<QString, Expression> formulas_;
};

struct Flowing {
    BandInstance band;
    int row = 0;
};

void Place(ReportPage& page, const BandInstance& band, double left, double top) {
    for (PlacedText t : band.content.texts) {
        t.box.translate(left, top);
        page.texts.push_back(std::move(t));
    }
    for (PlacedLine l : band.content.lines) {
        l.box.translate(left, top);
        page.lines.push_back(l);
    }
}

class Paginator {
public:
    explicit Paginator(const LayoutInput& input) : main_(input.main, input) {
        if (input.subreport) sub_.emplace(*input.subreport, input);
    }

    ReportDocument run() {
        const ReportDefinition& def = main_.definition();
        flowing_ = flow();
        const int lastRow = std::max(0, main_.rowCount() - 1);
        headerHeight_ = def.band(BandKind::PageHeader).present ? main_.instance(BandKind::PageHeader, 0).height : 0;
        footerHeight_ = def.band(BandKind::PageFooter).present ? main_.instance(BandKind::PageFooter, lastRow).height : 0;
        ReportDocument doc;
        doc.title = def.title.isEmpty() ? def.name : def.title;
        doc.paper = def.paper;
        if (def.isRoll()) {
            double content = def.margins.top() + headerHeight_ + footerHeight_ + def.margins.bottom();
            for (const Flowing& f : flowing_) content += f.band.height;
            doc.paper.setHeight(std::min(kMaxRollLength, content));
        }
        const double footerTop = doc.paper.height() - def.margins.bottom() - footerHeight_;
        const auto slices = paginate(footerTop);
        const int count = static_cast<int>(slices.size());
        for (int p = 0; p < count; ++p) {
            const Slice& slice = slices[static_cast<size_t>(p)];
            ReportPage page;
            const int firstRow = slice.empty() ? 0 : slice.front().first->row;
            const int pageLastRow = slice.empty() ? lastRow : slice.back().first->row;
            if (headerHeight_ > 0)
                Place(page, main_.instance(BandKind::PageHeader, firstRow, p + 1, count), def.margins.left(),
                      def.margins.top());
            for (const auto& [f, top] : slice) Place(page, f->band, def.margins.left(), top);
            if (footerHeight_ > 0)
                Place(page, main_.instance(BandKind::PageFooter, pageLastRow, p + 1, count), def.margins.left(),
                      footerTop);
            doc.pages.push_back(std::move(page));
        }
        return doc;
    }

private:
    // The bands of one page, each with its top.
    using Slice = std::vector<std::pair<const Flowing*, double>>;

    // A band that does not fit in what is left of a page starts the next
    // one; a band taller than a whole page gets a page of its own.
    std::vector<Slice> paginate(double footerTop) const {
        const double top = main_.definition().margins.top() + headerHeight_;
        std::vector<Slice> slices(1);
        double y = top;
        for (const Flowing& f : flowing_) {
            if (y + f.band.height > footerTop && !slices.back().empty()) {
                slices.emplace_back();
                y = top;
            }
            slices.back().emplace_back(&f, y);
            y += f.band.height;
        }
        return slices;
    }

    std::vector<Flowing> flow() const {
        std::vector<Flowing> out;
        append(out, main_, std::nullopt);
        // The page bands belong to the main report: under the subreport they
        // read the main report's last row.
        if (sub_ && sub_->rowCount() > 0) append(out, *sub_, std::max(0, main_.rowCount() - 1));
        return out;
    }

    static void append(std::vector<Flowing>& out, const SourceEvaluator& source, std::optional<int> pageRow) {
        const ReportDefinition& def = source.definition();
        const int rows = source.rowCount();
        const int lastRow = std::max(0, rows - 1);
        const auto pageRowFor = [&](int row) { return pageRow.value_or(row); };
        if (def.band(BandKind::ReportHeader).present)
            out.push_back({source.instance(BandKind::ReportHeader, rows ? 0 : -1), pageRowFor(0)});
        if (def.band(BandKind::Detail).present)
            for (int r = 0; r < rows; ++r) out.push_back({source.instance(BandKind::Detail, r), pageRowFor(r)});
        if (def.band(BandKind::ReportFooter).present)
            out.push_back({source.instance(BandKind::ReportFooter, rows ? lastRow : -1), pageRowFor(lastRow)});
    }

    SourceEvaluator main_;
    std::optional<SourceEvaluator> sub_;
    std::vector<Flowing> flowing_;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
};

}  // namespace

ReportDocument LayoutReport(const LayoutInput& input) { return Paginator(input).run(); }

double TextWidthMm(const QFont& font, const QString& text) {
    return QFontMetricsF(font, &MeasureDevice()).horizontalAdvance(text) / kPxPerMm;
}

}  // namespace qz::report
