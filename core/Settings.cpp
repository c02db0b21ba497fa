/*
 * Reads and writes key rows of a configuration table, on the main connection or on the statistics
 * database's connection. Reads go through LeeClave with the statement from CfgSql. Writes go
 * through GrabaClave, which opens a dynamic optimistic recordset on the statement from GrabaDfgSql
 * and then inserts, updates or deletes the row. ConectaEstadisticas points gDBEstadisticas at the
 * statistics database, logs in with the installation's credentials and sets gTimeOut from its
 * "TimeOut" key, writing 45 back when that key gives 0. TimeOutConfigurado does the same read on a
 * DB_Dll of its own that writes nothing.
 */
#include "core/Settings.h"

#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/AvisoAlOperador.h"
#include "core/Globals.h"
#include "core/Registros.h"
#include "db/ClavesGuardadas.h"
#include "db/ConnectionStrings.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "outside/components/ArchivoIni.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/DemoDatabase.h"

#include <QDir>

#include <cmath>

namespace qz {

namespace {

const QString kTablaEstadisticas = QStringLiteral("TA_CONFIGURACION");
const QString kBaseEstadisticas = QStringLiteral("QZ_ESTADISTICAS");

// "DATOS" in any case means the key alone selects the row, with no group filter.
bool EsGrupoDatos(const QString& grupo) { return EqualsText(grupo, QStringLiteral("DATOS")); }

// The common road of Cfg and CfgQZ: retry and ignore as the dialog answers,
// anything else closes and reads "".
QString LeeClave(DB_Dll& db, const std::function<QString()>& armaSql, const QString& clave, QString& ValorAux,
                 const QString& rutina) {
    auto rs = std::make_shared<ado::Recordset>();
    QString sql;
    QString resultado;
    // RunSteps reports whether every step completed. A failing step is handed to the dialog from
    // PreguntaAviso.
    const bool completo = RunSteps(
        {
            [&] { sql = armaSql(); },
            [&] { db.AbrirRecordset(sql, rs, {}, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); },
            [&] {
                if (rs->EOF_()) {
                    // A missing key reads as a single blank, which differs from the "" a Null
                    // VALOR reads as.
                    resultado = QStringLiteral(" ");
                    ValorAux.clear();
                    return;
                }
                resultado = TextoCampo(*rs, QStringLiteral("VALOR"));
                ValorAux = TextoCampo(*rs, QStringLiteral("valoraux"));
            },
            [&] { db.CierraRecordset(rs); },
            [&] {
                // This runs after the close. It turns both a blank THEME and a missing one (the "
                // " above) into "1".
                if (EqualsText(clave, QStringLiteral("THEME")) && VbTrim(resultado).isEmpty())
                    resultado = QStringLiteral("1");
            },
        },
        PreguntaAviso(rutina));
    if (completo) return resultado;
    // On an incomplete run the close step may have been skipped, so the recordset is closed here.
    // ValorAux may already hold what the failed run read.
    db.CierraRecordset(rs);
    return {};
}

// One write's values. recortar trims VALOR and recortarAux trims ValorAux; borrar deletes an
// existing row instead of updating it.
struct Escritura {
    QString clave;
    Variant valor;
    QString valorAux;
    bool politicaNegocio = false;
    QString grupo;
    bool recortar = false;
    bool recortarAux = false;
    bool borrar = false;
};

// Every failing step is skipped: a write that fails leaves the table as it was.
void GrabaClave(DB_Dll& db, const QString& sql, const Escritura& e) {
    auto rs = std::make_shared<ado::Recordset>();
    bool borrada = false;
    RunStepsGoingOn({
        [&] { db.AbrirRecordset(sql, rs, db.gCnn, ado::adOpenDynamic, ado::adLockOptimistic, -1, true); },
        [&] {
            // A missing row is added. An existing row is deleted when borrar is set, and otherwise
            // moved to its first row for updating.
            if (rs->EOF_()) {
                rs->AddNew();
            } else if (e.borrar) {
                rs->Delete();
                // With borrada set, every field step and the Update do nothing, and the recordset
                // is only closed.
                borrada = true;
            } else {
                rs->MoveFirst();
            }
        },
        // Each field is a step of its own: one that fails (a Null value to
        // trim, error 94) leaves the others set.
        [&] {
            if (!borrada) rs->Fields(QStringLiteral("GRUPO")).setValue(Variant(e.grupo));
        },
        [&] {
            // CLAVE is stored trimmed and upper-cased, whatever case the caller used.
            if (!borrada) rs->Fields(QStringLiteral("CLAVE")).setValue(Variant(VbTrim(e.clave).toUpper()));
        },
        [&] {
            if (!borrada)
                rs->Fields(QStringLiteral("VALOR")).setValue(e.recortar ? Variant(VbTrim(CStr(e.valor))) : e.valor);
        },
        [&] {
            if (!borrada) rs->Fields(QStringLiteral("PoliticaNegocio")).setValue(Variant(e.politicaNegocio));
        },
        [&] {
            // An empty valorAux leaves the stored ValorAux as it was.
            if (!borrada && !e.valorAux.isEmpty())
                rs->Fields(QStringLiteral("ValorAux")).setValue(Variant(e.recortarAux ? VbTrim(e.valorAux) : e.valorAux));
        },
        [&] {
            if (!borrada) rs->Update();
        },
        [&] { db.CierraRecordset(rs); },
    });
}

// The statistics login is an installation setting ([Instalacion] of
// kx000tm.ini), its password scrambled.
QString ValorInstalacion(const QString& clave) {
    return LeeInstalacion(clave);
}

QString UsuarioEstadisticas() { return ValorInstalacion(QStringLiteral("UsuarioEstadisticas")); }

QString ClaveEstadisticas() {
    // The second argument names where the scrambled text came from, for DescifraClaveGuardada.
    return DescifraClaveGuardada(ValorInstalacion(QStringLiteral("ClaveEstadisticas")),
                                 QStringLiteral("ClaveEstadisticas de [Instalacion] en kx000tm.ini"));
}

// On a SQLite file the statistics database is a file of its own, kept beside
// the main database file.
QString NombreBaseEstadisticas() {
    const DB_Dll& principal = gDB();
    // Only a file database given by an absolute path gets the statistics file beside it. Any other
    // setup uses the name QZ_ESTADISTICAS.
    if (IsFileDatabaseServer(principal.gServidor) && QDir::isAbsolutePath(principal.gDBName))
        return demo::StatisticsPathFor(principal.gDBName);
    return kBaseEstadisticas;
}

}  // namespace

// Keys and groups may come from the database (a business unit's code): they
// always travel as quoted literals.
QString CfgSql(const QString& Clave, const QString& Grupo, const QString& Tabla) {
    // The key is trimmed here, while GrabaDfgSql quotes its key as given.
    const QString clave = VbTrim(Clave);
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + Tabla +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = ") + SqlTextLiteral(clave);
    if (!EsGrupoDatos(Grupo)) sql += QStringLiteral(" AND GRUPO =") + SqlTextLiteral(Grupo);
    // The whole statement is upper-cased for these two keys, including the quoted key and group
    // literals.
    if (EqualsText(clave, QStringLiteral("[FECHA DESDE]")) || EqualsText(clave, QStringLiteral("[FECHA HASTA]")))
        sql = sql.toUpper();
    return sql;
}

QString CfgQZSql(const QString& Clave) { return CfgSql(Clave, QStringLiteral("DATOS"), kTablaEstadisticas); }

QString GrabaDfgSql(const QString& Clave, const QString& Grupo, const QString& Tabla) {
    QString sql = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE CLAVE = ") +
                  SqlTextLiteral(Clave);
    if (!EsGrupoDatos(Grupo)) sql += QStringLiteral(" AND GRUPO = ") + SqlTextLiteral(Grupo);
    return sql;
}

QString GrabaCfgQZSql(const QString& Clave) { return GrabaDfgSql(Clave, QStringLiteral("DATOS"), kTablaEstadisticas); }

QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo) {
    DB_Dll& db = gDB();
    // With the main connection closed, the result is "" and ValorAux is left untouched.
    if (!db.gOpenFlag) return {};
    return LeeClave(
        db,
        [&] {
            // An empty gTablaConfiguracion is filled in globally when the statement is built, and
            // it keeps that value afterwards.
            if (VbTrim(gTablaConfiguracion).isEmpty()) gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
            return CfgSql(Clave, Grupo, gTablaConfiguracion);
        },
        Clave, ValorAux, QStringLiteral("Cfg"));
}

