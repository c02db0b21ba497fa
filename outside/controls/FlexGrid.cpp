/*
 * Builds the flex grid on a QTableView backed by a private model that holds every cell, with the
 * title row as row 0. The view's row is the grid's row minus one, so each step between grid and
 * view adds or subtracts 1, and row 0 is reached only through the header. The grid keeps its own
 * current cell in row_ and col_: moveTo changes it and raises the cell events, showCurrent mirrors
 * it to the view with moving_ set, and currentChanged feeds the user's moves back into moveTo, so
 * each move raises the events once.
 */
#include "outside/controls/FlexGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOption>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace qz {

struct FlexGridCell {
    QString text;
    QVariant value;
    QColor fore;
};

// Holds every row, the title row included; the view shows rows 1.. and
// takes row 0 as its column titles.
class FlexGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        // With 3 grid rows (the title plus two data rows) the view sees 2; with no rows at all,
        // max keeps the count at 0 rather than -1.
        return parent.isValid() ? 0 : std::max(0, static_cast<int>(cells_.size()) - 1);
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        // Skips the title row: view row 0 reads grid row 1.
        const FlexGridCell& c = cells_[index.row() + 1][index.column()];
        if (role == Qt::DisplayRole) return c.text;
        if (role == Qt::ForegroundRole && c.fore.isValid()) return c.fore;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Column titles come from grid row 0; the emptiness check covers a grid sized with no
        // rows.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !cells_.empty() && section < cols_)
            return cells_[0][section].text;
        return {};
    }

    int rows() const { return static_cast<int>(cells_.size()); }
    int cols() const { return cols_; }

    // A full reset, because both dimensions may change. Cells that still fit keep their content,
    // and new ones start empty.
    void resize(int rows, int cols) {
        beginResetModel();
        cols_ = std::max(0, cols);
        cells_.resize(static_cast<std::size_t>(std::max(0, rows)));
        for (auto& row : cells_) row.resize(static_cast<std::size_t>(cols_));
        endResetModel();
    }

    FlexGridCell* cell(int row, int col) {
        if (row < 0 || col < 0 || row >= rows() || col >= cols_) return nullptr;
        return &cells_[row][col];
    }
    // Shares the bounds check of the non-const overload: out-of-range coordinates give null, which
    // each caller here tests.
    const FlexGridCell* cell(int row, int col) const { return const_cast<FlexGridModel*>(this)->cell(row, col); }

    // Row 0 lives in the header, so its change is reported as header data; every other row maps to
    // view row minus one.
    void changed(int row, int col) {
        if (row == 0) {
            emit headerDataChanged(Qt::Horizontal, col, col);
        } else {
            const QModelIndex i = index(row - 1, col);
            emit dataChanged(i, i);
        }
    }

    void clear() {
        beginResetModel();
        for (auto& row : cells_) std::fill(row.begin(), row.end(), FlexGridCell{});
        endResetModel();
    }

    // The title row cannot be removed, and a row past the end is ignored.
    void remove(int row) {
        if (row < 1 || row >= rows()) return;
        beginRemoveRows({}, row - 1, row - 1);
        cells_.erase(cells_.begin() + row);
        endRemoveRows();
    }

    // Clamping keeps the new row after the title row. With 5 rows, insert(9) clamps to 5 and
    // appends at the end.
    void insert(int row) {
        row = std::clamp(row, 1, rows());
        beginInsertRows({}, row - 1, row - 1);
        cells_.insert(cells_.begin() + row, std::vector<FlexGridCell>(static_cast<std::size_t>(cols_)));
        endInsertRows();
    }

private:
    std::vector<std::vector<FlexGridCell>> cells_;
    int cols_ = 0;
};

