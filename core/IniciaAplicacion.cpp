#include "core/IniciaAplicacion.h"

#include "base/Dialogs.h"
#include "base/Program.h"
#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "base/Variant.h"
#include "base/VbError.h"
#include "core/Auditoria.h"
#include "core/AvisoEsperaBloqueo.h"
#include "core/Configuracion.h"
#include "core/Display.h"
#include "core/Globals.h"
#include "core/Lanzador.h"
#include "core/MascarasConsultas.h"
#include "core/Parametros.h"
#include "core/Settings.h"
#include "core/ValidaUsuario.h"
#include "db/AccesoDirecto.h"
#include "db/ClavesGuardadas.h"
#include "db/ConnectionHooks.h"
#include "db/ConnectionStrings.h"
#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "db/RegistroConexion.h"
#include "outside/components/ArchivoIni.h"
#include "outside/components/DatosEquipo.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace qz {

namespace {

const QString kIniPuesto = QStringLiteral("KX000tm.INI");
const QString kRutina = QStringLiteral("IniciaAplicacion");
constexpr int kIntentosLogin = 3;
constexpr int kLeerNoConfirmado = 256;  // read uncommitted
// A box code is stored right-aligned in four characters.
constexpr int kLargoCodigoCaja = 4;

EnlacesInicio& Enlaces() {
    static EnlacesInicio enlaces;
    return enlaces;
}

QString TituloAplicacion() { return QCoreApplication::applicationName(); }

// "WORKSTATION|USER": the workstation's INI sections start with it.
QString PuestoEquipo() {
    return gDatosEquipo().NombreEquipo().toUpper() + u'|' + gDatosEquipo().UsuarioEquipo().toUpper();
}

// Ending the program from the road: the notice goes first.
[[noreturn]] void TerminaPrograma(int codigo) {
    gDisplay().CartelCerrar();
    EndProgram(codigo);
}

void AnotaEnLog(const QString& mensaje, int respuesta) {
    AnotaErrorLog(gDB().RutaLogErrores(), ErrorLogLine(QDateTime::currentDateTime(), kRutina, mensaje, respuesta));
}

// A start that cannot complete: the notice closes, the user reads why, the
// error log keeps it, and the program ends with a status that says so.
[[noreturn]] void InicioImposible(const QString& mensaje) {
    gDisplay().CartelCerrar();
    const QString texto = mensaje + QStringLiteral("\r\n\r\nNo se puede iniciar ") + ExecutableName() + u'.';
    const int respuesta = MsgBox(texto, vbCritical, TituloAplicacion());
    AnotaEnLog(texto.simplified(), respuesta);
    EndProgram(kSalidaInicioFallido);
}

// A failure the road does not overcome. Error 5 skips the failing step
// instead. No message or log line holds a password: errors carry the
// failing operation and the engine's text, never the parameters.
void FallaDeInicio(const VbError& error) {
    gDisplay().CartelCerrar();
    if (error.number == 5) return;
    InicioImposible(ErrorBoxMessage(error));
}

void Paso(const std::function<void()>& paso) {
    try {
        paso();
    } catch (const VbError& error) {
        FallaDeInicio(error);
    }
}

// Notes whether the user cancelled a login dialog the database object
// opened while connecting: "Cancelar" ends the start with its own status. A
// request made while that dialog is open (the retry its registration
// offers) gets no second dialog, which is no "Cancelar".
class LoginObservado {
public:
    explicit LoginObservado(bool& cancelado) : anteriores_(CurrentConnectionHooks()) {
        ConnectionHooks observados = anteriores_;
        observados.loginDialog = [this, &cancelado](const LoginRequest& pedido) {
            const bool dentroDeOtro = abierto_;
            const QScopedValueRollback<bool> abierto(abierto_, true);
            auto respuesta = anteriores_.loginDialog ? anteriores_.loginDialog(pedido) : std::nullopt;
            if (!respuesta && !dentroDeOtro) cancelado = true;
            return respuesta;
        };
        SetConnectionHooks(std::move(observados));
    }
    ~LoginObservado() { SetConnectionHooks(anteriores_); }
    LoginObservado(const LoginObservado&) = delete;
    LoginObservado& operator=(const LoginObservado&) = delete;

private:
    ConnectionHooks anteriores_;
    bool abierto_ = false;
};

// The main database's opening waits for its turn at a SQLite file's log as
// long as a command may; the command time-out is a statistics setting, which
// ConectaEstadisticas reads only once the main database is open. So the
// setting is read first, as soon as the file is known (after the login
// dialog, when there is one), and the opening waits that long.
class EsperaConfigurada {
public:
    EsperaConfigurada() : anteriores_(CurrentConnectionHooks()) {
        ConnectionHooks hooks = anteriores_;
        hooks.beforeOpening = [antes = anteriores_.beforeOpening](DB_Dll& db) {
            antes(db);
            if (&db == &gDB() && IsFileDatabaseServer(db.gServidor)) db.gCnn->setCommandTimeout(TimeOutConfigurado());
        };
        SetConnectionHooks(std::move(hooks));
    }
    ~EsperaConfigurada() { SetConnectionHooks(anteriores_); }
    EsperaConfigurada(const EsperaConfigurada&) = delete;
    EsperaConfigurada& operator=(const EsperaConfigurada&) = delete;

private:
    ConnectionHooks anteriores_;
};

class CaminoInicio {
public:
    CaminoInicio(bool leerIni, const QString& parametros, QString& connString, int32_t cursor)
        : leerIni_(leerIni), parametros_(parametros), connString_(connString), cursor_(cursor) {}

