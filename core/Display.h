#pragma once

#include "base/Variant.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;

namespace qz {

// The progress notice's window: borderless, semi-transparent, three centred
// lines, a looping picture and an optional cancel button.
class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT
public:
    explicit Lbf_CtrlDisplay(QWidget* parent = nullptr);

    std::vector<QLabel*> LblCtrol;
    QLabel* Image1 = nullptr;
    QPushButton* CmdDisplayCancelar = nullptr;
    QTimer* Timer1 = nullptr;
    std::vector<QPixmap> ImageList1;  // frames 1 to 12

    int16_t contadorCuadros() const { return contador_; }
    int cuadroMostrado() const { return cuadro_; }

    void Timer1_Timer();
    void CmdDisplayCancelar_Click();

private:
    void Form_Load();
    void muestraCuadro(int numero);

    int16_t contador_ = 0;
    int cuadro_ = 0;
};

// Drives the progress notice; the only way to open its window. Every call
// that finds no window creates and loads one first.
class Dll_Display {
public:
    Dll_Display();
    ~Dll_Display();

    void CartelInicio(const QString& Titulo, bool PermiteCancelar);
    // The lines given replace theirs; the others keep their text. Cancelado
    // is true once the cancel button has been pressed on this window.
    void CartelMostrar(bool& Cancelado, const std::optional<Variant>& L1 = std::nullopt,
                       const std::optional<Variant>& l2 = std::nullopt,
                       const std::optional<Variant>& l3 = std::nullopt);
    void CartelCerrar();
    // Keeps the window's place and size.
    void setSiempre_Visible(bool valor);
    // Places the window centred over `sobre` (a window of the program), inside
    // the screen it is on; nullptr leaves it centred on the screen.
    void CentraSobre(const QWidget* sobre);

    Lbf_CtrlDisplay* ventana() const { return ventana_.get(); }

private:
    Lbf_CtrlDisplay& Ventana();

    std::unique_ptr<Lbf_CtrlDisplay> ventana_;
};

// The one shared notice, created on first use.
Dll_Display& gDisplay();

}  // namespace qz
