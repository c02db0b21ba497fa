#include "db/frmAcceso.h"

#include "base/StepRunner.h"
#include "base/Text.h"
#include "db/AccesoDirecto.h"
#include "db/BasesTxt.h"
#include "db/ConnectionStrings.h"
#include "outside/components/FormLayout.h"
#include "db/RegistroConexion.h"
#include "outside/components/ArchivoIni.h"
#include "outside/components/DatosEquipo.h"
#include "outside/data/ado/ConnectionString.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>

namespace qz {
namespace {

const QString kOracle = QStringLiteral("ORACLE");

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto, QRect lugar) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    l->setGeometry(lugar);
    return l;
}

QLabel* titulo(QWidget* padre, const char* nombre, const QString& texto, QRect lugar, const char* fondo) {
    QLabel* l = etiqueta(padre, nombre, texto, lugar);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: white; background: %1;").arg(QLatin1String(fondo)));
    return l;
}

QLineEdit* caja(QWidget* padre, const char* nombre, const QString& ayuda, QRect lugar) {
    auto* t = new QLineEdit(padre);
    t->setObjectName(QLatin1String(nombre));
    t->setToolTip(ayuda);
    t->setGeometry(lugar);
    return t;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, QRect lugar, bool negrita) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setGeometry(lugar);
    // Enter in a box only moves the focus: no button may take it as a click.
    b->setAutoDefault(false);
    if (negrita) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

// A dialog without a database object cannot test or open anything.
class SinConexion : public ConexionCompartida {
public:
    bool ExisteBaseDeDatos(const QString&, const QString&, const QString&, const QString&,
                           const QString&) override { return false; }
    bool AbreConDatosTecleados(QString&, const QString&, const QString&, QString&) override {
        return false;
    }
    void Cierra() override {}
};

// The form was drawn for a narrower font than the ones found here: a
// caption that does not fit pushes its boxes right, keeping their right edge,
// instead of being cut.
constexpr int kSeparacionEtiqueta = 4;

void ensanchaBoton(QPushButton* boton) {
    const int falta = boton->sizeHint().width() - boton->width();
    if (falta > 0) boton->setGeometry(boton->geometry().adjusted(-(falta / 2), 0, falta - falta / 2, 0));
}

// The file a database name opens on a SQLite road, named as for the embedded
// engine; empty for a name that names none.
QString ArchivoDeBase(const QString& base) {
    try {
        return ado::ParseConnectionString(BuildServerTransportText({QStringLiteral("SQLITE"), base, {}, {}, {}})).file;
    } catch (const VbError&) {
        return {};
    }
}

bool esEnter(const QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return false;
    const int tecla = static_cast<const QKeyEvent*>(evento)->key();
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

} // namespace

// The maker's address is an installation setting, so no address is built in.
QString frmAcceso::DireccionWeb() {
    return LeeInstalacion(QStringLiteral("PaginaWeb")).trimmed();
}

frmAcceso::frmAcceso(QWidget* parent)
    // A tool window stays out of the task bar.
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setFixedSize(Px(8685), Px(4695));
    creaControles();
    conectaEventos();
    Form_Load();
}

void frmAcceso::creaControles() {
    Label1.resize(3);
    Label1[2] = titulo(this, "Label1_2", QStringLiteral("Control de Acceso"), PxRect(0, 0, 8775, 375), "#404040");
    Label7 = etiqueta(this, "Label7", QStringLiteral("ZELO TEK"), PxRect(0, 360, 8775, 735));
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setFont(QFont(QStringLiteral("Tahoma"), 24, QFont::Bold));
    Label7->setStyleSheet(QStringLiteral("color: #101010;"));
    Label8 = etiqueta(this, "Label8", DireccionWeb(), PxRect(0, 900, 8775, 255));
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Label8->setCursor(Qt::UpArrowCursor);
    Label1[0] = titulo(this, "Label1_0", QStringLiteral("AUTENTICACION"), PxRect(240, 1200, 4575, 255), "#0000c0");
    Label1[1] = titulo(this, "Label1_1", QStringLiteral("Conexiones registradas"), PxRect(5040, 1200, 3375, 255),
                       "#0000c0");
    creaCajas();
    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    lstBases->setGeometry(PxRect(5040, 1440, 3375, 1830));
    lstBases->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    CmdRegistrar = boton(this, "CmdRegistrar", QStringLiteral("Registrar"), PxRect(5040, 3480, 1095, 255), false);
    CmdLineaComando = boton(this, "CmdLineaComando", QStringLiteral("Crear Acceso Directo"),
                            PxRect(6360, 3480, 1950, 255), false);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(Px(240), Px(3960), Px(8400 - 240), 2);
    bcAceptar = boton(this, "bcAceptar", QStringLiteral("Conectar"), PxRect(2527, 4200, 1590, 375), true);
    bcCancelar = boton(this, "bcCancelar", QStringLiteral("Cancelar"), PxRect(4567, 4200, 1590, 372), true);
}

