// Recordsets and statements: the text is rewritten for the user's rights (and
// Oracle), then opened or executed; errors are treated here, never raised.
#include "db/DB_Dll.h"

#include "base/Dialogs.h"
#include "base/Program.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "db/OracleDialect.h"
#include "db/SessionGlobals.h"
#include "db/StepTail.h"
#include "db/Synonyms.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"

#include <QCoreApplication>

namespace qz {

namespace {

constexpr int32_t kErrNoConnection = -2147221503;
constexpr int32_t kErrObjectNotSet = 91;
constexpr int32_t kNoResultNotice = 265929;  // DB_S_NORESULT: the command returned no result

// This is a plain substring test, so any text containing those letters anywhere, such as a column
// named TRANSPORTE, counts.
bool HoldsTrans(const QString& text) { return text.contains(QLatin1String("TRANS"), Qt::CaseInsensitive); }

// The script runner's view of the connection. Reports of skipped statements
// are kept until the run ends: each execution starts a fresh error list.
class ConnectionScriptTarget : public OracleScriptTarget {
public:
    // Only a reference to the connection is held, so a target must not outlive it.
    // ExecuteRewritten keeps each target inside a single call.
    explicit ConnectionScriptTarget(ado::Connection& connection) : connection_(connection) {}

    void BeginTrans() override { connection_.BeginTrans(); }
    void CommitTrans() override { connection_.CommitTrans(); }
    void RollbackTrans() override { connection_.RollbackTrans(); }
    int32_t Execute(const QString& statement) override {
        long rows = 0;
        connection_.Execute(statement, &rows, -1);
        return static_cast<int32_t>(rows);
    }
    bool ReturnsRows(const QString& query) override {
        const auto rs = connection_.Execute(query, nullptr, -1);
        // Counts as returning rows only when the result came back open and not already at its end.
        return rs && rs->State() == ado::adStateOpen && !rs->EOF_();
    }
    void ReportSkipped(const QString& guard, const QString& statement) override {
        skipped_.emplace_back(kErrGuardNotChecked,
                              QStringLiteral("Sentencia no ejecutada: no se pudo evaluar la condición \"") + guard +
                                  QStringLiteral("\" de \"") + statement + u'"',
                              QStringLiteral("DB_Dll.EjecutaScriptOracle"), QString(), 0);
    }
    // The order matters. A lone no-result notice is cleared first, so a statement without rows
    // does not look failed, and the skipped-statement reports are appended afterwards so the
    // clearing cannot drop them.
    void ClearNoResultNotice() override {
        ado::Errors& errors = connection_.Errors();
        if (errors.Count() == 1 && errors.Item(0).Number() == kNoResultNotice) errors.Clear();
        for (const ado::Error& e : skipped_) errors.Append(e);
    }

private:
    ado::Connection& connection_;
    std::vector<ado::Error> skipped_;
};

bool NamesOracle(const ado::Connection& connection) {
    return connection.ConnectionString().contains(QLatin1String("ORACLE"), Qt::CaseInsensitive);
}

// The rewritten text, as a script one statement at a time on Oracle, or at once
// on the connection; LRCS, when it points at a recordset, receives the result.
void ExecuteRewritten(ado::Connection& connection, bool oracle, QString& text, int32_t& rows, RecordsetPtr* LRCS) {
    // On Oracle the text runs as a script through the target, and LRCS receives nothing.
    if (oracle) {
        ConnectionScriptTarget target(connection);
        EjecutaScriptOracle(text, rows, target);
        return;
    }
    long affected = 0;
    auto result = connection.Execute(text, &affected, -1);
    rows = static_cast<int32_t>(affected);
    // LRCS is replaced only when it points at a non-null recordset. A null pointer, or one
    // pointing at null, leaves the result unused.
    if (LRCS && *LRCS) *LRCS = std::move(result);
}

// A failure the layer raised without a provider entry (a closed connection)
// would leave the list empty and the statement looking done.
void KeepInErrorList(ado::Errors& errors, const VbError& error) {
    // An entry is added only when the list is empty, so entries the provider already added are not
    // duplicated.
    if (errors.Count() == 0) errors.Append(ado::Error(error.number, error.description, error.source, QString(), 0));
}

}  // namespace

void DB_Dll::AbrirRecordset(const QString& SentenciaSQL, const RecordsetPtr& LRCS, const ConnectionPtr& Conexionactiva,
                            int32_t CursorType, int32_t LockType, int32_t Options, bool ConvOracle) {
    QString text = SentenciaSQL;
    // The text is copied, so the synonym rewrite made by the overload below never reaches the
    // caller.
    AbrirRecordset(text, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, const RecordsetPtr& LRCS, const ConnectionPtr& Conexionactiva,
                            int32_t CursorType, int32_t LockType, int32_t Options, bool ConvOracle) {
    // The order of the steps matters: the old recordset is closed first, then the text is
    // rewritten, then the connection is ensured, then the text is translated for Oracle, opened
    // and followed by DoEventsWhenDue.
    QString textToOpen;
    const auto steps = TrappedSteps(
        [&] { CierraRecordset(LRCS); return true; },
        [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); return true; },
        [&] {
            if (!AsegurarConexion())
                throw VbError(kErrNoConnection, QStringLiteral("No hay conexión con la base de datos."), QString());
            return true;
        },
        [&] {
            // The translation is applied only when both hold. SentenciaSQL keeps the synonym
            // rewrite but never the Oracle translation.
            textToOpen = IsOracleConnection() && ConvOracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL;
            return true;
        },
        [&] {
            if (!LRCS)
                throw VbError(kErrObjectNotSet,
                              QStringLiteral("No se indicó el conjunto de registros a abrir (variable de objeto "
                                             "no establecida)."));
            // With no active connection given, this object's gCnn is used.
            LRCS->Open(textToOpen, Conexionactiva ? Conexionactiva : gCnn, CursorType, LockType, Options);
            return true;
        },
        [&] { DoEventsWhenDue(); return true; }
    );
    ReconnectGuard guard;
    RunTrappedSteps(steps, [&](const VbError& error) {
        // contadorRecordset is a member, not a local, so its count carries over from one call to
        // the next.
        return LostConnectionTail(error, contadorRecordset, QStringLiteral("AbrirRecordset"), guard);
    });
}

void DB_Dll::CierraRecordset(const RecordsetPtr& LrcsTemp) {
    // The quick return keeps closed or null recordsets out of the error handling entirely.
    if (!LrcsTemp || LrcsTemp->State() == ado::adStateClosed) return;  // nothing to close, nothing can fail
    const auto steps = TrappedSteps([&] {
        if (LrcsTemp->State() != ado::adStateClosed) LrcsTemp->Close();
        return true;
    });
    RunTrappedSteps(steps, [&](const VbError& error) {
        if (error.number == ado::adErrIllegalOperation) {
            // An edit is pending: give it up and close, whatever fails now.
            RunStepsGoingOn({[&] { LrcsTemp->CancelUpdate(); },
                             [&] {
                                 if (LrcsTemp->State() != ado::adStateClosed) LrcsTemp->Close();
                             }});
            return AfterError::Leave;
        }
        // Any other close failure goes to the box and the log, and the operator's answer decides
        // the next move.
        return AfterAnswer(TratamientoErrores(error, std::nullopt, QStringLiteral("CierraRecordset")));
    });
}

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, int32_t* RecordsAffected, RecordsetPtr* LRCS) {
    QString text = SentenciaSQL;
    EjecutaConsultaSQL(text, RecordsAffected, LRCS);
}

