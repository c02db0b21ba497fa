// Opening, checking and reopening the database object's connection.
#include "db/DB_Dll.h"

#include "base/Dialogs.h"
#include "base/Program.h"
#include "base/Text.h"
#include "db/ConnectionStrings.h"
#include "db/ErrorLog.h"
#include "db/SessionGlobals.h"
#include "db/StepTail.h"
#include "outside/components/DialogoArchivo.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/sqlite/ReadOnlyDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <utility>

namespace qz {

namespace {

const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

// The connection failure as the user reads it, built from the first entry of
// the error list and the main connection's server and login user.
QString ConnectionFailureText(const ado::Error& first) {
    return QStringLiteral(" Estado de Sql: ") + first.SQLState() + kCr + QStringLiteral("Numero de Error: ") +
           QString::number(first.Number()) + kCr + QStringLiteral("Descripcion: ") + first.Description() + kCr +
           QStringLiteral("Codigo Nativo: ") + QString::number(first.NativeError()) + kCr + kCrLf +
           QStringLiteral("Nombre de Proceso: ") + ExecutableName() + kCr + kCrLf + kCrLf +
           QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCrLf +
           QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                          "instancia, por ejemplo : ") +
           gDB().gServidor + QStringLiteral("\\ZELOTEK") + kCrLf +
           QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + gDB().gUsuario +
           QStringLiteral(" existe") + kCrLf + kCrLf + kCrLf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
}

// The same when the login is not to blame (a SQLite file, a driver that
// cannot be loaded): the cause is all there is to say; the server's login
// hints do not apply.
QString CauseFailureText(const QString& cause) {
    return cause + kCrLf + kCrLf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
}

// What to do about a database file, or its folder, that this user may not
// write: workstations of one computer sharing the file need it writable by
// every user. SQLite creates the log and its index with the database file's
// permissions, and a folder's setgid bit gives them the folder's group.
QString QueHacerSinPermisoDeEscritura() {
    return QStringLiteral("Qué hacer: quien administra esta computadora debe permitir a cada usuario que trabaja con "
                          "la base de datos escribir en su carpeta y en sus archivos. Si la comparten varios usuarios, "
                          "póngalos en un grupo y dé a ese grupo permiso de escritura:") +
           kCrLf + QStringLiteral("    chgrp -R GRUPO CARPETA") + kCrLf + QStringLiteral("    chmod -R g+rwX CARPETA") +
           kCrLf + QStringLiteral("    chmod g+s CARPETA") + kCrLf +
           QStringLiteral("CARPETA es la carpeta de la base de datos, una carpeta sólo para ella y no la del programa; "
                          "con el bit setgid, los archivos que el programa crea en ella son del grupo. Quien fue "
                          "agregado a un grupo debe volver a iniciar su sesión.");
}

// Every box that says why the connection failed leaves its line in QZERR.LOG.
void LogConnectionFailure(const DB_Dll& db, const VbError& error, int answer) {
    AnotaErrorLog(db.RutaLogErrores(), ErrorLogLine(QDateTime::currentDateTime(), QStringLiteral("OpenServerADODB"),
                                                    ErrorBoxMessage(error), answer));
}

}  // namespace

void DB_Dll::BuildConnString() {
    const ServerLogin login{gServidor, gDBName, gUsuario, gUserPassWord, gExtended};
    builtLegacyText_ = BuildServerConnString(login);
    builtTransportText_ = BuildServerTransportText(login);
    gConnString = builtLegacyText_;
}

// The legacy text is kept for the code that searches it; the layer gets the
// values quoted, so no value can add attributes to the string it parses.
QString DB_Dll::TextToOpen(const QString& text) const {
    if (!builtLegacyText_.isEmpty() && text.startsWith(builtLegacyText_))
        return builtTransportText_ + text.mid(builtLegacyText_.size());
    return text;
}

std::optional<quint64> DB_Dll::MarcaDeCambios() const { return gCnn ? gCnn->ChangeMark() : std::nullopt; }

void DB_Dll::OpenConnection(const QString& text) { gCnn->Open(TextToOpen(text), QString(), QString(), -1); }

// The start-up takes the '#' off a server it hands over with an Oracle text:
// the text tells the road then.
LoginRequest DB_Dll::PedidoDeLogin() const {
    QString servidor = gServidor;
    if (!IsOracleServer(servidor) && IsOracleConnString(gConnString)) servidor.prepend(u'#');
    return LoginRequest{gDBName, servidor, gUsuarioLogeado, gClaveUsuario};
}

void DB_Dll::TomaDatosDeLogin(const LoginAnswer& answer) {
    gDBName = answer.dbName;
    gServidor = answer.ServidorDelCamino();
    gProveedor = IsOracleServer(gServidor) ? kProviderOracle : kProviderSqlServer;
}

