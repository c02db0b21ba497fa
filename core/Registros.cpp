/*
 * Builds and runs "does this row exist" queries. ExisteRegistroSql composes the SELECT from the
 * key type or from a caller's condition. ExisteRegistro passes that SELECT through SS_TSinonimos
 * and opens it on gCnn, in the caller's recordset or in a temporary one. ExisteCuenta searches
 * MA_CUENTAS by both of an account's codes. TextoCampo and EsAdminCentral read single values, with
 * Null and blank treated as empty or false.
 */
#include "core/Registros.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/AvisoAlOperador.h"
#include "db/DB_Dll.h"
#include "db/KeyLookupSql.h"
#include "db/SqlLiterals.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Recordset.h"

namespace qz {

namespace {

QString CuentaSql(const QString& codigo, bool porOpcional) {
    return QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") +
           (porOpcional ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo")) + QStringLiteral(" =  ") +
           SqlTextLiteral(codigo);
}

int PreguntaExisteRegistro(const VbError& error) {
    // RunSteps receives this as its error handler and acts on the abort, retry or ignore answer it
    // returns.
    return MsgBox(error.description, vbAbortRetryIgnore | vbCritical, QStringLiteral("Aviso al Operador"));
}

}  // namespace

QString ExisteRegistroSql(const QString& Tabla, const QString& Valor, const QString& Campo, const Variant& Tipo,
                          const QString& Condicion) {
    if (!Condicion.isEmpty()) {
        // A Condicion that already contains " WHERE ", blanks included, is appended after a single
        // blank. Any other Condicion gets " WHERE " put in front of it.
        const bool tieneWhere = InStrText(1, Condicion, QStringLiteral(" WHERE ")) > 0;
        return QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ") +
               (tieneWhere ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) + Condicion;
    }
    const QString cabeza = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral("  with(nolock)  WHERE ");
    // KeyTypeOf picks the comparison from Tipo. Per the header, 8 is text, 7 is a date and 3, 4
    // and 5 are numbers.
    switch (KeyTypeOf(Tipo)) {
    case kKeyText:
        // The column is trimmed on the server side, so a stored "  A1 " still matches a Valor of
        // "A1".
        return cabeza + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") + SqlTextLiteral(Valor);
    case kKeyDate: return cabeza + DateKeyComparison(Campo, Valor);
    case kKeyLong:
    case kKeySingle:
    case kKeyDouble: return cabeza + Campo + QStringLiteral(" = ") + NumericKeyText(Valor);
    // Any other type inserts Valor into the statement as given, unquoted.
    default: return cabeza + Campo + QStringLiteral(" = ") + Valor;
    }
}

bool ExisteRegistro(const QString& Tabla, const QString& Valor, const QString& Campo,
                    const std::shared_ptr<ado::Recordset>& rs, const Variant& Tipo, const QString& Condicion,
                    bool SoloLectura) {
    DB_Dll& db = gDB();
    bool existe = false;
    QString sql;
    // Without a caller's recordset, a temporary one is used and closed at the end.
    const auto destino = rs ? rs : std::make_shared<ado::Recordset>();
    RunSteps(
        {
            [&] { sql = db.SS_TSinonimos(ExisteRegistroSql(Tabla, Valor, Campo, Tipo, Condicion)); },
            [&] {
                // Closing first lets a caller reuse a recordset that is still open.
                if (destino->State() != ado::adStateClosed) destino->Close();
            },
            [&] {
                // A read-only call, or a temporary recordset, opens forward-only and read-only.
                // Otherwise the caller's own cursor and lock types are kept.
                const bool lectura = SoloLectura || !rs;
                destino->Open(sql, db.gCnn, lectura ? ado::adOpenForwardOnly : destino->CursorType(),
                              lectura ? ado::adLockReadOnly : destino->LockType());
            },
            [&] { existe = !destino->EOF_(); },
            [&] {
                // Only the temporary recordset is closed; a caller's recordset stays on its first
                // row.
                if (!rs) destino->Close();
            },
        },
        PreguntaExisteRegistro);
    return existe;
}

bool ExisteCuenta(QString& Codigo, std::shared_ptr<ado::Recordset>& rs, bool SoloLectura, bool& PorOpcional) {
    DB_Dll& db = gDB();
    if (!rs) rs = std::make_shared<ado::Recordset>();
    bool existe = false;
    // Writable searches open dynamic with optimistic locking, so the caller can edit the account's
    // row.
    const int cursor = SoloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic;
    const int bloqueo = SoloLectura ? ado::adLockReadOnly : ado::adLockOptimistic;
    auto busca = [&](bool porOpcional) {
        db.AbrirRecordset(CuentaSql(Codigo, porOpcional), rs, {}, cursor, bloqueo, -1, true);
        return !rs->EOF_();
    };
    RunSteps(
        {
            [&] {
                // The first search uses the mode the caller chose. On a find, Codigo is replaced
                // with the row's own Codigo, even when the search was by Codigo itself.
                existe = busca(PorOpcional);
                if (existe) Codigo = CStr(rs->Fields(QStringLiteral("Codigo")).Value());
            },
            [&] {
                if (existe) return;
                // Example: with PorOpcional false and Codigo "X1", the Codigo search misses.
                // CodigoOpcional "X1" then hits, so Codigo becomes that row's Codigo and
                // PorOpcional turns true. When the first search was by the optional code, the
                // fallback by Codigo leaves both Codigo and PorOpcional as they were.
                if (PorOpcional) {
                    existe = busca(false);
                } else if (busca(true)) {
                    existe = true;
                    PorOpcional = true;
                    Codigo = CStr(rs->Fields(QStringLiteral("Codigo")).Value());
                }
            },
        },
        PreguntaAviso(QStringLiteral("ExisteCuenta")));
    return existe;
}

QString TextoCampo(ado::Recordset& rs, const QString& nombre) {
    return CStr(gFuncionesGenerales().ValorSinNulo(rs.Fields(nombre).Value()));
}

bool EsAdminCentral(const QString& Usuario) {
    // The lookup is by NOMBRE, with key type 8 (text).
    const Variant valor = gDB().DatosTabla(QStringLiteral("TA_USUARIOS"), Usuario, QStringLiteral("ADMINCENTRAL"),
                                           QStringLiteral("NOMBRE"), Variant(int32_t{8}), QString(), true, false);
    // A Null or blank value is settled as false here, before CBool sees it.
    if (valor.isNull() || VbTrim(CStr(valor)).isEmpty()) return false;
    return CBool(valor);
}

}  // namespace qz
