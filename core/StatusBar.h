#pragma once

#include <QStatusBar>
#include <QString>

#include <vector>

class QLabel;
class QTimer;

namespace qz {

// Stands in for the platform's status bar: panels addressed by 1-based
// position or by key, each with a text, a tool tip and a width. A panel in
// the date style shows the current date by itself.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // `share` only sets how the panels divide the bar until widths are given.
    void AgregaPanel(const QString& key, double share, bool estiloFecha = false);
    int CantidadPaneles() const { return static_cast<int>(paneles_.size()); }
    QLabel* Panel(int posicion) const;           // nullptr when there is none
    QLabel* Panel(const QString& key) const;     // key compared in any case; nullptr when missing
    // The width the panel was given; the bar keeps sharing its room by the added shares.
    void FijaAncho(int posicion, int ancho);
    int Ancho(int posicion) const;

protected:
    bool event(QEvent* event) override;

private:
    void muestraFecha();
    void ajustaMargenes();

    struct Entrada {
        QString key;
        QLabel* label = nullptr;
        bool fecha = false;
        int ancho = 0;
    };
    std::vector<Entrada> paneles_;
    QTimer* reloj_ = nullptr;
};

}  // namespace qz
