/*
 * Runs an ADO-style command through its connection. Values given to Execute first overwrite the
 * appended parameters' values in order, and those values plus any surplus become the '?' bindings.
 * On an engine that speaks SQLite, a stored procedure is answered by the function registered under
 * its normalized name, and no statement is sent; elsewhere it becomes an ODBC call escape. The
 * command's timeout replaces the connection's only for the length of the run, and returned rows go
 * to a new static, read-only recordset.
 */
#include "outside/data/ado/Command.h"

#include "base/VbError.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/DataEngine.h"
#include "outside/data/ado/Recordset.h"

#include <QHash>
#include <QStringList>

namespace qz::ado {

namespace {

const QString kSource = QStringLiteral("ADODB.Command");

// "[dbo].[Alta] " and "dbo.alta" both become "ALTA", so registration and lookup agree whatever the
// case, brackets or dbo prefix.
QString procedureKey(const QString& name) {
    QString key = name.trimmed().toUpper();
    key.remove(u'[').remove(u']');
    if (key.startsWith(u"DBO.")) key = key.mid(4);
    return key;
}

// A function-local static shared by every command; registering a name again replaces its
// emulation.
QHash<QString, ProcedureEmulation>& emulations() {
    static QHash<QString, ProcedureEmulation> registry;
    return registry;
}

// Drops one leading '@', so "@id" and "id" name the same parameter.
QString bareName(const QString& name) { return name.startsWith(u'@') ? name.mid(1) : name; }

}  // namespace

Parameter& Parameters::Item(int index) {
    if (index < 0 || index >= Count()) RaiseAdoError(adErrItemNotFound);
    return items_[static_cast<size_t>(index)];
}

const Parameter& Parameters::Item(int index) const {
    if (index < 0 || index >= Count()) RaiseAdoError(adErrItemNotFound);
    return items_[static_cast<size_t>(index)];
}

Parameter& Parameters::Item(const QString& name) {
    // The first name that matches wins; adErrItemNotFound is raised when none does.
    for (Parameter& p : items_)
        if (bareName(p.Name()).compare(bareName(name.trimmed()), Qt::CaseInsensitive) == 0) return p;
    RaiseAdoError(adErrItemNotFound);
}

void RegisterProcedureEmulation(const QString& name, ProcedureEmulation emulation) {
    emulations().insert(procedureKey(name), std::move(emulation));
}

Parameter Command::CreateParameter(const QString& name, int type, int direction, long size, const Variant& value) {
    return Parameter(name, type, direction, size, value);
}

std::shared_ptr<Recordset> Command::Execute(long* recordsAffected, const std::vector<Variant>& values, int) {
    if (!connection_ || connection_->State() != adStateOpen) RaiseAdoError(adErrInvalidConnection);
    // With 2 parameters and 3 values, the first two values replace the parameters' values and the
    // third is bound after them.
    for (size_t i = 0; i < values.size() && static_cast<int>(i) < parameters_.Count(); ++i)
        parameters_.Item(static_cast<int>(i)).setValue(values[i]);
    std::vector<Variant> bound;
    for (int i = 0; i < parameters_.Count(); ++i) bound.push_back(parameters_.Item(i).Value());
    for (size_t i = bound.size(); i < values.size(); ++i) bound.push_back(values[i]);
    // Zeroed up front, so it stays 0 when an emulation answers or the run throws.
    if (recordsAffected) *recordsAffected = 0;

    DataEngine& engine = connection_->engine();
    QString text = text_;
    if (type_ == adCmdStoredProc) {
        if (engine.speaksSqlite()) {
            const auto it = emulations().constFind(procedureKey(text_));
            if (it == emulations().constEnd()) {
                // The error is recorded in the connection's list with SQLSTATE 42000 and native
                // number 2812, then thrown with that same description.
                connection_->Errors().Assign({Error(kErrCommandText,
                                                    QStringLiteral("No se encontró el procedimiento almacenado '%1'.")
                                                        .arg(text_),
                                                    kSource, QStringLiteral("42000"), 2812)});
                throw VbError(kErrCommandText, connection_->Errors().Item(0).Description(), kSource);
            }
            connection_->Errors().Clear();
            return it.value()(connection_, parameters_);
        }
        QStringList marks;
        for (int i = 0; i < parameters_.Count(); ++i) marks << QStringLiteral("?");
        // For example, "Alta" with two parameters becomes "{CALL Alta(?,?)}".
        text = QStringLiteral("{CALL %1(%2)}").arg(text_, marks.join(u','));
    } else if (type_ == adCmdTable) {
        text = QStringLiteral("SELECT * FROM [%1]").arg(text_);
    }
    // The connection's own timeout is restored on both the failing and the succeeding path.
    const int savedTimeout = connection_->CommandTimeout();
    connection_->setCommandTimeout(timeout_);
    ExecOutcome outcome;
    try {
        outcome = connection_->run(text, bound);
    } catch (...) {
        connection_->setCommandTimeout(savedTimeout);
        throw;
    }
    connection_->setCommandTimeout(savedTimeout);
    if (recordsAffected) *recordsAffected = outcome.recordsAffected;
    auto rs = std::make_shared<Recordset>();
    // With no rows the recordset is left unattached, so it reads as closed.
    if (outcome.rows) rs->attach(std::move(*outcome.rows), connection_, text, adOpenStatic, adLockReadOnly);
    return rs;
}

}  // namespace qz::ado
