#pragma once

#include <QColor>
#include <QTableView>
#include <QVariant>

#include <vector>

namespace qz {

class FlexGridModel;

// A grid of text cells addressed by row and column, with row 0 as the title
// row, in the manner of the flex grid the suite's forms were built on. Each
// cell holds its text, a text colour and an optional value the program keeps
// beside the text (the exact amount behind a rounded display, say); writing
// the text alone drops that value. The current cell (Row, Col) is the
// program's as well as the user's: moving it by either way raises LeaveCell
// on the old cell, then EnterCell on the new one. Widths and places are in
// pixels.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const { return 1; }

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    QVariant ValueMatrix(int row, int col) const;
    void setCell(int row, int col, const QString& text, const QVariant& value);
    QColor ForeColorMatrix(int row, int col) const;
    void setForeColorMatrix(int row, int col, const QColor& color);

    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    QString Text() const { return TextMatrix(row_, col_); }
    void setText(const QString& text) { setTextMatrix(row_, col_, text); }
    QColor CellForeColor() const { return ForeColorMatrix(row_, col_); }
    void setCellForeColor(const QColor& color) { setForeColorMatrix(row_, col_, color); }

    int ColWidth(int col) const;
    void setColWidth(int col, int width);  // 0 hides the column
    // The width a column needs to show `title` whole in the title row: the
    // text in the grid's font and the title cell's own margins.
    int TitleWidth(const QString& title) const;
    // The width a column needs to show `text` whole in a data cell: the text
    // in the grid's font, the cell's own margins and its grid line.
    int TextWidth(const QString& text) const;

    // Place of the current cell inside the grid's frame.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    int TopRow() const;
    void setTopRow(int row);

    // Clears every text, value and colour; the size stays.
    void Clear();
    // Removes a data row; the rows below move up.
    void RemoveItem(int row);
    // Inserts an empty row before `row` (at the end when row is Rows()).
    void AddItem(int row);

signals:
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void KeyPress(int character);
    void Click();
    void DblClick();
    void EnterCell();
    void LeaveCell();
    void GotFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void moveTo(int row, int col);
    void showCurrent();
    QRect currentRect() const;

    FlexGridModel* model_;
    int row_ = 0;
    int col_ = 0;
    bool moving_ = false;
};

}  // namespace qz