    void Recorre() {
        // While the road runs, no way out of the program reports success: a
        // lost connection given up, or any other end asked for with status 0.
        const EndWithoutSuccess finNoExitoso(kSalidaInicioFallido);
        Paso([&] { AbreAviso(); });
        Paso([&] { rutaApp_ = gFuncionesGenerales().AgregaBarra(ProgramFolder()); });
        Paso([&] { gArchivoAyuda = rutaApp_ + QStringLiteral("htmlhelp/zeruvoraruz/index.html"); });
        Paso([&] {
            gColorLetra = 0;
            gColorFondo = 0xFFFFFF;
        });
        Paso([&] { LeeTextoParametros(); });
        Paso([&] { LeePuesto(); });
        if (!gDB().gOpenFlag) {
            Paso([&] { LeeParametrosLinea(); });
            Paso([&] { Conecta(false); });
        }
        PreparaBase();
        ValidaConLogin();
        std::optional<QString> fallaAcceso;
        Paso([&] { fallaAcceso = RegistraAcceso(QString()); });
        if (fallaAcceso)
            InicioImposible(QStringLiteral("No se pudo registrar el acceso en la base de datos \"") + gDB().gDBName +
                            QStringLiteral("\":\r\n") + fallaAcceso->trimmed());
        Paso([&] { gDisplay().CartelCerrar(); });
    }

private:
    void AbreAviso() {
        gDisplay().CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
        bool cancelado = false;
        gDisplay().CartelMostrar(cancelado, Variant(QStringLiteral("Iniciando Aplicacion")), Variant(ExecutableName()),
                                 Variant(QStringLiteral("Espere por favor")));
    }

    void LeeTextoParametros() {
        texto_ = parametros_.isEmpty() ? QCoreApplication::arguments().mid(1).join(u' ') : parametros_;
        if (leerIni_ && VbTrim(texto_).isEmpty()) texto_ = TextoParametrosIni();
    }

    void LeePuesto() {
        gSeccionPuesto = PuestoEquipo();
        if (VbTrim(gSeccionPuesto).size() > 50) gSeccionPuesto = gSeccionPuesto.left(50);
        gFlatToolbars =
            Val(gArchivoIni().LeeValor(kIniPuesto, gSeccionPuesto, QStringLiteral("FlatToolbars"), QStringLiteral("1")));
    }