void frmAcceso::creaCajas() {
    framAcceso = new QFrame(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    framAcceso->setFrameShape(QFrame::NoFrame);
    framAcceso->setGeometry(PxRect(120, 1440, 4695, 2340));
    QWidget* f = framAcceso;
    Label2 = etiqueta(f, "Label2", QStringLiteral("Usuario"), PxRect(240, 240, 1150, 285));
    TxtUserId = caja(f, "TxtUserId", QStringLiteral("Ingrese el nombre de usuario"), PxRect(1440, 240, 3135, 285));
    TxtUserId->setText(QStringLiteral(" "));
    Label3 = etiqueta(f, "Label3", QStringLiteral("Contraseña"), PxRect(240, 600, 1150, 285));
    TxtUserPassword =
        caja(f, "TxtUserPassword", QStringLiteral("Ingrese la contraseña"), PxRect(1440, 600, 3135, 285));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    Label4 = etiqueta(f, "Label4", QStringLiteral("Base de datos"), PxRect(240, 960, 1150, 285));
    TxtDbName = caja(f, "TxtDbName", QStringLiteral("ingrese el nombre de la base de datos"),
                     PxRect(1440, 960, 3135, 285));
    Label5 = etiqueta(f, "Label5", QStringLiteral("Servidor"), PxRect(240, 1320, 1150, 285));
    TxtServidor = caja(f, "TxtServidor", QStringLiteral("ingrese el nombre del servidor e instancia"),
                       PxRect(1440, 1320, 3135, 285));
    Label6 = etiqueta(f, "Label6", QStringLiteral("Plataforma"), PxRect(240, 1920, 1150, 285));
    CboPlataformaDB = new QComboBox(f);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), kOracle});
    // Its width on a file's road follows the item it holds then, whichever
    // item it held before.
    CboPlataformaDB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CboPlataformaDB->setGeometry(PxRect(1425, 1890, 2190, 315));
    // The port follows the server box: it says where the connection goes.
    TxtPuerto = caja(f, "TxtPuerto", QString(), PxRect(3840, 1920, 735, 285));
    TxtPuerto->setReadOnly(true);
    TxtPuerto->setFocusPolicy(Qt::ClickFocus);
    TxtPuerto->setText(QString::number(ado::kSqlServerDefaultPort));
    LblArchivo = etiqueta(f, "LblArchivo", QString(), PxRect(3840, 1920, 735, 285));
    LblArchivo->hide();
}

void frmAcceso::conectaEventos() {
    connect(bcAceptar, &QPushButton::clicked, this, &frmAcceso::bcAceptar_Click);
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::bcCancelar_Click);
    connect(CmdRegistrar, &QPushButton::clicked, this, &frmAcceso::CmdRegistrar_Click);
    connect(CmdLineaComando, &QPushButton::clicked, this, &frmAcceso::CmdLineaComando_Click);
    connect(lstBases, &QListWidget::itemClicked, this, &frmAcceso::AsignarDatosBase);
    connect(lstBases, &QListWidget::itemDoubleClicked, this, &frmAcceso::lstBases_DblClick);
    for (QLineEdit* t : {TxtUserPassword, TxtDbName, TxtServidor})
        connect(t, &QLineEdit::textChanged, this, [this, t] { MensajeInicial(t); });
    for (QLineEdit* t : {TxtDbName, TxtServidor})
        connect(t, &QLineEdit::textChanged, this, &frmAcceso::MuestraPlataforma);
    connect(CboPlataformaDB, &QComboBox::currentIndexChanged, this, &frmAcceso::MuestraPuerto);
    for (QObject* o : std::initializer_list<QObject*>{TxtUserId, TxtUserPassword, TxtDbName, TxtServidor,
                                                      lstBases, Label8, bcAceptar, bcCancelar, CmdRegistrar,
                                                      CmdLineaComando})
        o->installEventFilter(this);
}

