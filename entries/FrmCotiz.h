#pragma once

#include "base/Currency.h"
#include "base/Variant.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class UCTecladoNum;

// "Ingrese Moneda y Cotización": asks for a currency of TA_MONEDAS and its
// exchange rate, showing as a help what a typed quantity of that currency
// comes to at that rate. The caller shows it modally and then reads Moneda,
// Cotizacion and Cancelar.
class FrmCotiz : public QDialog {
    Q_OBJECT
public:
    explicit FrmCotiz(QWidget* parent = nullptr);

    // The chosen currency as its position in the list, counted from 1 ("0"
    // when the list is empty): the callers of the suite expect the position,
    // not TA_MONEDAS.CODIGO.
    QString Moneda;
    Currency Cotizacion;
    bool Cancelar = false;
    Variant id;          // held for the caller
    QDate FechaAsiento;  // held for the caller

    QFrame* Frame1 = nullptr;
    QLabel* lblMoneda = nullptr;
    QLabel* lblCotizacion = nullptr;
    QLabel* lblCantidad = nullptr;
    QLabel* lblImporte = nullptr;
    QComboBox* CmbMoneda = nullptr;
    QLineEdit* TxtCotiz = nullptr;
    QLineEdit* TxtCantidad = nullptr;
    QLineEdit* TxtImporte = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancelar = nullptr;
    UCTecladoNum* UCTecladoNum1 = nullptr;

    void CargarMonedas();
    // The rate is left as the user typed it: choosing a currency never
    // proposes TA_MONEDAS.Cotizacion.
    void CargarCotizacionMoneda(int Indice);
    void ObtieneTxtImporte();

    void CmdOK_Click();
    void CmdCancelar_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void reject() override;

private:
    enum class Campo { Ninguno, Cotizacion, Cantidad, Importe };

    void creaControles();
    void conectaEventos();
    void Form_Load();
    void CampoEnfocado(QLineEdit* caja);
    void CampoDesenfocado(QLineEdit* caja);
    void CampoEnter(QWidget* control);
    QLineEdit* CampoActual() const;
    void UCTecladoNum1_Texto(const QString& texto);
    void UCTecladoNum1_Enter();

    bool cargado_ = false;
    Campo campoActual_ = Campo::Ninguno;
};

}  // namespace qz