void DB_Dll::LoginSubroutine() {
    const auto answer = CurrentConnectionHooks().loginDialog(PedidoDeLogin());
    if (!answer) {
        gOpenFlag = false;
        return;
    }
    gOpenFlag = true;
    TomaDatosDeLogin(*answer);
}

// Only a user whose password the validation accepted can be an administrator;
// until then the synonyms apply.
void DB_Dll::ReadAdministratorFlag() {
    if (!UsuarioLogeadoValidado()) {
        gEsAdmin = false;
        return;
    }
    const Variant value = DatosTabla(QStringLiteral("ta_usuarios"), gUsuarioLogeado, QStringLiteral("Administrador"),
                                     QStringLiteral("nombre"), Variant(int32_t{8}), QString(), true, false);
    gEsAdmin = Val(CStr(value)) == 1.0;
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, int32_t lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError) {
    bool retried = false;
    const auto steps = TrappedSteps(
        [&] {
            gOpenFlag = true;
            if (gProveedor.isEmpty()) gProveedor = kProviderSqlServer;
            if (VbTrim(ConnString).isEmpty()) {
                BuildConnString();
            } else {
                gConnString = ConnString;
            }
            return true;
        },
        [&] {
            if (!PideParametrosSQL) return true;
            LoginSubroutine();
            if (!gOpenFlag) return false;
            BuildConnString();
            return true;
        },
        [&] {
            gCnn->setConnectionTimeout(3);
            gCnn->setCursorLocation(lCursor);
            CurrentConnectionHooks().beforeOpening(*this);
            return true;
        },
        [&] {
            OpenConnection(gConnString);
            return true;
        },
        [&] {
            if (!ValidaAdmin) {
                gEsAdmin = UsuarioLogeadoValidado();
                return false;
            }
            return !VbTrim(gDBName).isEmpty();
        },
        [&] {
            gCnn->setDefaultDatabase(gDBName);
            return gDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS"));
        },
        [&] {
            if (!MuestraError) {
                gEsAdmin = UsuarioLogeadoValidado();
                return false;
            }
            ReadAdministratorFlag();
            return true;
        }
    );
    RunTrappedSteps(steps, [&](const VbError& error) {
        if (error.number == ado::adErrObjectOpen && !retried && (!MuestraError || gCnn->Errors().Count() == 0)) {
            retried = true;
            try {
                gCnn->Close();
            } catch (const VbError&) {
            }
            return AfterError::Retry;
        }
        if (!MuestraError) {
            gOpenFlag = false;
            return AfterError::Leave;
        }
        if (gCnn->Errors().Count() == 0) {
            const int answer = MsgBox(error.description, vbOKOnly, ApplicationTitle());
            LogConnectionFailure(*this, error, answer);
            // Only a connection that opened may be taken for open.
            gOpenFlag = gCnn->State() == ado::adStateOpen;
            return AfterError::Leave;
        }
        const ado::Error& first = gCnn->Errors().Item(0);
        const QString cause = CausaAjenaAlLogin();
        const int answer = MsgBox(cause.isEmpty() ? ConnectionFailureText(first) : CauseFailureText(cause),
                                  vbYesNo | vbCritical, QStringLiteral(" Error de Conexion a Base de Datos"));
        LogConnectionFailure(*this, VbError(first.Number(), first.Description(), first.Source()), answer);
        if (answer != vbYes) {
            gOpenFlag = false;
            return AfterError::Leave;
        }
        // The errors stay until the login dialog gives the values to try
        // again: a caller that gets no retry (the dialog that called this one
        // is still open) must still be able to tell why it failed.
        LoginSubroutine();
        if (!gOpenFlag) return AfterError::Leave;
        gCnn->Errors().Clear();
        BuildConnString();
        return AfterError::Retry;
    });
    // Whatever road ended the call, the flag never calls a closed connection open.
    if (gCnn->State() != ado::adStateOpen) gOpenFlag = false;
}

QString DB_Dll::CausaAjenaAlLogin() const {
    if (gCnn->Errors().Count() == 0) return {};
    const ado::Error& first = gCnn->Errors().Item(0);
    if (ado::IsReadOnlyRefusal(first)) return first.Description() + kCrLf + kCrLf + QueHacerSinPermisoDeEscritura();
    // Nothing was sent without a server: its name is all there is to mend.
    if (first.Number() == ado::adErrProviderNotFound || IsFileDatabaseServer(gServidor) || VbTrim(gServidor).isEmpty())
        return first.Description();
    return {};
}

