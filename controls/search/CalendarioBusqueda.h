#pragma once

#include "controls/search/Almanaque.h"

#include <QFrame>
#include <QPushButton>

#include <array>

class QButtonGroup;
class QComboBox;
class QLabel;

namespace qz {

// A day of the grid: an option button drawn as a push button, which also
// tells a double-click and Enter apart from a click. It draws itself: a
// form's style sheet pads and colours its push buttons for captions, which
// would leave no room for a day number in a cell this small.
class BotonDia : public QPushButton {
    Q_OBJECT
public:
    explicit BotonDia(QWidget* parent = nullptr);

    QColor ColorTexto() const { return colorTexto_; }
    void setColorTexto(const QColor& color);

signals:
    void dobleClick();
    void enter();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor colorTexto_ = Qt::black;
};

// The frame "Calendar" of the search control: month and year lists, the
// day-name headings and the 6 x 7 day grid. What a choice means is the
// control's business; the frame only shows and reports.
class CalendarioBusqueda : public QFrame {
    Q_OBJECT
public:
    explicit CalendarioBusqueda(QWidget* parent = nullptr);

    QComboBox* CmbMes = nullptr;
    QComboBox* CmbAño = nullptr;
    std::array<QLabel*, 7> LblDesc{};
    std::array<BotonDia*, kCeldasAlmanaque> OptDia{};

    // Shows a month's cells, none of them chosen.
    void MuestraCeldas(const std::array<CeldaDia, kCeldasAlmanaque>& celdas);
    // Marks one day as chosen; -1 chooses none.
    void MarcaDia(int indice);
    int DiaMarcado() const;
    // The empty cells' text back to black.
    void EnnegreceVacias();

signals:
    void diaClick(int indice);
    void diaDobleClick(int indice);
    void diaEnter(int indice);
    void mesAnioElegido();

private:
    QButtonGroup* grupo_ = nullptr;
};

}  // namespace qz
