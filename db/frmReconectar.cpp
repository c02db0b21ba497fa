#include "db/frmReconectar.h"

#include "outside/components/FormLayout.h"

#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace qz {
namespace {

const QString kTitulo = QStringLiteral("Intentando reconectar con el servidor") + QChar(0x2026);

} // namespace

frmReconectar::frmReconectar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmReconectar"));
    setWindowTitle(kTitulo);
    setFixedSize(Px(4560), Px(1905));
    // Shown without blocking the loop, but over every other window: a lookup
    // or other dialog already on screen modally would otherwise take all
    // input, and neither button could be pressed.
    setWindowModality(Qt::ApplicationModal);

    lblMensaje = new QLabel(kTitulo, this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setGeometry(PxRect(120, 120, 4215, 615));
    lblMensaje->setAlignment(Qt::AlignCenter);
    lblMensaje->setWordWrap(true);
    QFont letra(QStringLiteral("Segoe UI"));
    letra.setPointSizeF(9.75);
    lblMensaje->setFont(letra);

    prgIntentos = new QProgressBar(this);
    prgIntentos->setObjectName(QStringLiteral("prgIntentos"));
    prgIntentos->setGeometry(PxRect(120, 840, 4335, 255));
    prgIntentos->setRange(0, 100);
    prgIntentos->setTextVisible(false);

    CmdReintentar = new QPushButton(QStringLiteral("Reintentar"), this);
    CmdReintentar->setObjectName(QStringLiteral("CmdReintentar"));
    CmdReintentar->setGeometry(PxRect(600, 1440, 1455, 375));
    CmdReintentar->setEnabled(false);
    CmdReintentar->setAutoDefault(false);

    cmdCancelar = new QPushButton(QStringLiteral("Cerrar Sistema"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(PxRect(2400, 1440, 1455, 375));
    cmdCancelar->setAutoDefault(false);

    connect(cmdCancelar, &QPushButton::clicked, this, &frmReconectar::cmdCancelar_Click);
    connect(CmdReintentar, &QPushButton::clicked, this, &frmReconectar::CmdReintentar_Click);
    Form_Load();
}

void frmReconectar::Form_Load() {
    CenterOnScreen(*this);
    Cancelar = false;
    prgIntentos->setValue(0);
}

void frmReconectar::Inicia(const QString& mensaje) {
    Cancelar = false;
    Reintentar = false;
    lblMensaje->setText(mensaje);
    prgIntentos->setValue(0);
    repaint();
    show();
    repaint();
}

void frmReconectar::FijaProgreso(int valor) { prgIntentos->setValue(valor); }

void frmReconectar::HabilitaReintentar(bool habilitado) { CmdReintentar->setEnabled(habilitado); }

void frmReconectar::Cierra() { hide(); }

// Without a control box or a cancel button, neither Esc nor the window
// manager's close may hide the dialog: the loop would go on trying with
// nothing on screen to stop it.
void frmReconectar::reject() {}

void frmReconectar::cmdCancelar_Click() { Cancelar = true; }

void frmReconectar::CmdReintentar_Click() { Reintentar = true; }

} // namespace qz
