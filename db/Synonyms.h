#pragma once

#include "base/RecentTexts.h"
#include "base/Text.h"

#include <QString>

#include <unordered_map>

namespace qz {

// What decides the synonym rewriting, read afresh for every text.
struct SynonymContext {
    bool esAdmin = false;           // the user reaches every table itself
    bool confidencialidad = false;  // texts naming MV_ASIENTOS are redirected too
    QString executableName;         // the running program, without folder and extension
};

// The table-name prefix removed and, for a user who is not an administrator,
// the seven tables redirected to their SS_ objects. Quoted texts are data and
// stay as written.
QString RewriteSynonyms(const QString& sql, const SynonymContext& context);

// RewriteSynonyms remembering the short texts it rewrote lately: the
// program sends many of them again as they were (a setting, a lookup, the
// next entry number). A change of context forgets them. The last few are
// known at once (RecentTexts).
class SynonymRewriter {
public:
    QString Rewrite(const QString& sql, const SynonymContext& context);

private:
    void keepContext(const SynonymContext& context);

    SynonymContext context_;
    std::unordered_map<QString, QString, TextHash> recent_;
    RecentTexts<QString> sameTexts_;
};

// What the statement runner sends: only a script that drops and creates
// objects and deletes nothing goes through the synonyms; everything else only
// loses the prefix, so inserts, updates and deletes reach the tables themselves.
QString RewriteForExecution(const QString& sql, const SynonymContext& context);

}  // namespace qz
