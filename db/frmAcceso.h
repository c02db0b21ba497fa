#pragma once

#include "base/Currency.h"
#include "db/ConnectionHooks.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qz {

// "Control de Acceso": asks for the application user and password, the
// database and the server, offers the connections registered on this
// workstation, registers a new one and makes a desktop shortcut. It only
// collects values; its callers connect and validate.
class frmAcceso : public QDialog {
    Q_OBJECT
public:
    explicit frmAcceso(QWidget* parent = nullptr);

    bool Aceptar = false;

    std::vector<QLabel*> Label1;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QFrame* framAcceso = nullptr;
    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    // The port the typed server is reached at (read only).
    QLineEdit* TxtPuerto = nullptr;
    // On a road to a SQLite database file, in the port's place: the file.
    QLabel* LblArchivo = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;

    // The maker's web page, shown by Label8.
    static QString DireccionWeb();

    // The database, the server and the road the boxes and the platform row
    // name: what "Conectar" hands back.
    LoginAnswer Eleccion() const;

    // The connection, user and password a caller asks for, written into the
    // boxes over the registered connection the load showed when it names one.
    void MuestraPedido(const LoginRequest& pedido);

    void llenarlist();
    void AsignarDatosBase();
    void MensajeInicial(QLineEdit* ObjTxt);

    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void creaControles();
    void creaCajas();
    void conectaEventos();
    void Form_Load();
    void ajustaAlTexto();
    void MuestraPlataforma();
    void MuestraPuerto();
    void RegistrarBases();
    void Registrar(bool alConectar = false);
    void lstBases_DblClick();
    void Label8_Click();
    void MarcaRegistrada(const QString& baseDatos, const QString& servidor);

    QString rutaBases_;
    QString servidorElegido_;
    QString baseElegida_;
    QRect lugarPlataforma_;  // the platform list's place on the server road
};

} // namespace qz
