#pragma once

#include <QString>

#include <cstdint>

namespace qz {

// The suite's SQL Server text in Oracle's dialect: plain substitutions in a
// fixed order (TOP, LEN, brackets, date literals, CHARINDEX, CONVERT, empty-text
// tests, date style 103, SUBSTRING, ISNULL, GETDATE). Quoted texts are data and
// stay as written, except that a quoted day/month/year date becomes TO_DATE.
// Throws VbError 5 for an unclosed quoted text or a TOP with nothing after it.
QString TranslateToOracle(const QString& sql);

// The statement, or the empty text (the argument emptied too) when Oracle
// cannot run it: SET NOCOUNT, or an IF NOT EXISTS guard.
QString DescartaNoOracle(QString& statement);

// What the script runner needs of the connection; a recording fake in tests.
class OracleScriptTarget {
public:
    virtual ~OracleScriptTarget() = default;
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    virtual int32_t Execute(const QString& statement) = 0;  // rows affected
    virtual bool ReturnsRows(const QString& query) = 0;
    // A guarded statement that could not be checked is left out; the caller
    // must learn of it through the connection's error list.
    virtual void ReportSkipped(const QString& guard, const QString& statement) = 0;
    // Drops the provider's lone "no result" notice (DB_S_NORESULT).
    virtual void ClearNoResultNotice() = 0;
};

inline constexpr int32_t kErrGuardNotChecked = -2147217900;  // error in the command text

// Runs a SQL Server script on Oracle one statement at a time. The script is
// consumed as it runs: after a failure it holds the failing statement onwards,
// so a retry resumes there. `rows` grows by each executed statement's count.
void EjecutaScriptOracle(QString& script, int32_t& rows, OracleScriptTarget& target);

}  // namespace qz
