#include "db/Synonyms.h"

#include "base/Text.h"
#include "db/SqlQuotes.h"

#include <array>

namespace qz {

namespace {

const QString kAdminPrefix = QStringLiteral("@Admin_");

struct Synonym {
    const char* table;
    const char* synonym;
};

// The order matters only for MA_CUENTAS, whose prefix handling follows its own
// replacement; the others never match each other's contexts.
constexpr Synonym kCuentas{"MA_CUENTAS", "SS_MA_CUENTAS"};
constexpr Synonym kDeposito{"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO"};
constexpr Synonym kAsientos{"MV_ASIENTOS", "SS_MV_ASIENTOS"};
constexpr Synonym kFamilias{"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS"};
constexpr std::array kAlways{Synonym{"V_TA_CAJAS", "SS_V_TA_CAJAS"},
                             Synonym{"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO"},
                             Synonym{"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO"}};

// Where a table name is recognised: what stands before and after it.
constexpr std::array<std::pair<const char*, const char*>, 5> kContexts{
    {{" ", " "}, {"(", " "}, {" ", "."}, {"(", "."}, {",", "."}}};

QString ReplaceContexts(QString plain, const Synonym& s) {
    for (const auto& [before, after] : kContexts) {
        plain = ReplaceText(plain, QLatin1String(before) + QLatin1String(s.table) + QLatin1String(after),
                            QLatin1String(before) + QLatin1String(s.synonym) + QLatin1String(after));
    }
    return plain;
}

QString Redirect(const QString& sql, const Synonym& s) {
    // Most texts name none of the tables: they are not taken apart at all.
    if (!sql.contains(QLatin1String(s.table), Qt::CaseInsensitive)) return sql;
    return MapOutsideQuotes(sql, [&](const QString& plain) { return ReplaceContexts(plain, s); });
}

// Every "@Admin_" (any case) removed, outside quoted texts.
QString RemoveAdminPrefix(const QString& sql) {
    return ReplaceOutsideQuotes(sql, kAdminPrefix, QString());
}

}  // namespace

QString RewriteSynonyms(const QString& sql, const SynonymContext& context) {
    if (context.esAdmin) return RemoveAdminPrefix(sql);
    if (ContainsOutsideQuotes(sql, QStringLiteral("MV_ASIENTOS")) && !context.confidencialidad)
        return RemoveAdminPrefix(sql);

    QString text = Redirect(sql, kCuentas);
    text = ReplaceOutsideQuotes(text, QStringLiteral("{MA_CUENTAS."), QStringLiteral("{SS_MA_CUENTAS."));
    if (ContainsOutsideQuotes(text, kAdminPrefix)) {
        text = ReplaceOutsideQuotes(text, QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
        text = ReplaceOutsideQuotes(text, QStringLiteral("SS_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
    }
    const QString& exe = context.executableName;
    if (!EqualsText(exe, QStringLiteral("VEXISMOV")) && !EqualsText(exe, QStringLiteral("LISTEXIS")))
        text = Redirect(text, kDeposito);
    text = Redirect(text, kAsientos);
    if (!EqualsText(exe, QStringLiteral("QZREMES")) && !EqualsText(exe, QStringLiteral("VRK")))
        text = Redirect(text, kFamilias);
    for (const Synonym& s : kAlways) text = Redirect(text, s);
    return RemoveAdminPrefix(text);
}

QString RewriteForExecution(const QString& sql, const SynonymContext& context) {
    const bool createsAndDrops = ContainsOutsideQuotes(sql, QStringLiteral("CREATE")) &&
                                 ContainsOutsideQuotes(sql, QStringLiteral("DROP"));
    if (!createsAndDrops) return RemoveAdminPrefix(sql);
    if (ContainsOutsideQuotes(sql, QStringLiteral("DELETE"))) return RemoveAdminPrefix(sql);
    if (ContainsOutsideQuotes(sql, kAdminPrefix)) return RemoveAdminPrefix(sql);
    return RewriteSynonyms(sql, context);
}

}  // namespace qz
