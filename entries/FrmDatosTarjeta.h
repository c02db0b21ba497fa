#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qz {

// "Datos Tarjeta de Crédito": the coupon data of one credit-card payment. The
// caller sets the public variables, shows the dialog modally and reads them
// back once it has hidden itself. The card number and the holder's name may
// come from a magnetic-card swipe typed into the card-number box.
class FrmDatosTarjeta : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatosTarjeta(QWidget* parent = nullptr);

    QString pCodigoCta;       // shown in the title strip
    QString pDescripcionCta;  // shown in the title strip
    QString SocioNro;         // box SOCIO
    QString CuponNro;         // box CUPONNRO
    QString Cuotas;           // box CUOTAS
    QString Autorizacion;     // box AUTORIZACION
    QString Observaciones;    // box OBSERVACIONES; after a swipe, the holder's name

    QLabel* lblTarjeta = nullptr;
    QFrame* Frame1 = nullptr;
    std::vector<QLabel*> Label5;
    // The boxes, told apart by their "DataField" property. OBSERVACIONES is a
    // QPlainTextEdit (several lines), the others QLineEdit.
    std::vector<QWidget*> TxtFields;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    void AsignarDatos();
    void TomarDatos();
    void InicializaDatos();
    // No field has a rule of its own yet: every check passes. The Enter and
    // Aceptar roads still stop where a failing check would stop them.
    void CampoValida(QWidget* Texto);

    void CmdAceptar_Click();
    void CmdCancelar_Click();

    // The box bound to the column (SOCIO, CUPONNRO, CUOTAS, AUTORIZACION,
    // OBSERVACIONES).
    QWidget* Caja(const QString& campo) const;
    static QString TextoDe(const QWidget* caja);
    static void FijaTexto(QWidget* caja, const QString& texto);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void reject() override;

private:
    void creaControles();
    void creaCajas();
    void Form_Load();
    bool TxtFields_KeyPress(QWidget* caja, int caracter);
    void TxtFields_Enter(QWidget* caja);
    void EnterEnSocio(QLineEdit* socio);
    void TxtObservaciones_Change();
    void EnfocaPrimeroFaltante();

    bool cargado_ = false;
    bool errorCampo_ = false;
};

}  // namespace qz
