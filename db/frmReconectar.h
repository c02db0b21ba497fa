#pragma once

#include "db/Reconexion.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qz {

// "Intentando reconectar con el servidor…": shown without blocking while the
// reconnect loop tries, with its progress and the two ways out.
class frmReconectar : public QDialog, public VistaReconexion {
    Q_OBJECT
public:
    explicit frmReconectar(QWidget* parent = nullptr);

    bool Cancelar = false;
    bool Reintentar = false;

    QLabel* lblMensaje = nullptr;
    QProgressBar* prgIntentos = nullptr;
    QPushButton* CmdReintentar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    void Inicia(const QString& mensaje) override;
    void FijaProgreso(int valor) override;
    void HabilitaReintentar(bool habilitado) override;
    bool PidioCancelar() const override { return Cancelar; }
    bool PidioReintentar() const override { return Reintentar; }
    void Cierra() override;

protected:
    void reject() override;

private:
    void Form_Load();
    void cmdCancelar_Click();
    void CmdReintentar_Click();
};

} // namespace qz