    void LeeParametrosLinea() {
        const ParametrosLinea p = LeeParametros(texto_);
        gParametroAdicional = p.parametroAdicional.value_or(QString());
        gMenu = p.menu.value_or(QString());
        servidor_ = p.servidor.value_or(QString());
        dbName_ = p.dbName.value_or(QString());
        usuario_ = p.usuario.value_or(QString());
        gUsuarioLogeado = p.usuarioLogeado && !VbTrim(*p.usuarioLogeado).isEmpty() ? *p.usuarioLogeado : VbTrim(usuario_);
        if (p.password) gClaveUsuario = *p.password;
        const QString password = p.password.value_or(QString());
        gCaja = p.caja.value_or(QStringLiteral("1"));
        RevisaCodigoCaja(gCaja);
        const QString servidor = VbTrim(servidor_);
        if (servidor.startsWith(u'#')) {
            servidor_ = servidor.mid(1);
            if (connString_.isEmpty())
                connString_ = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + dbName_ +
                              QStringLiteral(";User Id=") + usuario_ + QStringLiteral(";Password=") + password + u';';
        }
    }

    // A box code longer than the column cannot name a box: the program must
    // not run on another box than the one the suite meant.
    static void RevisaCodigoCaja(const QString& caja) {
        if (VbTrim(caja).size() <= kLargoCodigoCaja) return;
        const QString muestra = caja.size() > 20 ? caja.left(20) + QStringLiteral("...") : caja;
        InicioImposible(QStringLiteral("El código de caja \"") + muestra +
                        QStringLiteral("\" (@Caja) no es válido: un código de caja tiene a lo sumo ") +
                        QString::number(kLargoCodigoCaja) + QStringLiteral(" caracteres."));
    }