QString Cfg(const QString& Clave) {
    QString ignorado;
    return Cfg(Clave, ignorado, QStringLiteral("DATOS"));
}

void GrabaDfg(const QString& Clave, const Variant& Valor, const QString& ValorAux, bool PoliticaNegocio,
              const QString& Grupo, bool Recortar, bool Borrar) {
    // The table name is used as it stands, with no default filled in. Recortar governs the
    // trimming of both VALOR and ValorAux.
    GrabaClave(gDB(), GrabaDfgSql(Clave, Grupo, gTablaConfiguracion),
               Escritura{Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recortar, Recortar, Borrar});
}

QString CfgQZ(const QString& Clave, QString& ValorAux) {
    // The statistics store is read from TA_CONFIGURACION under group DATOS, so the key alone
    // selects the row.
    return LeeClave(gDBEstadisticas(), [&] { return CfgQZSql(Clave); }, Clave, ValorAux, QStringLiteral("CfgQZ"));
}

void GrabaCfgQZ(const QString& Clave, const Variant& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar) {
    DB_Dll& est = gDBEstadisticas();
    // The search is by key alone, and Grupo only fills the GRUPO column. ValorAux is always
    // trimmed, and a row is never deleted from here.
    GrabaClave(est, GrabaCfgQZSql(Clave),
               Escritura{Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recortar, true, false});
}

