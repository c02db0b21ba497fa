/*
 * Writes audit rows to the database. A voucher action becomes an INSERT into V_MV_CPTEACCIONES
 * built from the shared gCampos list through ArmaInsertValores, and is sent by steps that carry on
 * past a failing step. A refused batch is written into AUX_ERR through a recordset, one step per
 * field.
 */
#include "core/Auditoria.h"

#include "base/DateText.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/Periodos.h"
#include "core/StatementBatch.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "outside/components/DatosEquipo.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Recordset.h"

#include <QDateTime>

namespace qz {

namespace {

QString TipoAccion(bool Alta, bool Modifica, bool EsError) {
    // EsError wins over Alta, and Alta over Modifica; with all three false the action is "B".
    if (EsError) return QStringLiteral("ER");
    if (Alta) return QStringLiteral("A");
    if (Modifica) return QStringLiteral("M");
    return QStringLiteral("B");
}

}  // namespace

QString SentenciaAccionCpte(const QString& TC, const QString& IdCpte, const QString& IdComplemento, bool Alta,
                            bool Modifica, const QString& Texto, const QString& Cuenta, bool EsError) {
    const FuncionesGenerales& fg = gFuncionesGenerales();
    // Defaults here as well, so a direct call with an empty complement still writes "0".
    const QString complemento = IdComplemento.isEmpty() ? QStringLiteral("0") : IdComplemento;
    // gCampos is shared program state, replaced whole on each call. SYSTEMUSER is cut to 255 and
    // then trimmed; Cuenta is trimmed, fixed to 15, and trimmed again.
    gCampos = {
        {QStringLiteral("TC"), SqlTextLiteral(fg.FormatoCodigo(VbTrim(TC), 4))},
        {QStringLiteral("IdComprobante"), SqlTextLiteral(IdCpte)},
        // Read as a number, so no text can reach the statement unquoted.
        {QStringLiteral("IdComplemento"), gDB().SQLValue(Variant(complemento), QStringLiteral("@"))},
        {QStringLiteral("Tipo_accion"), SqlTextLiteral(TipoAccion(Alta, Modifica, EsError))},
        {QStringLiteral("FECHAHORA"), SqlTextLiteral(FormatSqlMoment(FechaServidor()))},
        {QStringLiteral("Usuario"), SqlTextLiteral(gUsuarioLogeado)},
        {QStringLiteral("PC"), SqlTextLiteral(gDatosEquipo().NombreEquipo())},
        {QStringLiteral("SYSTEMUSER"), SqlTextLiteral(VbTrim(fg.LargoFijo(Texto, 255)))},
        {QStringLiteral("Proceso"),
         SqlTextLiteral(fg.LargoFijo(VbTrim(ExecutableName()) + u' ' + gParametroAdicional, 255))},
        {QStringLiteral("ProcesoLote"), SqlTextLiteral(QString())},
        {QStringLiteral("Cuenta"), SqlTextLiteral(VbTrim(fg.LargoFijo(VbTrim(Cuenta), 15)))},
    };
    QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    ArmaInsertValores(sql, gCampos, true);
    return sql;
}

void RegistraAccionCpte(const QString& TC, const QString& IdCpte, QString& IdComplemento, bool Alta, bool Modifica,
                        const QString& Texto, const QString& Cuenta, bool EsError) {
    QString sql;
    // Each step runs even after an earlier one fails; if the statement cannot be built, sql stays
    // empty and nothing is sent.
    RunStepsGoingOn({
        [&] {
            // Writes the caller's variable, which is why IdComplemento is taken by reference.
            if (IdComplemento.isEmpty()) IdComplemento = QStringLiteral("0");
        },
        [&] { sql = SentenciaAccionCpte(TC, IdCpte, IdComplemento, Alta, Modifica, Texto, Cuenta, EsError); },
        [&] {
            if (!sql.isEmpty()) gDB().EjecutaConsultaSQL(sql);
        },
    });
}

void RegistraErrorAux(const QString& Sql, int32_t NroError, const QString& Descripcion) {
    DB_Dll& db = gDB();
    auto rs = std::make_shared<ado::Recordset>();
    // Each field step captures rs by reference and the name and value by copy; rs outlives the
    // steps because RunStepsGoingOn runs inside this call.
    auto campo = [&](const char* nombre, const Variant& valor) {
        return [&rs, nombre, valor] { rs->Fields(QString::fromLatin1(nombre)).setValue(valor); };
    };
    // Each field is a step of its own: one that cannot be set still leaves the others in the row.
    RunStepsGoingOn({
        [&] { db.AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, {}, 2, 3, -1, true); },
        [&] { rs->AddNew(); },
        campo("Proceso", Variant(ExecutableName())),
        campo("fecha", Variant(FormatoFechaHoraTexto(QDateTime::currentDateTime()))),
        campo("Error", Variant(NroError)),
        campo("Descripcion", Variant(gFuncionesGenerales().LargoFijo(Descripcion, 250))),
        campo("sql", Variant(Sql)),
        campo("PC", Variant(gDatosEquipo().NombreEquipo())),
        campo("Usuario", Variant(gUsuarioLogeado)),
        [&] { rs->Update(); },
        [&] { db.CierraRecordset(rs); },
    });
}

}  // namespace qz