void frmAcceso::Form_Load() {
    CenterOnScreen(*this);
    llenarlist();
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) MensajeInicial(t);
    if (const auto& look = ContextoAccesoActual().aplicaLook) look(this);
    ajustaAlTexto();
    lugarPlataforma_ = CboPlataformaDB->geometry();
    MuestraPlataforma();
}

// The caller's connection, when it names one, replaces the registered one the
// load showed, and the list marks it when it is registered, nothing
// otherwise. A request that names none (a start without a parameter string)
// leaves the highlighted connection's server, database and road in the boxes.
void frmAcceso::MuestraPedido(const LoginRequest& pedido) {
    if (!VbTrim(pedido.servidor).isEmpty() || !VbTrim(pedido.dbName).isEmpty()) {
        TxtDbName->setText(pedido.dbName);
        TxtServidor->setText(pedido.servidor);
        MarcaRegistrada(pedido.dbName, pedido.servidor);
    }
    TxtUserId->setText(pedido.usuario);
    TxtUserPassword->setText(pedido.clave);
    CboPlataformaDB->setCurrentIndex(0);
}

void frmAcceso::MarcaRegistrada(const QString& baseDatos, const QString& servidor) {
    const LecturaBases lectura = LeerBases(rutaBases_);
    for (int fila = 0; fila < lstBases->count(); ++fila) {
        const auto registro = BuscaBase(lectura, VbTrim(lstBases->item(fila)->text()));
        if (registro && EqualsText(VbTrim(registro->baseDatos), VbTrim(baseDatos)) &&
            EqualsText(VbTrim(SeparaPuerto(registro->servidor).servidor), VbTrim(servidor))) {
            lstBases->setCurrentRow(fila);
            return;
        }
    }
    lstBases->setCurrentRow(-1);
    lstBases->clearSelection();
}

LoginAnswer frmAcceso::Eleccion() const {
    const bool oracle = CboPlataformaDB->currentText() == kOracle;
    return LoginAnswer{TxtDbName->text(), TxtServidor->text(), oracle ? 1 : 0};
}

// What the typed server and database open: SQL Server (or Oracle) at a port,
// or a SQLite database file, the embedded engine's ("SQLITE") or one shared
// through SQLite's ODBC driver (the installation's SQL Server driver). When
// the server decides the road (a file, or '#' before it for Oracle), that
// road is the list's only item; a file takes the port's place.
void frmAcceso::MuestraPlataforma() {
    if (lugarPlataforma_.isNull()) return;  // until the load has laid the boxes out
    const QString servidor = TxtServidor->text();
    const bool archivo = IsFileDatabaseServer(servidor);
    QStringList plataformas{QStringLiteral("SQL Server"), kOracle};
    if (IsOracleServer(servidor)) plataformas = {kOracle};
    if (archivo) plataformas = {IsEmbeddedServer(servidor) ? QStringLiteral("SQLite") : QStringLiteral("SQLite por ODBC")};
    QStringList actuales;
    for (int i = 0; i < CboPlataformaDB->count(); ++i) actuales << CboPlataformaDB->itemText(i);
    if (actuales != plataformas) {
        CboPlataformaDB->clear();
        CboPlataformaDB->addItems(plataformas);
    }
    TxtPuerto->setVisible(!archivo);
    LblArchivo->setVisible(archivo);
    if (!archivo) {
        CboPlataformaDB->setGeometry(lugarPlataforma_);
        MuestraPuerto();
        return;
    }
    QRect lista = lugarPlataforma_;
    lista.setWidth(CboPlataformaDB->sizeHint().width());
    CboPlataformaDB->setGeometry(lista);
    const QRect puerto = TxtPuerto->geometry();
    LblArchivo->setGeometry(QRect(QPoint(lista.right() + 1 + kSeparacionEtiqueta, puerto.top()), puerto.bottomRight()));
    const QString ruta = QDir::toNativeSeparators(ArchivoDeBase(TxtDbName->text()));
    LblArchivo->setToolTip(ruta);
    LblArchivo->setText(LblArchivo->fontMetrics().elidedText(ruta, Qt::ElideMiddle, LblArchivo->contentsRect().width()));
}