// The local database file, through the object's own file dialog; false when
// the user cancelled. The suite looked for Access files; here they are the
// embedded engine's.
bool DB_Dll::ChooseDatabaseFile() {
    if (!CmdDlg) CmdDlg = std::make_shared<DialogoArchivo>();
    CmdDlg->Titulo = QStringLiteral("Buscar Base de Datos");
    CmdDlg->Filtro = QStringLiteral("Base de Datos |*.db");
    CmdDlg->MuestraAbrir();
    if (CmdDlg->Cancelado) return false;
    gDBName = CmdDlg->NombreArchivo;
    return true;
}

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) {
    for (;;) {
        if (VbTrim(gDBName).isEmpty() || (ConnString.isEmpty() && !QFileInfo::exists(gDBName))) {
            if (!ChooseDatabaseFile()) return;
            continue;
        }
        // The legacy text names a Jet provider that does not exist here; the
        // file opens on the embedded engine, and that is the text kept.
        const QString embedded = QStringLiteral("PROVIDER=") + kProviderSqlServer +
                                 QStringLiteral(";Server=SQLITE;Database =") + QuotedConnValue(gDBName) + u';';
        const QString text = ConnString.isEmpty() ? embedded : ConnString;
        (void)CadenaID;
        (void)CadenaPWD;
        try {
            gCnn->Open(text, QString(), QString(), -1);
            gConnString = text;
        } catch (const VbError& error) {
            MsgBox(QString::number(error.number) + QStringLiteral("  ") + error.description, vbCritical,
                   ApplicationTitle());
        }
        return;
    }
}

// The recordset opener's and the connection check's error tail: a lost
// connection goes to the recovery road, any other error to the error dialog.
AfterError DB_Dll::LostConnectionTail(const VbError& error, int16_t& counter, const QString& routine,
                                      ReconnectGuard& guard) {
    if (guard.Repeats(error)) return AfterAnswer(funciones_.DialogoError(error, routine));
    switch (CurrentConnectionHooks().roadB(*this, error.number, counter, routine)) {
    case 1: guard.ReconnectedOver(error); return AfterError::Retry;
    case 2: EndProgram();
    case 0: return AfterAnswer(funciones_.DialogoError(error, routine));
    default: return AfterError::Leave;
    }
}

// A lost connection (native 11 first in the main connection's list, whichever
// instance failed) goes to the recovery road, which reconnects this instance;
// true when the failing step is to run again.
bool DB_Dll::RoadAAsksRetry(RoadAVariant variant, int16_t& counter, const VbError& error, ReconnectGuard& guard) {
    const ado::Errors& errors = gDB().gCnn->Errors();
    if (errors.Count() == 0 || errors.Item(0).NativeError() != ado::kNativeLostConnection || guard.Repeats(error))
        return false;
    if (CurrentConnectionHooks().roadA(*this, variant, counter) != RoadAOutcome::RetryStatement) return false;
    guard.ReconnectedOver(error);
    return true;
}

bool DB_Dll::AsegurarConexion() {
    if (gCnn->State() == ado::adStateOpen) {  // what the step below finds, on every read
        gOpenFlag = true;
        return true;
    }
    bool result = false;
    const auto steps = TrappedSteps([&] {
        if (gCnn->State() != ado::adStateOpen) OpenConnection(gConnString);
        gOpenFlag = gCnn->State() == ado::adStateOpen;
        result = gOpenFlag;
        return true;
    });
    ReconnectGuard guard;
    RunTrappedSteps(steps, [&](const VbError& error) {
        return LostConnectionTail(error, contadorConexion, QStringLiteral("AsegurarConexion"), guard);
    });
    return result;
}

bool DB_Dll::OfreceArchivoActual(const QString& rutina) {
    if (!gCnn->ChangedFile()) return false;
    int16_t contador = 0;
    switch (CurrentConnectionHooks().roadB(*this, ado::kErrUnspecified, contador, rutina)) {
    case 1: return true;
    case 2: EndProgram();
    default: return false;
    }
}

bool DB_Dll::ReintentaConectar() {
    gOpenFlag = false;
    motivoReapertura_.clear();
    if (gCnn->ChangedFile()) otroArchivoPendiente_ = true;
    try {
        QString text = gConnString;
        if (gCnn->State() != ado::adStateClosed) {
            try {
                gCnn->Close();
            } catch (const VbError&) {
            }
        }
        if (text.isEmpty()) text = gCnn->ConnectionString();
        if (text.isEmpty()) return false;
        if (!text.contains(QLatin1String("Connect Timeout="), Qt::CaseInsensitive))
            text += QStringLiteral(";Connect Timeout=5");
        gCnn->setConnectionTimeout(5);
        gCnn->setCommandTimeout(10);
        OpenConnection(text);
        gOpenFlag = gCnn->State() == ado::adStateOpen;
        if (gOpenFlag && std::exchange(otroArchivoPendiente_, false)) ++archivoEnUso_;
    } catch (const VbError& e) {
        gOpenFlag = false;
        motivoReapertura_ = e.description;
    }
    return gOpenFlag;
}

}  // namespace qz
