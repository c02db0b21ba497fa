#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qz {

namespace ado {
class Errors;
}

// One field/value pair: the column name and the value already written as an
// SQL literal ('text', 12.5 or Null).
struct TCampoValor {
    QString Campo;
    QString Valor;
};

// A list of pairs; empty stands for a list never started (or erased), which
// cannot be appended to.
using ListaCampos = std::vector<TCampoValor>;
// A statement list; blank elements are skipped by the batch runner.
using ListaSentencias = std::vector<QString>;

// The one shared field/value list: a caller builds one statement at a time.
extern ListaCampos gCampos;

// Appends a pair to gCampos (Nuevo starts the list anew). Apostrophes are
// removed from Valor, in the caller's variable too; "null" in any case is the
// bare Null; otherwise the literal of Delimitador ("'" text, "@" number).
// VbError 9 when appending to a list never started.
void AgregaCampoValor(const QString& Campo, QString& Valor, const QString& Delimitador, bool Nuevo);
void AgregaCampoValor(const QString& Campo, const QString& Valor, const QString& Delimitador, bool Nuevo);

// Appends one INSERT (or UPDATE) of Tabla built from Campos to Sentencias,
// then one empty element. An UPDATE condition without WHERE gets " WHERE "
// put before it, in the caller's variable. Campos becomes one empty pair
// unless Conservar. VbError 9, with nothing changed, when Campos names no
// column (never started, emptied, or the empty pair a statement leaves).
void ArmaSentencia(ListaCampos& Campos, ListaSentencias& Sentencias, const QString& Tabla, bool EsUpdate,
                   QString& Condicion, bool Conservar);
void ArmaSentencia(ListaCampos& Campos, ListaSentencias& Sentencias, const QString& Tabla);

// Appends "(columns) VALUES (values)" to Sql; Borrar erases Campos altogether.
// VbError 9, with nothing changed, when Campos names no column.
void ArmaInsertValores(QString& Sql, ListaCampos& Campos, bool Borrar);

// A "SELECT TOP n * ..." text rewritten with ROWNUM when the main connection
// is an Oracle one (and the lone word LEN as LENGTH); any other text as given.
// VbError 5 for a TOP text without "*" after it.
QString AdaptaSQLOracle(const QString& Sql);

// A check a batch makes inside its transaction, once the statements before
// `antesDe` ran and before the others: it reads what the transaction holds
// then, and what it refuses is never written. `comprueba` answers the
// reason to tell the user, none to go on; the batch keeps its answer. It
// may write the batch's statements from `antesDe` on anew (the caller's
// list, which the batch reads again after the check), saying so in
// `reescrito`.
struct ComprobacionEnLote {
    std::size_t antesDe = 0;
    std::function<std::optional<QString>()> comprueba;
    std::optional<QString> rechazo;
    bool reescrito = false;
};

// Runs every non-blank statement as one batch in one server transaction and
// commits it. A batch the server refused, one that never reached it, or a
// COMMIT that failed is rolled back, recorded in AUX_ERR and reported:
// HuboError true, NativeError the first error's native number, ErrorOut the
// error list (or, for a tolerated 2627/547, the first description alone, and
// no box). Only a committed batch leaves HuboError false.
// With a check, the batch goes in two parts around it; a batch the check
// refused is rolled back and reported with HuboError true and the refusal
// in the check, and neither recorded nor shown: the caller tells it.
void GActualizarDatoScript(const ListaSentencias& Sentencias, bool& HuboError, int32_t& NativeError,
                           bool Ignora2627, bool Ignora547, QString& SqlOut, QString& ErrorOut, bool Mostrar,
                           ComprobacionEnLote* comprobacion = nullptr);

// The batch text: "BEGIN TRANSACTION ", CR CR, each non-blank statement after
// a CR, and a final CR; empty when there is no statement.
QString TextoLote(const ListaSentencias& Sentencias);

// One "native : description" CR LF line per error, the last of two or more left out.
QString TextoListaErrores(const ado::Errors& errores);

}  // namespace qz
