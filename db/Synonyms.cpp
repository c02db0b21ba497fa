/*
 * Rewrites SQL text so that table names point at their SS_ synonyms, but only outside quoted
 * literals. Which tables get redirected depends on the admin flag, confidentiality and the running
 * program's name, and every @Admin_ prefix is removed at the end. RewriteSynonyms does the work.
 * SynonymRewriter caches its results for one context at a time, and RewriteForExecution chooses
 * between plain prefix removal and a full rewrite.
 */
#include "db/Synonyms.h"

#include "base/Text.h"
#include "db/SqlQuotes.h"

#include <array>

namespace qz {

namespace {

const QString kAdminPrefix = QStringLiteral("@Admin_");

struct Synonym {
    QStringView table;
    QStringView synonym;
};

// The order matters only for MA_CUENTAS, whose prefix handling follows its own
// replacement; the others never match each other's contexts.
constexpr Synonym kCuentas{u"MA_CUENTAS", u"SS_MA_CUENTAS"};
constexpr Synonym kDeposito{u"V_TA_DEPOSITO", u"SS_V_TA_DEPOSITO"};
constexpr Synonym kAsientos{u"MV_ASIENTOS", u"SS_MV_ASIENTOS"};
constexpr Synonym kFamilias{u"V_TA_FAMILIAS", u"SS_V_TA_FAMILIAS"};
constexpr std::array kAlways{Synonym{u"V_TA_CAJAS", u"SS_V_TA_CAJAS"},
                             Synonym{u"AC_CUENTASDIARIO", u"SS_AC_CUENTASDIARIO"},
                             Synonym{u"AC_CUENTASDIARIO_CCOSTO", u"SS_AC_CUENTAS_DIARIO_CCOSTO"}};

// Where a table name is recognised: what stands before and after it.
constexpr std::array<std::pair<char16_t, char16_t>, 5> kContexts{
    {{u' ', u' '}, {u'(', u' '}, {u' ', u'.'}, {u'(', u'.'}, {u',', u'.'}}};

// A name is replaced only between one of the listed character pairs, ignoring case. Example: "
// MA_CUENTAS " and "(MA_CUENTAS." become " SS_MA_CUENTAS " and "(SS_MA_CUENTAS.". A name at the
// very start or end of a stretch, or one followed by a line break, has no such pair and stays as
// it is.
QString ReplaceContexts(QString plain, const Synonym& s) {
    for (const auto& [before, after] : kContexts) {
        plain = ReplaceText(plain, QChar(before) + s.table.toString() + QChar(after),
                            QChar(before) + s.synonym.toString() + QChar(after));
    }
    return plain;
}

QString Redirect(const QString& sql, const Synonym& s) {
    // Most texts name none of the tables: they are not taken apart at all.
    if (IndexOfText(sql, s.table) < 0) return sql;
    return MapOutsideQuotes(sql, [&](const QString& plain) { return ReplaceContexts(plain, s); });
}

// Every "@Admin_" (any case) removed, outside quoted texts.
QString RemoveAdminPrefix(const QString& sql) {
    return ReplaceOutsideQuotes(sql, kAdminPrefix, QString());
}

}  // namespace

QString RewriteSynonyms(const QString& sql, const SynonymContext& context) {
    if (context.esAdmin) return RemoveAdminPrefix(sql);
    // Without confidentiality, a text naming MV_ASIENTOS gets no redirection at all, only the
    // prefix removal.
    if (ContainsOutsideQuotes(sql, QStringLiteral("MV_ASIENTOS")) && !context.confidencialidad)
        return RemoveAdminPrefix(sql);

    QString text = Redirect(sql, kCuentas);
    text = ReplaceOutsideQuotes(text, QStringLiteral("{MA_CUENTAS."), QStringLiteral("{SS_MA_CUENTAS."));
    // Example: " FROM @Admin_MA_CUENTAS " was not redirected, because "_" stands before the name,
    // and here it becomes " FROM MA_CUENTAS ". The next line then undoes every SS_MA_CUENTAS
    // written above, so the whole text keeps the table itself.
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

void SynonymRewriter::keepContext(const SynonymContext& context) {
    // Comparing the data pointers first skips the text comparison when both contexts share the
    // same string.
    const bool sameName = context.executableName.constData() == context_.executableName.constData() ||
                          context.executableName == context_.executableName;
    if (context.esAdmin == context_.esAdmin && context.confidencialidad == context_.confidencialidad && sameName) return;
    // The rewrites depend on the context, so a change of context empties both caches.
    recent_.clear();
    sameTexts_.clear();
    context_ = context;
}

QString SynonymRewriter::Rewrite(const QString& sql, const SynonymContext& context) {
    constexpr qsizetype kLongest = 1000;
    constexpr size_t kMost = 256;
    // Texts over 1000 characters are rewritten on every call and never cached.
    if (sql.size() > kLongest) return RewriteSynonyms(sql, context);
    keepContext(context);
    if (const QString* same = sameTexts_.find(sql)) return *same;
    auto it = recent_.find(sql);
    if (it == recent_.end()) {
        // At 256 entries the whole cache is emptied rather than trimmed one entry at a time.
        if (recent_.size() >= kMost) recent_.clear();
        // Kept past this call: the rewriting may be the caller's text itself.
        it = recent_.emplace(OwnedText(sql), OwnedText(RewriteSynonyms(sql, context))).first;
    }
    return sameTexts_.keep(sql, it->second);
}

QString RewriteForExecution(const QString& sql, const SynonymContext& context) {
    // Only a text that names both CREATE and DROP outside quotes, and names neither DELETE nor
    // @Admin_, gets the synonym rewrite. All other texts only lose their prefixes. The words are
    // searched as substrings, case ignored.
    const bool createsAndDrops = ContainsOutsideQuotes(sql, QStringLiteral("CREATE")) &&
                                 ContainsOutsideQuotes(sql, QStringLiteral("DROP"));
    if (!createsAndDrops) return RemoveAdminPrefix(sql);
    if (ContainsOutsideQuotes(sql, QStringLiteral("DELETE"))) return RemoveAdminPrefix(sql);
    if (ContainsOutsideQuotes(sql, kAdminPrefix)) return RemoveAdminPrefix(sql);
    return RewriteSynonyms(sql, context);
}

}  // namespace qz
