#include "outside/data/SqlTokenizer.h"

namespace qz::sql {

bool SqlToken::isWord(const char* upperCaseWord) const {
    return kind == Kind::Word && text.compare(QLatin1String(upperCaseWord), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isSymbol(const char* symbol) const {
    return kind == Kind::Symbol && text == QLatin1String(symbol);
}

QVector<SqlToken> TokenizeSql(const QString& sql) {
    return {SqlToken{SqlToken::Kind::Word, sql}};
}

QString UnquotedText(const SqlToken& token) { return token.text; }

}  // namespace qz::sql
