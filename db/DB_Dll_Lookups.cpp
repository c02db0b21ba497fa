// Key lookups and column extremes.
#include "db/DB_Dll.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "db/KeyLookupSql.h"
#include "db/StepTail.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"

namespace qz {

namespace {

// The lookups' own error box; its answer is the steps' next move.
AfterError OwnErrorBox(const VbError& error) {
    return AfterAnswer(MsgBox(error.description, vbCritical | vbAbortRetryIgnore, QStringLiteral("Aviso al Operador")));
}

Variant FieldValue(ado::Recordset& rs, const QString& name) { return rs.Fields(name).Value(); }

RecordsetPtr OpenReadOnly(const QString& text, const ConnectionPtr& connection) {
    // Each call builds a fresh recordset, so the caller's recordsets are never touched. The result
    // is open, forward-only and read-only, and the caller must close it.
    const auto rs = std::make_shared<ado::Recordset>();
    rs->Open(text, connection, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
    return rs;
}

}  // namespace

// Opens `text` on the caller's recordset, or on one of the lookup's own, and
// tells whether a row came back.
bool DB_Dll::LookupRow(bool ownConnection, const QString& text, const RecordsetPtr& LRCS, bool SoloLectura) {
    // A true ownConnection uses this object's gCnn; false uses the main object's gCnn.
    // ExisteEnTabla passes true and ExisteEnTablaST passes false.
    const ConnectionPtr connection = ownConnection ? gCnn : gDB().gCnn;
    if (LRCS) {
        // The caller's recordset may still be open from an earlier use, and it has to be closed
        // before it can be opened again.
        if (LRCS->State() != ado::adStateClosed) LRCS->Close();
        // With SoloLectura the cursor and lock are forced to forward-only and read-only. Without
        // it, the cursor and lock type the caller already set on LRCS are kept.
        const int cursor = SoloLectura ? ado::adOpenForwardOnly : LRCS->CursorType();
        const int lock = SoloLectura ? ado::adLockReadOnly : LRCS->LockType();
        LRCS->Open(text, connection, cursor, lock, -1);
        // BOF straight after opening means no row came back. LRCS is left open so the caller can
        // read the row.
        return !LRCS->BOF();
    }
    // Without a caller's recordset, only existence is reported, so the lookup's own recordset is
    // closed before returning.
    const auto own = OpenReadOnly(text, connection);
    const bool found = !own->BOF();
    own->Close();
    return found;
}

// The named column of the first row as a number; Empty when no row came back.
Variant DB_Dll::FirstRowNumber(const QString& text, const QString& column) {
    // Always runs on this object's gCnn. A missing row leaves result as an Empty Variant, which is
    // different from the number zero.
    const auto rs = OpenReadOnly(text, gCnn);
    Variant result;
    if (!rs->BOF()) {
        rs->MoveFirst();
        // Null becomes a plain value through ValorSinNulo, is turned into text, and Val turns that
        // text into the number returned.
        result = Variant(Val(CStr(funciones_.ValorSinNulo(FieldValue(*rs, column)))));
    }
    rs->Close();
    return result;
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           const RecordsetPtr& LRCS, const Variant& Tipodato, const QString& Condicion,
                           bool SoloLectura) {
    bool found = false;
    QString text;
    int16_t counter = 0;
    // The text goes through SS_TSinonimos before the Oracle translation, so both lookups here work
    // on the rewritten text.
    const auto steps = TrappedSteps(
        [&] { text = SS_TSinonimos(keyTexts_.ExisteEnTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion)); return true; },
        // The caller's recordset is translated for Oracle too: the text keeps no TOP or table hint there.
        [&] { found = LookupRow(true, ORACLE_Dicc(text), LRCS, SoloLectura); return true; }
    );
    ReconnectGuard guard;
    RunTrappedSteps(steps, [&](const VbError& error) {
        // counter and guard live outside the handler, so they persist across every retry of this
        // one call. Only when no retry is asked for does the operator see the box.
        if (RoadAAsksRetry(RoadAVariant::CountsReconnects, counter, error, guard)) return AfterError::Retry;
        return OwnErrorBox(error);
    });
    return found;
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             const RecordsetPtr& LRCS, const Variant& Tipodato, const QString& Condicion,
                             bool SoloLectura) {
    bool found = false;
    int16_t counter = 0;
    const auto steps = TrappedSteps([&] {
        // ExisteEnTablaSTSql builds the text, and no synonym rewrite or Oracle translation is
        // applied here. It runs on the main object's connection.
        found = LookupRow(false, ExisteEnTablaSTSql(Tabla, ValorBuscado, Campo, Tipodato, Condicion), LRCS, SoloLectura);
        return true;
    });
    ReconnectGuard guard;
    RunTrappedSteps(steps, [&](const VbError& error) {
        if (RoadAAsksRetry(RoadAVariant::CountsReconnects, counter, error, guard)) return AfterError::Retry;
        return OwnErrorBox(error);
    });
    return found;
}

Variant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, const Variant& Tipodato, const QString& Condicion, bool UsaTrim,
                           bool IgnoraError) {
    // The caller's Tipodato is copied because the overload below may overwrite it.
    Variant code = Tipodato;
    return DatosTabla(Tabla, ValorBuscado, CampoDevuelto, Campo, code, Condicion, UsaTrim, IgnoraError);
}

