/*
 * Checks a user's name and password against TA_USUARIOS rows of two system codes, and records a
 * user's entry to a form as a Control_Acceso row. ValidaUsuario sets the shared login state
 * (gUsuarioLogeado, gEsAdministrador, gUsuarioValidado, gDB().gEsAdmin) and the
 * unreadable-password reason. RegistraAcceso reads gUsuarioLogeado, falling back to the database
 * login when it is empty. It builds its row through the shared gCampos list and ArmaSentencia,
 * then runs it with GActualizarDatoScript.
 */
#include "core/ValidaUsuario.h"

#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/Registros.h"
#include "core/StatementBatch.h"
#include "db/ClavesGuardadas.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "outside/components/DatosEquipo.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Recordset.h"

#include <QDateTime>

#include <memory>

namespace qz {

namespace {

// The two system codes under which a user counts for this program.
const QString kSistemaSuite = QStringLiteral("kx000tm");
const QString kSistemaZelo = QStringLiteral("ZELO");
// A database login that is granted the program's own name as its task.
const QString kLoginSupervisor = QStringLiteral("SUPERVISOR TAVRINE MC");

// The reason the last ValidaUsuario could not read a stored password, kept between calls for
// MotivoClaveIlegible.
QString& motivoClaveIlegible() {
    static QString motivo;
    return motivo;
}

// Null or empty is false; a text is read through Val, any other value as a number, and nonzero is
// true.
bool EsVerdadero(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return false;
    if (v.type() == VarType::String) return Val(v.asString()) != 0;
    return CDbl(v) != 0;
}

}  // namespace

QString MotivoClaveIlegible() { return motivoClaveIlegible(); }

// A blank stored password matches only the empty one: stored "  " and Clave "" give true. The
// reason is copied out only when the stored text is unreadable and `ilegible` is given.
bool ClaveCoincide(const QString& Clave, const QString& ClaveGuardada, const QString& Usuario, QString* ilegible) {
    if (VbTrim(ClaveGuardada).isEmpty()) return Clave.isEmpty();
    const ClaveLeida guardada =
        LeeClaveGuardada(ClaveGuardada, QStringLiteral("del usuario \"") + VbTrim(Usuario) + u'"');
    if (guardada.ilegible && ilegible) *ilegible = *guardada.ilegible;
    // A stored text this installation cannot unscramble matches no password,
    // not even the empty one it would otherwise read as.
    return !guardada.ilegible && EqualsText(Clave, guardada.clave);
}

bool ValidaUsuario(const QString& Usuario, const QString& Clave) {
    const QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") + SqlTextLiteral(VbTrim(Usuario)) +
                        QStringLiteral(" AND (SISTEMA = '") + kSistemaSuite + QStringLiteral("' OR SISTEMA = '") +
                        kSistemaZelo + QStringLiteral("')");
    // Cleared first, so a reason from an earlier login never outlives this check.
    motivoClaveIlegible().clear();
    auto rs = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(sql, rs, gDB().gCnn, 0, 1, -1, true);
    // No row for the name: false, with the login globals left as they were.
    if (rs->EOF_()) {
        gDB().CierraRecordset(rs);
        return false;
    }
    // Set as soon as the row exists, even when the password then fails, so RegistraAcceso records
    // this name.
    gUsuarioLogeado = Usuario;
    const bool coincide = ClaveCoincide(Clave, TextoCampo(*rs, QStringLiteral("PassWord")), Usuario,
                                        &motivoClaveIlegible());
    // The administrator's rights go only with the administrator's password.
    gEsAdministrador = coincide && EsVerdadero(rs->Fields(QStringLiteral("Administrador")).Value());
    gDB().gEsAdmin = gEsAdministrador;
    // Emptied on a mismatch, so a wrong password also clears an earlier validated user.
    gUsuarioValidado = coincide ? Usuario : QString();
    gDB().CierraRecordset(rs);
    return coincide;
}

// The user is compared followed by one blank; the form name is wrapped in "%" so any process text
// containing it matches.
QString SentenciaTareaAcceso(const QString& Usuario, const QString& Formulario) {
    return QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
           QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
           QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + SqlTextLiteral(Usuario + u' ') +
           QStringLiteral(") AND (TA_MENU.Proceso LIKE ") + SqlTextLiteral(u'%' + Formulario + u'%') + u')';
}

std::optional<QString> RegistraAcceso(const QString& Proceso) {
    // Stays the answer unless the batch step reaches its assignment.
    std::optional<QString> falla = QStringLiteral("No se pudo armar la fila de acceso.");
    QString formulario;
    QString tarea;
    auto rs = std::make_shared<ado::Recordset>();
    bool hayFila = false;
    ListaSentencias sentencias;
    RunStepsGoingOn({
        [&] { formulario = Proceso.isEmpty() ? ExecutableName() : Proceso; },
        [&] {
            // Without a prior ValidaUsuario the database login is recorded.
            if (gUsuarioLogeado.isEmpty()) gUsuarioLogeado = gDB().gUsuario;
        },
        [&] {
            gDB().AbrirRecordset(SentenciaTareaAcceso(gUsuarioLogeado, formulario), rs, {}, 0, 1, -1, true);
            hayFila = !rs->EOF_();
        },
        [&] {
            // A matching menu row gives the task; without one, only the database or supervisor
            // login gets the executable name, anyone else an empty task.
            if (hayFila) {
                tarea = TextoCampo(*rs, QStringLiteral("nombre"));
            } else if (EqualsText(gDB().gUsuario, gDB().gDBName) || EqualsText(gDB().gUsuario, kLoginSupervisor)) {
                tarea = ExecutableName();
            }
        },
        [&] { gDB().CierraRecordset(rs); },
        [&] { sentencias.assign(1, QString()); },
        [&] {
            // Nuevo starts gCampos anew, so pairs left by an earlier statement never join this
            // row. NombreUsuario alone keeps the name's blanks and case.
            AgregaCampoValor(QStringLiteral("Maquina"), VbTrim(gDatosEquipo().NombreEquipo()).toUpper(),
                             QStringLiteral("'"), true);
            AgregaCampoValor(QStringLiteral("Usuario"), VbTrim(gUsuarioLogeado).toUpper(), QStringLiteral("'"), false);
            AgregaCampoValor(QStringLiteral("Formulario"), VbTrim(formulario).toUpper(), QStringLiteral("'"), false);
            AgregaCampoValor(QStringLiteral("Tarea"), VbTrim(tarea).toUpper(), QStringLiteral("'"), false);
            AgregaCampoValor(QStringLiteral("Ingreso"), FormatoFechaHoraTexto(QDateTime::currentDateTime()),
                             QStringLiteral("'"), false);
            AgregaCampoValor(QStringLiteral("NombreUsuario"), gUsuarioLogeado, QStringLiteral("'"), false);
        },
        [&] { ArmaSentencia(gCampos, sentencias, QStringLiteral("Control_Acceso")); },
        [&] {
            bool huboError = false;
            int32_t nativo = 0;
            QString sqlOut;
            QString errorOut;
            // Mostrar false shows no box; no error is tolerated.
            GActualizarDatoScript(sentencias, huboError, nativo, false, false, sqlOut, errorOut, false);
            // Success leaves no text; a failure answers the error list.
            falla = huboError ? std::optional<QString>(errorOut) : std::nullopt;
        },
    });
    return falla;
}

}  // namespace qz