std::optional<int16_t> TimeOutDeTexto(const QString& texto) {
    // Val reads the leading number, and nearbyint rounds it in the default mode, half to even:
    // "2.5" gives 2 and "3.5" gives 4.
    const double valor = std::nearbyint(Val(texto));
    // Example: "40000" is beyond 16 bits and gives nullopt.
    if (valor < -32768.0 || valor > 32767.0) return std::nullopt;
    // A negative time-out is no time-out at all: it counts as unset.
    return valor < 0 ? int16_t{0} : static_cast<int16_t>(valor);
}

namespace {

constexpr int16_t kTimeOutPredeterminado = 45;

// The statistics database of the main connection: its server and its name
// (on a SQLite file, the file beside it).
void ApuntaEstadisticas(DB_Dll& est) {
    // The statistics connection takes the main connection's provider and server.
    est.gProveedor = gDB().pSQLOLEDB();
    est.gServidor = gDB().gServidor;
    est.gDBName = NombreBaseEstadisticas();
}

}  // namespace

int16_t TimeOutConfigurado() {
    // This DB_Dll lives only for this call, so gDBEstadisticas is not touched.
    DB_Dll est;  // closed as it goes
    std::optional<int16_t> segundos;
    RunStepsGoingOn({
        [&] { ApuntaEstadisticas(est); },
        [&] { est.OpenServerADODB(false, 3, QString(), false, false); },
        [&] {
            // Both the open flag and the connection state must say open before a query is sent.
            if (!est.gOpenFlag || est.gCnn->State() != ado::adStateOpen) return;
            est.gCnn->setDefaultDatabase(kBaseEstadisticas);
            const auto rs = est.gCnn->Execute(est.SS_TSinonimos(CfgQZSql(QStringLiteral("TimeOut"))));
            if (rs->State() == ado::adStateOpen && !rs->EOF_())
                segundos = TimeOutDeTexto(TextoCampo(*rs, QStringLiteral("VALOR")));
        },
    });
    // Both nullopt and 0 give 45. For example "-5" reads as 0 and becomes 45, while "30" stays 30.
    return segundos.value_or(0) != 0 ? *segundos : kTimeOutPredeterminado;
}

std::optional<QString> ConectaEstadisticas() {
    DB_Dll& est = gDBEstadisticas();
    bool abierta = false;
    RunStepsGoingOn({
        [&] { gTimeOut = kTimeOutPredeterminado; },
        [&] {
            // An earlier statistics connection is closed before the target is repointed.
            if (est.gOpenFlag) est.gCnn->Close();
        },
        [&] {
            ApuntaEstadisticas(est);
            est.gUsuario = UsuarioEstadisticas();
            est.gUserPassWord = ClaveEstadisticas();
        },
        [&] {
            est.OpenServerADODB(false, 3, QString(), true, false);
            abierta = est.gOpenFlag && est.gCnn->State() == ado::adStateOpen;
        },
    });
    // A failed open returns whatever NetworkFolderRefusalFor makes of the connection string, and
    // the key is not read.
    if (!abierta) return ado::NetworkFolderRefusalFor(est.gConnString);
    RunStepsGoingOn({
        [&] { est.gCnn->setDefaultDatabase(kBaseEstadisticas); },
        [&] {
            QString aux;
            // Out-of-range text (nullopt) leaves gTimeOut at 45. A 0 is left for the next step.
            if (const auto segundos = TimeOutDeTexto(CfgQZ(QStringLiteral("TimeOut"), aux))) gTimeOut = *segundos;
        },
        [&] {
            // A 0 (blank, non-numeric or negative text) is replaced by 45, which is written back
            // trimmed under group BaseDeDatos.
            if (gTimeOut != 0) return;
            gTimeOut = kTimeOutPredeterminado;
            GrabaCfgQZ(QStringLiteral("TimeOut"), Variant(int32_t{kTimeOutPredeterminado}), QString(), false,
                       QStringLiteral("BaseDeDatos"), true);
        },
    });
    return std::nullopt;
}

}  // namespace qz
