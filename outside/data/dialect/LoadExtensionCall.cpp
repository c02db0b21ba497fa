/*
 * Tells whether a SQLite statement calls load_extension, in any case, as a bare or quoted name. A
 * cheap substring test first skips tokenizing statements that cannot name it.
 */
#include "outside/data/dialect/SqliteDialect.h"

#include "outside/data/dialect/SqlTokenizer.h"

namespace qz::sql {

bool CallsLoadExtension(const QString& sqliteStatement) {
    static const QString kName = QStringLiteral("load_extension");
    if (!sqliteStatement.contains(kName, Qt::CaseInsensitive)) return false;
    for (const SqlToken& token : TokenizeSql(sqliteStatement)) {
        if (!token.isName()) continue;
        const QString name = token.kind == SqlToken::Kind::Word ? token.text : UnquotedText(token);
        if (name.compare(kName, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace qz::sql
