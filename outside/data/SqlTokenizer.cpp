/*
 * Splits SQL Server text into tokens and never fails. TokenizeSql walks the text, and at each
 * position ScanToken picks the token's kind from its first one or two characters and returns where
 * the token ends, using SkipQuoted, SkipNumber and SkipSymbol for the longer shapes. Each scan
 * moves forward at least one character, and the pieces are cut back to back, so the tokens cover
 * the whole input with no gaps. UnquotedText, NextSignificant and MatchingParen then work on that
 * token list.
 */
#include "outside/data/SqlTokenizer.h"

namespace qz::sql {

namespace {

using Kind = SqlToken::Kind;

// '$' may continue a word but cannot start one, so "$x" yields a Symbol "$" and then a Word "x".
bool IsWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@' || c == u'#'; }
bool IsWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

// Index just past a quoted piece that starts at `open` and ends at `close`,
// a doubled closing character standing for itself. Unterminated: the end.
qsizetype SkipQuoted(const QString& s, qsizetype open, QChar close) {
    qsizetype i = open + 1;
    while (i < s.size()) {
        if (s[i] == close) {
            // Example: in 'it''s' the quotes at 3 and 4 are stepped over as one character of text,
            // and the scan ends after the quote at 6, returning 7.
            if (i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

qsizetype SkipNumber(const QString& s, qsizetype i) {
    while (i < s.size() && s[i].isDigit()) ++i;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit()) ++i;
    }
    // An exponent counts only when a digit follows the e and its optional sign. "1e3" is one
    // Number, but in "1e" or "1e+x" the number stops before the e, which then starts a Word.
    if (i + 1 < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (s[j] == u'+' || s[j] == u'-') ++j;
        if (j < s.size() && s[j].isDigit()) {
            while (j < s.size() && s[j].isDigit()) ++j;
            i = j;
        }
    }
    return i;
}

qsizetype SkipSymbol(const QString& s, qsizetype i) {
    static const char* const kTwoCharSymbols[] = {"<>", "<=", ">=", "!=", "!<", "!>", "||", "::"};
    // mid clamps at the end of the text, so at the last character `two` holds one character and
    // matches no pair.
    const QStringView two = QStringView(s).mid(i, 2);
    for (const char* symbol : kTwoCharSymbols)
        if (two == QLatin1String(symbol)) return i + 2;
    return i + 1;
}

// Where the token starting at i ends, and what it is.
qsizetype ScanToken(const QString& s, qsizetype i, Kind& kind) {
    const QChar c = s[i];
    const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
    if (c.isSpace()) {
        kind = Kind::Blank;
        while (i < s.size() && s[i].isSpace()) ++i;
        return i;
    }
    // Comments and N' are tested before symbols and words, so "--" is not split into two "-" and
    // N'x' does not become a Word N. A line comment stops before its line end, which then opens
    // the next Blank token.
    if (c == u'-' && next == u'-') {
        kind = Kind::Comment;
        const qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? s.size() : end;
    }
    if (c == u'/' && next == u'*') {
        kind = Kind::Comment;
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    if (c == u'\'') {
        kind = Kind::Text;
        return SkipQuoted(s, i, u'\'');
    }
    if ((c == u'N' || c == u'n') && next == u'\'') {
        kind = Kind::NText;
        return SkipQuoted(s, i + 1, u'\'');
    }
    if (c == u'[') {
        kind = Kind::BracketName;
        return SkipQuoted(s, i, u']');
    }
    if (c == u'"') {
        kind = Kind::QuotedName;
        return SkipQuoted(s, i, u'"');
    }
    // A dot starts a Number only when a digit follows it: ".25" is a Number, while "t.col" gives
    // Word, Symbol ".", Word.
    if (c.isDigit() || (c == u'.' && next.isDigit())) {
        kind = Kind::Number;
        return SkipNumber(s, i);
    }
    if (IsWordStart(c)) {
        kind = Kind::Word;
        ++i;
        while (i < s.size() && IsWordPart(s[i])) ++i;
        return i;
    }
    kind = Kind::Symbol;
    return SkipSymbol(s, i);
}

}  // namespace

// The comparison ignores case, so a token "select" passes isWord("SELECT").
bool SqlToken::isWord(const char* upperCaseWord) const {
    return kind == Kind::Word && text.compare(QLatin1String(upperCaseWord), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isSymbol(const char* symbol) const {
    return kind == Kind::Symbol && text == QLatin1String(symbol);
}

QVector<SqlToken> TokenizeSql(const QString& sql) {
    QVector<SqlToken> tokens;
    qsizetype i = 0;
    while (i < sql.size()) {
        Kind kind = Kind::Symbol;
        const qsizetype end = ScanToken(sql, i, kind);
        tokens.append(SqlToken{kind, sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

QString UnquotedText(const SqlToken& token) {
    QString t = token.text;
    switch (token.kind) {
    // N'x' loses its N here and is then unquoted like a plain Text.
    case Kind::NText:
        t.remove(0, 1);
        [[fallthrough]];
    case Kind::Text:
        // An unterminated literal has no closing quote to chop, so "'abc" still yields abc, and a
        // lone "'" yields an empty string.
        if (t.size() >= 2 && t.endsWith(u'\'')) t.chop(1);
        return t.mid(1).replace(QLatin1String("''"), QLatin1String("'"));
    case Kind::BracketName:
        if (t.size() >= 2 && t.endsWith(u']')) t.chop(1);
        return t.mid(1).replace(QLatin1String("]]"), QLatin1String("]"));
    case Kind::QuotedName:
        if (t.size() >= 2 && t.endsWith(u'"')) t.chop(1);
        return t.mid(1).replace(QLatin1String("\"\""), QLatin1String("\""));
    default:
        return t;
    }
}

}  // namespace qz::sql

namespace qz::sql {

qsizetype NextSignificant(const QVector<SqlToken>& tokens, qsizetype from) {
    while (from < tokens.size() && tokens[from].isBlankOrComment()) ++from;
    return from;
}

// Only Symbol tokens count, so parentheses inside text or comments are ignored. In "f ( a ( b ) )
// x" the inner ')' brings the depth back to 1 and the outer one to 0, and that index is returned.
qsizetype MatchingParen(const QVector<SqlToken>& tokens, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens[i].isSymbol("(")) ++depth;
        else if (tokens[i].isSymbol(")") && --depth == 0) return i;
    }
    return tokens.size();
}

}  // namespace qz::sql
