#include "outside/report/ReportLayout.h"

#include <QFontMetricsF>
#include <QImage>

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

double TextHeightMm(const QFont& font, double widthMm, const QString& text) {
    const QFontMetricsF metrics(font, &MeasureDevice());
    const double toPx = kMeasureDpi / kMmPerInch;
    const QRectF bound = metrics.boundingRect(QRectF(0, 0, widthMm * toPx, 1e9), Qt::TextWordWrap | Qt::AlignLeft, text);
    return bound.height() / toPx;
}

// A band evaluated for one row: its content relative to its own top.
struct BandInstance {
    double height = 0;
    ReportPage content;
};

// One report (the main one or the subreport) with its formulas settled.
class SourceEvaluator {
public:
    SourceEvaluator(const ReportSource& source, const LayoutInput& input) : source_(source), input_(input) {
        for (const NamedFormula& f : source.definition->formulas) formulas_.insert(f.name, f.expression);
        if (source_.definition != input.main.definition)
            for (const NamedFormula& f : input.main.definition->formulas)
                if (!formulas_.contains(f.name)) formulas_.insert(f.name, f.expression);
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
        // A wrapped text that grows pushes down whatever stands below it, as
        // far as it grew; the band grows with it.
        struct Growth {
            size_t text;
            double bottom;
            double delta;
        };
        std::vector<Growth> growths;
        std::vector<PlacedText> texts;
        for (const ReportItem& item : band.items) {
            if (item.kind != ReportItem::Kind::Text) continue;
            PlacedText text;
            text.box = item.box;
            text.text = DisplayText(item.content.Evaluate(scope));
            text.font = QFont(def.fontFamily);
            text.font.setPointSizeF(item.fontSize > 0 ? item.fontSize : def.fontSize);
            text.font.setBold(item.bold);
            text.font.setItalic(item.italic);
            text.alignment = item.alignment;
            text.wrap = item.wrap;
            // An empty wrapped text keeps its own height, so a line that only
            // sometimes has something to say takes no room when it has nothing.
            if (item.wrap && !text.text.isEmpty()) {
                const double needed = TextHeightMm(text.font, item.box.width(), text.text);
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
            PlacedText& text = texts[i];
            text.box.translate(0, shiftAt(text.box.top(), i));
            out.height = std::max(out.height, text.box.bottom());
            out.content.texts.push_back(std::move(text));
        }
        for (const ReportItem& item : band.items) {
            if (item.kind != ReportItem::Kind::Line) continue;
            const QRectF box = item.box.translated(0, shiftAt(item.box.top(), kNoText));
            out.content.lines.push_back({box});
            out.height = std::max(out.height, box.bottom());
        }
        return out;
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
    explicit Paginator(const LayoutInput& input) : input_(input), main_(input.main, input) {
        if (input.subreport) sub_.emplace(*input.subreport, input);
    }

    ReportDocument run() {
        const ReportDefinition& def = main_.definition();
        flowing_ = flow();
        const int lastRow = std::max(0, main_.rowCount() - 1);
        const double headerH = def.band(BandKind::PageHeader).present ? main_.instance(BandKind::PageHeader, 0).height : 0;
        const double footerH = def.band(BandKind::PageFooter).present ? main_.instance(BandKind::PageFooter, lastRow).height : 0;
        ReportDocument doc;
        doc.title = def.title.isEmpty() ? def.name : def.title;
        doc.paper = def.paper;
        if (def.isRoll()) {
            double content = 0;
            for (const Flowing& f : flowing_) content += f.band.height;
            doc.paper.setHeight(std::min(kMaxRollLength, def.margins.top() + headerH + content + footerH + def.margins.bottom()));
        }
        const double limit = doc.paper.height() - def.margins.bottom() - footerH;
        std::vector<std::vector<std::pair<const Flowing*, double>>> pages(1);
        double y = def.margins.top() + headerH;
        for (const Flowing& f : flowing_) {
            if (y + f.band.height > limit && !pages.back().empty()) {
                pages.emplace_back();
                y = def.margins.top() + headerH;
            }
            pages.back().emplace_back(&f, y);
            y += f.band.height;
        }
        const int count = static_cast<int>(pages.size());
        for (int p = 0; p < count; ++p) {
            ReportPage page;
            const int firstRow = pages[p].empty() ? 0 : pages[p].front().first->row;
            const int pageLastRow = pages[p].empty() ? lastRow : pages[p].back().first->row;
            if (headerH > 0) Place(page, main_.instance(BandKind::PageHeader, firstRow, p + 1, count), def.margins.left(), def.margins.top());
            for (const auto& [f, top] : pages[p]) Place(page, f->band, def.margins.left(), top);
            if (footerH > 0)
                Place(page, main_.instance(BandKind::PageFooter, pageLastRow, p + 1, count), def.margins.left(), limit);
            doc.pages.push_back(std::move(page));
        }
        return doc;
    }

private:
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

    const LayoutInput& input_;
    SourceEvaluator main_;
    std::optional<SourceEvaluator> sub_;
    std::vector<Flowing> flowing_;
};

}  // namespace

ReportDocument LayoutReport(const LayoutInput& input) { return Paginator(input).run(); }

}  // namespace qz::report