// Failures stay in the connection's error list for the caller (the batch
// runner reads it after each text); nothing is shown.
void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, int32_t* RecordsAffected, RecordsetPtr* LRCS) {
    int32_t ownCount = 0;
    // rows refers either to the caller's counter or to a local, so the count is always written
    // somewhere.
    int32_t& rows = RecordsAffected ? *RecordsAffected : ownCount;
    int16_t reconnections = 0;
    // The rights context is taken once per call from the session globals and used for the rewrite.
    const SynonymContext context{gEsAdmin, gConfidencialidad, ExecutableName()};
    const auto steps = TrappedSteps(
        [&] { SentenciaSQL = RewriteForExecution(SentenciaSQL, context); return true; },
        [&] {
            ExecuteRewritten(*gCnn, NamesOracle(*gCnn), SentenciaSQL, rows, LRCS);
            return true;
        }
    );
    ReconnectGuard guard;
    RunTrappedSteps(steps, [&](const VbError& error) {
        KeepInErrorList(gCnn->Errors(), error);
        // Texts containing TRANS are never retried: they leave at once with the error kept in the
        // list.
        if (HoldsTrans(SentenciaSQL)) return AfterError::Leave;
        // Any other failure is retried only when RoadAAsksRetry asks for it, counting failed
        // tries. Otherwise the error stays in the list for the caller.
        return RoadAAsksRetry(RoadAVariant::CountsFailedTries, reconnections, error, guard) ? AfterError::Retry
                                                                                          : AfterError::Leave;
    });
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, int32_t* RecordsAffected, RecordsetPtr* LRCS) {
    const bool oracle = NamesOracle(*gCnn);
    // On Oracle the connection check is skipped, and the script runner does the work.
    if (!oracle && !AsegurarConexion()) {
        MsgBox(QStringLiteral("No hay conexión con el servidor. Intentá de nuevo en unos segundos."),
               vbExclamation | vbOKOnly, QCoreApplication::applicationName());
        return;
    }
    int32_t ownCount = 0;
    int32_t& rows = RecordsAffected ? *RecordsAffected : ownCount;
    const SynonymContext context{gEsAdmin, gConfidencialidad, ExecutableName()};
    // A single attempt with no reconnect or retry. The rewritten text reaches the caller even when
    // execution fails.
    try {
        SentenciaSQL = RewriteForExecution(SentenciaSQL, context);
        ExecuteRewritten(*gCnn, oracle, SentenciaSQL, rows, LRCS);
    } catch (const VbError& error) {
        KeepInErrorList(gCnn->Errors(), error);
        // These numbers and any TRANS text stay silent. Their error is still kept in the
        // connection's list.
        const bool quiet = error.number == ado::kErrUnspecified || error.number == ado::kErrCommandText ||
                           error.number == ado::kErrNoSuchTable || error.number == ado::kErrIntegrityViolation ||
                           HoldsTrans(SentenciaSQL);
        if (!quiet) MsgBox(error.description, vbCritical | vbOKOnly, QStringLiteral("Aviso al operador!!!"));
    }
}

}  // namespace qz