    // Opens the main connection; a return of the login loop keeps the
    // database and server the dialog chose. `pideDatos`: the login dialog
    // first, whatever the parameters named.
    void Conecta(bool vuelta, bool pideDatos = false) {
        const LoginBaseDatos login = LoginInstalacion();
        gDB().gUsuario = login.usuario;
        gDB().gUserPassWord = login.clave;
        if (!vuelta) {
            gDB().gDBName = dbName_;
            gDB().gServidor = ObtieneNombreServidor(servidor_);
        }
        // The dialog is asked for when the server or the application user is
        // missing; a user named only by @UsuarioLogeado is a user.
        const bool pide = pideDatos || VbTrim(servidor_).isEmpty() || VbTrim(gUsuarioLogeado).isEmpty();
        bool cancelado = false;
        {
            const EsperaConfigurada espera;
            const LoginObservado observado(cancelado);
            // The command line's Oracle text names its own database: a return
            // opens the one the dialog chose.
            gDB().OpenServerADODB(pide, cursor_, vuelta ? QString() : connString_, true, true);
        }
        // The database object has told the user why; nothing more may run
        // over a connection that did not open.
        if (!gDB().gOpenFlag || gDB().gCnn->State() != ado::adStateOpen)
            TerminaPrograma(cancelado ? kSalidaLoginCancelado : kSalidaInicioFallido);
        if (!gDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS")))
            InicioImposible(QStringLiteral("La base de datos \"") + gDB().gDBName +
                            QStringLiteral("\" no es una base de datos de qzremes: no tiene la tabla de usuarios "
                                           "TA_USUARIOS."));
        if (const std::optional<QString> rechazo = ConectaEstadisticas()) {
            OfreceOtraBase(rechazo.value());
            Conecta(true, true);
            return;
        }
        gDB().gCnn->setCommandTimeout(gTimeOut);
        gDB().gCnn->setIsolationLevel(kLeerNoConfirmado);
    }

    // The statistics database is refused as the database itself would be:
    // the reason, then "Sí" to name another database in the login dialog,
    // or the end of the start.
    static void OfreceOtraBase(const QString& rechazo) {
        const QString texto = QStringLiteral("No se abrió la base de datos de estadísticas de \"") + gDB().gDBName +
                              QStringLiteral("\". ") + rechazo + QStringLiteral("\r\n\r\n - Desea Intentarlo Nuevamente??? ");
        const int respuesta = MsgBox(texto, vbYesNo | vbCritical, QStringLiteral(" Error de Conexion a Base de Datos"));
        AnotaEnLog(texto.simplified(), respuesta);
        if (respuesta != vbYes) TerminaPrograma(kSalidaInicioFallido);
        try {
            gDB().gCnn->Close();
        } catch (const VbError&) {
        }
    }

    void PreparaBase() {
        if (gDB().gDBName.isEmpty()) return;
        Paso([&] {
            gDSNReportes = QStringLiteral("DSN=") + gDB().gDBName + QStringLiteral("; UID=") + gDB().gUsuario +
                           QStringLiteral("; PWD=") + gDB().gUserPassWord;
        });
        Paso([&] {
            if (Enlaces().rutaReportes) Enlaces().rutaReportes(rutaApp_);
        });
        Paso([&] { gDB().gCnn->setDefaultDatabase(gDB().gDBName); });
        const QString rutaMascaras = ProgramFile(QStringLiteral("consultas.qzd"));
        Paso([&] {
            if (Enlaces().preparaConsultas) Enlaces().preparaConsultas(gDB().gConnString, rutaMascaras);
        });
        Paso([&] { CreaMascarasSiFaltan(rutaMascaras); });
        Paso([&] { CargaConfiguracionDelUsuario(); });
    }

    // Lookups work without the file, so a file that cannot be written is
    // reported and the start goes on. A file of whole records, an empty one
    // too, is the user's and stays as it is. A torn file (a write cut short by
    // an older version) keeps its whole records; the whole file is kept aside.
    static void CreaMascarasSiFaltan(const QString& ruta) {
        const EstadoMascaras estado = RevisaMascaraConsultas(ruta);
        if (estado == EstadoMascaras::Entero) return;
        const qint64 largo = QFileInfo(ruta).size();
        try {
            if (estado == EstadoMascaras::Falta) {
                CreaMascaraConsultas(ruta);
                return;
            }
            const QString copia = ReparaMascaraDanada(ruta);
            Avisa(QStringLiteral("El archivo de consultas \"") + ruta + QStringLiteral("\" estaba dañado (") +
                  QString::number(largo) + QStringLiteral(" bytes, que no son registros enteros de ") +
                  QString::number(RegMascaraConsulta::kLargo) + QStringLiteral(" bytes). Se conservaron sus ") +
                  QString::number(largo / RegMascaraConsulta::kLargo) +
                  QStringLiteral(" registros enteros y se guardó una copia del archivo completo en \"") + copia +
                  QStringLiteral("\"."));
        } catch (const VbError& error) {
            Avisa((estado == EstadoMascaras::Falta ? QStringLiteral("No se pudo crear el archivo de consultas ")
                                                   : QStringLiteral("No se pudo reparar el archivo de consultas ")) +
                  ruta + QStringLiteral("\r\n") + error.description);
        }
    }

    static void Avisa(const QString& mensaje) {
        const int respuesta = MsgBox(mensaje, vbExclamation, TituloAplicacion());
        AnotaEnLog(mensaje.simplified(), respuesta);
    }

    void CargaConfiguracionDelUsuario() {
        CargaConfiguracion(rutaApp_);
        usuarioConfigurado_ = gUsuarioLogeado;
    }

    // Returns once a user validated; ends the program otherwise.
    void ValidaConLogin() {
        for (;;) {
            bool valido = false;
            Paso([&] { valido = ValidaUsuario(gUsuarioLogeado, gClaveUsuario); });
            if (valido) return;
            // A password the installation's key cannot unscramble is no wrong password: say which it is.
            const QString ilegible = MotivoClaveIlegible();
            MsgBox(ilegible.isEmpty()
                       ? QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente")
                       : ilegible,
                   vbCritical, QStringLiteral("Atencion!"));
            switch (IntentosLogin()) {
            case Login::Valido: return;
            case Login::OtraBase:
                Paso([&] { Conecta(true); });
                PreparaBase();
                continue;
            case Login::Agotado: {
                const QString texto = QStringLiteral("Demasiados intentos para iniciar sesión!\r\nComuniquese con el "
                                                     "administrador de sistemas");
                AnotaEnLog(texto.simplified(), MsgBox(texto, vbCritical, QStringLiteral("Atencion!")));
                TerminaPrograma(kSalidaInicioFallido);
            }
            }
        }
    }

    enum class Login { Valido, OtraBase, Agotado };

    Login IntentosLogin() {
        for (int intento = 1; intento <= kIntentosLogin; ++intento) {
            const LoginRequest pedido = gDB().PedidoDeLogin();
            const auto respuesta = CurrentConnectionHooks().loginDialog(pedido);
            if (!respuesta) TerminaPrograma(kSalidaLoginCancelado);
            bool valido = false;
            Paso([&] { valido = ValidaUsuario(gUsuarioLogeado, gClaveUsuario); });
            if (valido) {
                if (EqualsText(respuesta->dbName, pedido.dbName) &&
                    EqualsText(respuesta->ServidorDelCamino(), pedido.servidor)) {
                    // Another user on the same database gets that user's own settings.
                    if (!EqualsText(VbTrim(gUsuarioLogeado), VbTrim(usuarioConfigurado_)))
                        Paso([&] { CargaConfiguracionDelUsuario(); });
                    return Login::Valido;
                }
                gDB().TomaDatosDeLogin(*respuesta);
                return Login::OtraBase;
            }
            const QString ilegible = MotivoClaveIlegible();
            MsgBox(ilegible.isEmpty() ? QStringLiteral("Usuario o Clave incorrecta") : ilegible, vbInformation,
                   QStringLiteral("Atencion"));
            QString complemento = QStringLiteral("0");
            RegistraAccionCpte(QString(), QString(), complemento, true, false,
                               QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
        }
        return Login::Agotado;
    }

    bool leerIni_;
    QString parametros_;
    QString& connString_;
    int32_t cursor_;
    QString rutaApp_;
    QString texto_;
    QString servidor_;
    QString dbName_;
    QString usuario_;
    QString usuarioConfigurado_;
};

}  // namespace

void FijaEnlacesInicio(EnlacesInicio enlaces) { Enlaces() = std::move(enlaces); }

QString TextoParametrosIni() {
    const QString seccion = PuestoEquipo() + QStringLiteral("BaseDeDatos");
    const ArchivoIni& ini = gArchivoIni();
    const auto valor = [&](const char* clave) {
        return ini.LeeValor(kIniPuesto, seccion, QString::fromLatin1(clave)).remove(u'|');
    };
    // No user or password is built into the program: missing ones stay empty.
    const QString deLaSeccion = QStringLiteral(" de [") + seccion + QStringLiteral("] en kx000tm.ini");
    const QString usuario = DescifraClaveGuardada(valor("Usuario"), QStringLiteral("Usuario") + deLaSeccion).remove(u'|');
    const QString clave =
        DescifraClaveGuardada(valor("UserPassWord"), QStringLiteral("UserPassWord") + deLaSeccion).remove(u'|');
    return QStringLiteral("@server=") + valor("Servidor") + QStringLiteral("; @dbname= ") + valor("DbName") +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + clave +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;") + QString::fromLatin1(kTokenLanzamiento);
}

void IniciaAplicacion(bool LeerIni, const QString& Parametros, QString& ConnString, int32_t lCursor) {
    InstalaAvisoEsperaBloqueo();
    CaminoInicio(LeerIni, Parametros, ConnString, lCursor).Recorre();
}

}  // namespace qz