// The port the connection to the typed server goes to: the one written after
// a comma, else 1433 (the driver is given it). An instance's port is the
// server's to tell, through its browser service; Oracle's, its data source's.
void frmAcceso::MuestraPuerto() {
    const QString servidor = TxtServidor->text();
    QString puerto;
    QString ayuda;
    bool instancia = false;
    if (CboPlataformaDB->currentText() == kOracle || IsOracleServer(servidor)) {
        ayuda = QStringLiteral("El puerto de ORACLE lo indica su origen de datos.");
    } else {
        try {
            const ado::SqlServerAddress direccion = ado::SqlServerAddressOf(servidor);
            if (direccion.port) {
                puerto = QString::number(*direccion.port);
                ayuda = QStringLiteral("Puerto del servidor: %1 si no se escribe otro después de una coma "
                                       "(servidor,puerto).")
                            .arg(ado::kSqlServerDefaultPort);
            } else {
                instancia = true;
                ayuda = QStringLiteral("El puerto de la instancia %1 lo informa el servicio SQL Server Browser del "
                                       "servidor (UDP 1434).")
                            .arg(direccion.instance);
            }
        } catch (const VbError& e) {
            ayuda = e.description;
        }
    }
    TxtPuerto->setText(puerto);
    TxtPuerto->setPlaceholderText(instancia ? QStringLiteral("inst.") : QString());
    TxtPuerto->setToolTip(ayuda);
}

void frmAcceso::ajustaAlTexto() {
    const std::initializer_list<QLabel*> etiquetas{Label2, Label3, Label4, Label5, Label6};
    int ancho = 0;
    for (const QLabel* l : etiquetas) ancho = std::max(ancho, l->sizeHint().width());
    const int izquierda = std::max(TxtUserId->x(), Label2->x() + ancho + kSeparacionEtiqueta);
    for (QLabel* l : etiquetas) l->resize(std::max(l->width(), izquierda - kSeparacionEtiqueta - l->x()), l->height());
    const int corrimiento = izquierda - TxtUserId->x();
    for (QWidget* c : std::initializer_list<QWidget*>{TxtUserId, TxtUserPassword, TxtDbName, TxtServidor,
                                                      CboPlataformaDB})
        c->setGeometry(c->geometry().adjusted(corrimiento, 0, 0, 0));
    for (QPushButton* b : {CmdRegistrar, CmdLineaComando, bcAceptar, bcCancelar}) ensanchaBoton(b);
}

void frmAcceso::llenarlist() {
    rutaBases_ = RutaBases();
    bool hayArchivo = true;
    const std::vector<Step> pasos = {
        [&] {
            hayArchivo = QFileInfo::exists(rutaBases_);
            if (!hayArchivo) lstBases->clear();
        },
        [&] {
            if (!hayArchivo) return;
            lstBases->clear();
            const LecturaBases lectura = LeerBases(rutaBases_);
            for (const auto& registro : lectura.registros)
                if (!VbTrim(registro.nombre).isEmpty()) lstBases->addItem(registro.nombre);
            if (lectura.falla) throw *lectura.falla;
        },
        [&] {
            if (!hayArchivo || lstBases->count() == 0) return;
            lstBases->setCurrentRow(0);
            AsignarDatosBase();
        },
    };
    RunSteps(pasos, [](const VbError& e) { return AvisoOperador(e, QStringLiteral("FormLoad")); });
}

void frmAcceso::AsignarDatosBase() {
    const QListWidgetItem* elegido = lstBases->currentItem();
    if (const auto registro = DatosBase(rutaBases_, elegido ? VbTrim(elegido->text()) : QString())) {
        servidorElegido_ = registro->servidor;
        baseElegida_ = registro->baseDatos;
    }
    // The registry's ":port" never reaches the connection: the port box
    // says where the server's name leads.
    servidorElegido_ = SeparaPuerto(servidorElegido_).servidor;
    TxtServidor->setText(servidorElegido_);
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(baseElegida_);
}