Variant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, Variant& Tipodato, const QString& Condicion, bool UsaTrim,
                           bool IgnoraError) {
    Variant result;
    const auto rs = std::make_shared<ado::Recordset>();
    QString text;
    int16_t counter = 0;
    const auto steps = TrappedSteps(
        [&] {
            // A type given as the single-quote text is replaced by the number 8 before the text is
            // built. With this overload, the caller's variant keeps that change.
            if (Tipodato.type() == VarType::String && Tipodato.asString() == QLatin1String("'"))
                Tipodato = Variant(int32_t{8});
            text = keyTexts_.DatosTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim);
            return true;
        },
        [&] {
            // This path opens directly on gCnn and translates for Oracle only when the connection
            // is Oracle.
            if (IgnoraError) {
                // A caller that ignores errors gets no message either, not even
                // the recordset opener's dialog.
                const QString rewritten = SS_TSinonimos(text);
                rs->Open(IsOracleConnection() ? ORACLE_Dicc(rewritten) : rewritten, gCnn, ado::adOpenForwardOnly,
                         ado::adLockReadOnly, -1);
                return true;
            }
            AbrirRecordset(text, rs, gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            // AbrirRecordset treats its own errors and raises none, so gOpenFlag is the only way
            // this step learns whether the open succeeded.
            return gOpenFlag;
        },
        [&] {
            // No row gives an empty string, not an Empty Variant. A row gives the text of
            // CampoDevuelto, with Null made plain by ValorSinNulo.
            result = rs->BOF() ? Variant(QString()) : Variant(CStr(funciones_.ValorSinNulo(FieldValue(*rs, CampoDevuelto))));
            return true;
        },
        [&] { CierraRecordset(rs); return true; }
    );
    bool abandoned = false;
    ReconnectGuard guard;
    RunTrappedSteps(steps, [&](const VbError& error) {
        // With IgnoraError, the first error ends the steps at once: no retry, no box, and the call
        // returns an empty string.
        if (IgnoraError) {
            abandoned = true;
            return AfterError::Leave;
        }
        // Unlike the key lookups above, this retry decision uses the variant that counts failed
        // tries.
        if (RoadAAsksRetry(RoadAVariant::CountsFailedTries, counter, error, guard)) return AfterError::Retry;
        return OwnErrorBox(error);
    });
    if (abandoned) {
        // The closing step may not have run when the steps were left early, so the recordset is
        // closed here.
        CierraRecordset(rs);
        return Variant(QString());
    }
    return result;
}

Variant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo, Variant* Condicion) {
    // Article codes that begin with "0" are not counted as the highest. The
    // condition is extended once only: when another column is asked for, its
    // maximum may still begin with "0", and extending again would never end.
    const QString skipZeroCodes = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
    // The table name is compared case-insensitively, so "v_ma_articulos" also gets the skip-zero
    // rule.
    const bool articulos = QueTabla.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0;
    Variant ownCondition;
    Variant* condition = Condicion;
    // The loop runs at most twice: after an extension the condition contains the skip-zero clause,
    // so extend is false on the next pass. Example: condition "idfamilia=3" with a maximum of
    // "0123" leads to a second query with "idfamilia=3 and substring(ltrim(idarticulo),1,1)<>'0'".
    for (;;) {
        const auto text = condition ? std::optional<QString>(CStr(*condition)) : std::nullopt;
        const auto rs = OpenReadOnly(BuscaMaximoSql(QueTabla, QueCampo, text), gCnn);
        if (rs->BOF()) return Variant();
        rs->MoveFirst();
        const Variant mayor = funciones_.ValorSinNulo(FieldValue(*rs, QStringLiteral("MAYOR")));
        const QString previous = text.value_or(QString());
        const bool extend = articulos && VbTrim(CStr(mayor)).startsWith(u'0') &&
                            !previous.contains(VbTrim(skipZeroCodes), Qt::CaseInsensitive);
        if (extend) {
            // When the caller passed a Condicion, the extension is written through that pointer
            // and the caller sees the longer condition. When none was passed, a local Variant
            // holds it.
            if (!condition) condition = &ownCondition;
            *condition = Variant(previous.isEmpty() ? skipZeroCodes : previous + QStringLiteral(" and") + skipZeroCodes);
        }
        rs->Close();
        if (extend) continue;
        // Date keys return the raw column value. Any other key type returns the value as text
        // passed through Val.
        if (KeyTypeOf(Tipo) == kKeyDate) return mayor;
        return Variant(Val(CStr(mayor)));
    }
}

Variant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo,
                            const Variant* Condicion) {
    (void)Tipo;
    const auto condition = Condicion ? std::optional<QString>(CStr(*Condicion)) : std::nullopt;
    // Tipo has no effect here: the minimum always comes back as a number, or Empty when there is
    // no row.
    return FirstRowNumber(BuscaMinimoSql(QueTabla, QueCampo, condition), QStringLiteral("MENOR"));
}

Variant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo,
                                  const QString& Condicion) {
    (void)Tipo;
    // Reads the MAYOR column of the first row as a number, whatever Tipo says.
    return FirstRowNumber(BuscaUltimoCodigoSql(QueTabla, QueCampo, Condicion), QStringLiteral("MAYOR"));
}

}  // namespace qz