// Editing is off and Tab leaves the grid, so all input goes to the form's handlers through the key
// and cell signals. Rows are the font's height plus 4 pixels.
FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this)) {
    setModel(model_);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

int FlexGrid::Rows() const { return model_->rows(); }
void FlexGrid::setRows(int rows) {
    model_->resize(rows, model_->cols());
    // Keeps the current row inside the new size. Shrinking to zero rows gives min of -1, which
    // moveTo raises back to 0.
    moveTo(std::min(row_, rows - 1), col_);
}
int FlexGrid::Cols() const { return model_->cols(); }
void FlexGrid::setCols(int cols) {
    model_->resize(model_->rows(), cols);
    moveTo(row_, std::min(col_, cols - 1));
}

QString FlexGrid::TextMatrix(int row, int col) const {
    const FlexGridCell* c = model_->cell(row, col);
    return c ? c->text : QString();
}

// Passes an empty value, which is how writing the text alone drops the stored value.
void FlexGrid::setTextMatrix(int row, int col, const QString& text) { setCell(row, col, text, {}); }

QVariant FlexGrid::ValueMatrix(int row, int col) const {
    const FlexGridCell* c = model_->cell(row, col);
    return c ? c->value : QVariant();
}

void FlexGrid::setCell(int row, int col, const QString& text, const QVariant& value) {
    FlexGridCell* c = model_->cell(row, col);
    if (!c) return;
    c->text = text;
    c->value = value;
    model_->changed(row, col);
}

QColor FlexGrid::ForeColorMatrix(int row, int col) const {
    const FlexGridCell* c = model_->cell(row, col);
    return c ? c->fore : QColor();
}

void FlexGrid::setForeColorMatrix(int row, int col, const QColor& color) {
    FlexGridCell* c = model_->cell(row, col);
    if (!c) return;
    c->fore = color;
    model_->changed(row, col);
}

void FlexGrid::setRow(int row) { moveTo(row, col_); }
void FlexGrid::setCol(int col) { moveTo(row_, col); }

void FlexGrid::moveTo(int row, int col) {
    row = std::max(0, row);
    col = std::max(0, col);
    // Moving to the same cell raises no events. Negative coordinates were clamped to 0 just above,
    // but upper bounds are not checked here; showCurrent then leaves the view alone.
    if (row == row_ && col == col_) return;
    emit LeaveCell();
    row_ = row;
    col_ = col;
    showCurrent();
    emit EnterCell();
}

// Shows the program's current cell as the view's, without raising the cell
// events a second time.
void FlexGrid::showCurrent() {
    // moving_ makes currentChanged ignore the view's echo of this change. For row 0 or an
    // out-of-range cell, the view's current index stays as it was.
    moving_ = true;
    if (row_ >= 1 && row_ < Rows() && col_ < Cols())
        setCurrentIndex(model_->index(row_ - 1, col_));
    moving_ = false;
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Ignores changes made by showCurrent and a cleared index. A user move to view row r becomes
    // grid row r + 1.
    if (moving_ || !current.isValid()) return;
    moveTo(current.row() + 1, current.column());
}

// A hidden column reports 0, matching setColWidth, where a width of 0 or less hides the column.
int FlexGrid::ColWidth(int col) const { return isColumnHidden(col) ? 0 : columnWidth(col); }

int FlexGrid::TitleWidth(const QString& title) const {
    const QHeaderView* header = horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = title;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

int FlexGrid::TextWidth(const QString& text) const {
    // Allows the focus frame's margin plus one pixel on each side, and one more pixel for the grid
    // line when it is shown.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * margin + (showGrid() ? 1 : 0);
}

void FlexGrid::setColWidth(int col, int width) {
    setColumnHidden(col, width <= 0);
    if (width > 0) setColumnWidth(col, width);
}

QRect FlexGrid::currentRect() const {
    const QPoint origin = viewport()->geometry().topLeft();
    // The title row has no view index, so its rectangle comes from its header section. Other cells
    // come from the viewport, shifted by the viewport's offset inside the grid.
    if (row_ == 0) {
        const QHeaderView* header = horizontalHeader();
        return {header->geometry().left() + header->sectionViewportPosition(col_), header->geometry().top(),
                header->sectionSize(col_), header->height()};
    }
    return visualRect(model_->index(row_ - 1, col_)).translated(origin);
}

int FlexGrid::CellLeft() const { return currentRect().left(); }
int FlexGrid::CellTop() const { return currentRect().top(); }
int FlexGrid::CellWidth() const { return currentRect().width(); }
int FlexGrid::CellHeight() const { return currentRect().height(); }

int FlexGrid::TopRow() const {
    const int first = rowAt(0);
    // rowAt(0) is the view row at the top of the viewport, or -1 when no row is there; either way
    // the answer is a grid row of at least 1.
    return first < 0 ? 1 : first + 1;
}

void FlexGrid::setTopRow(int row) {
    if (row >= 1 && row < Rows()) scrollTo(model_->index(row - 1, 0), QAbstractItemView::PositionAtTop);
}

void FlexGrid::Clear() { model_->clear(); }

void FlexGrid::RemoveItem(int row) {
    model_->remove(row);
    // If the current row fell off the end, the current cell moves to the new last row, raising the
    // cell events. Otherwise the current cell is only shown again, and it may now hold the data of
    // the row below.
    if (row_ >= Rows()) moveTo(Rows() - 1, col_);
    else showCurrent();
}

void FlexGrid::AddItem(int row) {
    model_->insert(row);
    showCurrent();
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(event->key(), event->modifiers());
    const QString text = event->text();
    // Esc and Tab belong to the form and the focus chain, not to the cells.
    const bool character = !text.isEmpty() && text.at(0) != QChar(27) && text.at(0) != QChar(9)
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (character) {
        emit KeyPress(text.at(0).unicode());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    emit DblClick();
}

void FlexGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    emit GotFocus();
}

}  // namespace qz