// The hints are placeholders: a box never holds them as text, so "Conectar"
// cannot pass a hint on as a user name or a database.
void frmAcceso::MensajeInicial(QLineEdit* ObjTxt) {
    QString aviso;
    if (ObjTxt == TxtUserId) aviso = QStringLiteral("Ingrese el usuario");
    else if (ObjTxt == TxtDbName) aviso = QStringLiteral("ingrese el nombre de la base de datos");
    else if (ObjTxt == TxtServidor) aviso = QStringLiteral("ingrese el nombre del servidor e instancia");
    ObjTxt->setPlaceholderText(aviso);
    const QString texto = ObjTxt->text();
    if (!texto.isEmpty() && (VbTrim(texto).isEmpty() || (!aviso.isEmpty() && texto == aviso))) ObjTxt->clear();
}

void frmAcceso::bcAceptar_Click() {
    if (const auto& fija = ContextoAccesoActual().fijaUsuario) fija(TxtUserId->text(), TxtUserPassword->text());
    Aceptar = true;
    RegistrarBases();
    done(Accepted);
}

void frmAcceso::bcCancelar_Click() {
    Aceptar = false;
    done(Rejected);
}

void frmAcceso::reject() { bcCancelar_Click(); }

// The caller connects next and tells why a connection fails: this
// registration says nothing of its own about it.
void frmAcceso::RegistrarBases() {
    rutaBases_ = RutaBases();
    if (!QFileInfo::exists(rutaBases_)) Registrar(true);
}

void frmAcceso::CmdRegistrar_Click() { Registrar(); }

void frmAcceso::Registrar(bool alConectar) {
    ContextoAcceso& contexto = ContextoAccesoActual();
    SinConexion sinConexion;
    ContextoAcceso efectivo = contexto;
    if (!efectivo.conexion) efectivo.conexion = &sinConexion;

    DatosTecleados t{Eleccion().ServidorDelCamino(), TxtUserId->text(), TxtUserPassword->text(), TxtDbName->text(),
                     TxtPuerto->text()};
    servidorElegido_.clear();
    Currency puerto;
    const ResultadoRegistro resultado = RegistrarConexion(t, RutaBases(), efectivo, puerto, alConectar);
    if (resultado == ResultadoRegistro::YaExiste) return;
    TxtServidor->setText(t.servidor);
    TxtUserId->setText(t.usuario);
    TxtUserPassword->setText(t.clave);
    TxtDbName->setText(t.baseDatos);
    if (resultado == ResultadoRegistro::Registrada) llenarlist();
}

void frmAcceso::CmdLineaComando_Click() {
    const QString programa = QCoreApplication::applicationFilePath();
    const QString titulo =
        TituloAccesoDirecto(QGuiApplication::applicationDisplayName(), QFileInfo(programa).completeBaseName());
    CrearAccesoDirecto(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), titulo, programa,
                       Eleccion().ServidorDelCamino(), TxtDbName->text(), TxtUserId->text(),
                       CarpetaProgramaDelEntorno());
}

void frmAcceso::lstBases_DblClick() {
    AsignarDatosBase();
    bcAceptar_Click();
}

void frmAcceso::Label8_Click() {
    const QString direccion = DireccionWeb();
    if (direccion.isEmpty()) return;
    gDatosEquipo().EjecutaShell(0, QStringLiteral("open"), direccion, {}, {}, 1);
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Label8 && evento->type() == QEvent::MouseButtonRelease) {
        Label8_Click();
    } else if (objeto == lstBases && evento->type() == QEvent::KeyRelease) {
        AsignarDatosBase();
    } else if (objeto == TxtUserId && evento->type() == QEvent::FocusIn) {
        MensajeInicial(TxtUserId);
    } else if (esEnter(evento) && qobject_cast<QPushButton*>(objeto)) {
        // As on the suite's other forms, Enter presses the button that has the focus.
        static_cast<QPushButton*>(objeto)->click();
        return true;
    } else if (esEnter(evento)) {
        // The box still receives the key; only the focus moves on.
        if (objeto == TxtUserId) TxtUserPassword->setFocus();
        else if (objeto == TxtUserPassword) TxtDbName->setFocus();
        else if (objeto == TxtDbName) TxtServidor->setFocus();
        else if (objeto == TxtServidor) bcAceptar->setFocus();
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace qz
