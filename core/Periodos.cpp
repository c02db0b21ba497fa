/*
 * Looks up fiscal periods in MV_EJERCICIOS and asks the server for its clock. Each query opens a
 * fresh recordset through gDB() and closes it with CierraRecordset before returning. Dates read
 * back pass through ComoFechaHora, so a Date value, the engine's stored text and day-first text
 * all become a QDateTime. FechaTexto then writes that QDateTime day first.
 */
#include "core/Periodos.h"

#include "base/DateText.h"
#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "base/Variant.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "outside/data/ado/ColumnTypes.h"
#include "outside/data/ado/Recordset.h"

#include <QCoreApplication>

namespace qz {

namespace {

// A value read back as a date and time: a Date as it is, a text in the
// engine's stored form or day first. Never through the workstation's locale.
std::optional<QDateTime> ComoFechaHora(const Variant& valor) {
    // The order matters: a real Date wins, then the stored form, and only then the day-first
    // reading.
    if (valor.type() == VarType::Date) return valor.asDate();
    if (valor.type() != VarType::String) return std::nullopt;
    if (const auto guardada = ado::ParseStoredDate(valor.asString())) return guardada;
    // Day-first text carries no time, so it is given midnight.
    if (const auto dia = ParseDmy(VbTrim(valor.asString()))) return QDateTime(*dia, QTime(0, 0));
    return std::nullopt;
}

QDateTime AlSegundo(const QDateTime& momento) {
    // Milliseconds are dropped: 10:15:30.750 becomes 10:15:30.
    return QDateTime(momento.date(), QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
}

std::optional<QDateTime> FechaOperativa() {
    // The operating date counts only when gUtilizarFechaDia is set, and its time is forced to
    // midnight.
    if (!gUtilizarFechaDia) return std::nullopt;
    const auto fecha = ComoFechaHora(Variant(VbTrim(Cfg(QStringLiteral("FECHAOPERHASTA")))));
    if (!fecha) return std::nullopt;
    return QDateTime(fecha->date(), QTime(0, 0));
}

QString FechaTexto(const Variant& valor) {
    const auto momento = ComoFechaHora(valor);
    // A value that reads as no date is passed on as its CStr text, unchanged.
    return momento ? FormatDmy(momento->date()) : CStr(valor);
}

}  // namespace

int16_t ObtienePeriodo(const QString& Fecha) {
    const auto dia = ParseDmy(VbTrim(Fecha));
    // Text that parses as a date is rewritten by FormatDmy, so the literal has one form. Text that
    // does not parse is quoted as given.
    const QString fecha = SqlTextLiteral(dia ? FormatDmy(*dia) : Fecha);
    DB_Dll& db = gDB();
    auto rs = std::make_shared<ado::Recordset>();
    db.AbrirRecordset(QStringLiteral("Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= ") + fecha +
                          QStringLiteral(" and [FECHA HASTA] >= ") + fecha,
                      rs, {}, 0, 1, -1, true);
    // With no covering row the period is 1. The recordset is closed on both paths.
    const int16_t periodo = rs->EOF_() ? int16_t{1} : CInt(rs->Fields(QStringLiteral("Periodo")).Value());
    db.CierraRecordset(rs);
    return periodo;
}

int16_t ObtienePeriodo(const QDate& Fecha) { return ObtienePeriodo(FormatDmy(Fecha)); }

void ObtieneFechasEjercicio(QString& Desde, QString& Hasta, std::optional<int32_t> Periodo) {
    const int32_t periodo = Periodo.value_or(gPeriodo);
    // Both outputs are cleared first, so the no-row return leaves them empty.
    Desde.clear();
    Hasta.clear();
    DB_Dll& db = gDB();
    auto rs = std::make_shared<ado::Recordset>();
    db.AbrirRecordset(QStringLiteral("SELECT * FROM MV_EJERCICIOS  with(nolock)  WHERE PERIODO = ") +
                          QString::number(periodo),
                      rs, db.gCnn, 0, 1, -1, true);
    if (rs->EOF_()) {
        MsgBox(QStringLiteral("No se han creado Ejercicios!!!\rPara crear un Ejercicio debe hacerlo desde la "
                              "configuración del sistema"),
               vbOKOnly, QCoreApplication::applicationName());
        db.CierraRecordset(rs);
        return;
    }
    Desde = FechaTexto(rs->Fields(QStringLiteral("Fecha DESDE")).Value());
    Hasta = FechaTexto(rs->Fields(QStringLiteral("Fecha Hasta")).Value());
    db.CierraRecordset(rs);
}

QDateTime FechaServidor() {
    DB_Dll& db = gDB();
    auto rs = std::make_shared<ado::Recordset>();
    std::optional<QDateTime> resultado;
    // The steps run one after another even when one fails. A failed open still reaches the
    // fallback and the close.
    RunStepsGoingOn({
        [&] { db.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs, {}, 0, 1, -1, true); },
        [&] {
            // The state check covers an open that failed, where reading EOF_ or fields is not
            // attempted.
            if (rs->State() == ado::adStateOpen && !rs->EOF_())
                resultado = ComoFechaHora(rs->Fields(QStringLiteral("fecha")).Value());
        },
        // A query that gave no date (no row, or no answer at all) falls back.
        [&] {
            if (!resultado) resultado = FechaOperativa();
        },
        [&] { db.CierraRecordset(rs); },
    });
    // The workstation clock is the last fallback, used when neither the server nor FECHAOPERHASTA
    // gave a date.
    return AlSegundo(resultado.value_or(QDateTime::currentDateTime()));
}

}  // namespace qz
