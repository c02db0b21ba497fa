#include "db/OracleDialect.h"

#include "base/Text.h"
#include "db/SqlQuotes.h"

#include <array>
#include <optional>

namespace qz {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// SQL Server's batch texts and transaction words in the forms the runner knows.
QString NormaliseScript(const QString& script) {
    const std::array<std::pair<QString, QString>, 13> rules{{
        {QStringLiteral("SET NOCOUNT ON"), QString()},
        {QStringLiteral("SET NOCOUNT OFF"), QString()},
        {QStringLiteral(" GO "), QStringLiteral(" ")},
        {kCrLf + QStringLiteral("GO "), QStringLiteral(" ")},
        {kCrLf + QStringLiteral("GO") + kCrLf, QStringLiteral(" ")},
        {kCrLf, QStringLiteral(" ")},
        {QStringLiteral("\r"), QStringLiteral(" ")},
        {QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION")},
        {QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION")},
        {QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT")},
        {QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT")},
        {QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK")},
        {QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK")},
    }};
    return MapOutsideQuotes(script, [&](QString plain) {
        for (const auto& [find, with] : rules) plain = ReplaceText(plain, find, with);
        return plain;
    });
}

const std::array<QString, 12> kKeywords{
    QStringLiteral("INSERT "), QStringLiteral("DELETE "), QStringLiteral("UPDATE "),
    QStringLiteral("CREATE "), QStringLiteral("DROP "), QStringLiteral("ALTER "),
    QStringLiteral("SET TRANSACTION"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
    QStringLiteral("IF NOT EXIST"), QStringLiteral("IF EXIST"), QStringLiteral("GRANT ")};

int NextKeyword(const QString& masked, int from) {
    int best = -1;
    for (const QString& keyword : kKeywords) {
        const int at = masked.indexOf(keyword, from, Qt::CaseInsensitive);
        if (at >= 0 && (best < 0 || at < best)) best = at;
    }
    return best;
}

// "IF NOT EXISTS (subquery)" read up to its closing parenthesis.
struct GuardParts {
    QString subquery;
    QString trailing;  // what follows the condition in the same statement
};

std::optional<GuardParts> ReadGuard(const QString& guard) {
    const QString masked = MaskQuoted(guard);
    const int exist = masked.indexOf(QLatin1String("EXIST"), 0, Qt::CaseInsensitive);
    const int open = masked.indexOf(u'(', exist);
    if (exist < 0 || open < 0) return std::nullopt;
    int depth = 0;
    for (int i = open; i < masked.size(); ++i) {
        if (masked[i] == u'(') ++depth;
        if (masked[i] == u')' && --depth == 0)
            return GuardParts{guard.mid(open + 1, i - open - 1), VbTrim(guard.mid(i + 1))};
    }
    return std::nullopt;
}

enum class Guard { None, Holds, Fails, Unknown, GuardsItsOwnText };

// Oracle has no IF; the guard is asked as a query so the statement it guards
// runs only when SQL Server would have run it. A guard is asked only when it
// guards the statement that follows it: one whose own text goes on after the
// condition (a procedure call, which the runner does not run) guards that text.
Guard CheckGuard(const QString& statement, OracleScriptTarget& target, QString& guarded) {
    if (!ContainsOutsideQuotes(statement, QStringLiteral("IF NOT EXIST"))) return Guard::None;
    const auto parts = ReadGuard(statement);
    if (!parts) return Guard::Unknown;
    if (!parts->trailing.isEmpty()) {
        guarded = parts->trailing;
        return Guard::GuardsItsOwnText;
    }
    const QString probe = TranslateToOracle(QStringLiteral("SELECT 1 FROM DUAL WHERE EXISTS (") + parts->subquery + u')');
    return target.ReturnsRows(probe) ? Guard::Fails : Guard::Holds;
}

void RunStatement(const QString& statement, int32_t& rows, OracleScriptTarget& target) {
    if (EqualsText(statement, QStringLiteral("SET TRANSACTION"))) {
        target.BeginTrans();
    } else if (EqualsText(statement, QStringLiteral("COMMIT"))) {
        target.CommitTrans();
    } else if (EqualsText(statement, QStringLiteral("ROLLBACK"))) {
        target.RollbackTrans();
    } else {
        QString translated = TranslateToOracle(statement);
        if (!VbTrim(DescartaNoOracle(translated)).isEmpty()) rows += target.Execute(translated);
    }
}

}  // namespace

void EjecutaScriptOracle(QString& script, int32_t& rows, OracleScriptTarget& target) {
    script = NormaliseScript(script);
    Guard pendingGuard = Guard::None;
    QString guardText;
    for (;;) {
        const QString masked = MaskQuoted(script);
        const int start = NextKeyword(masked, 0);
        if (start < 0) break;
        const int next = NextKeyword(masked, start + 1);
        const int end = next < 0 ? static_cast<int>(script.size()) : next;
        const QString statement = VbTrim(script.mid(start, end - start));

        QString guarded;
        const Guard guard = CheckGuard(statement, target, guarded);
        if (guard == Guard::None) {
            if (pendingGuard == Guard::Unknown) target.ReportSkipped(guardText, statement);
            if (pendingGuard == Guard::None || pendingGuard == Guard::Holds) RunStatement(statement, rows, target);
            pendingGuard = Guard::None;
        } else if (guard == Guard::GuardsItsOwnText) {
            // Dropped as a guard is on Oracle; the next statement owes it nothing.
            target.ReportSkipped(VbTrim(statement.left(statement.size() - guarded.size())), guarded);
            pendingGuard = Guard::None;
        } else {
            pendingGuard = guard;
            guardText = statement;
        }
        script = VbTrim(script.mid(end));
    }
    target.ClearNoResultNotice();
}

}  // namespace qz
