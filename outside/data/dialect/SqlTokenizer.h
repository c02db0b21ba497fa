#pragma once

#include <QSet>
#include <QString>
#include <QVector>

namespace qz::sql {

// One token of SQL Server text. Every character of the input belongs to
// exactly one token, so joining the texts gives the input back unchanged.
struct SqlToken {
    enum class Kind {
        Blank,       // blanks, tabs and line ends
        Comment,     // -- to the end of the line, or /* ... */
        Text,        // 'it''s' (quotes and doubled quotes kept)
        NText,       // N'...'
        BracketName, // [NUMERO ASIENTO]
        QuotedName,  // "name"
        Number,      // 12, 3.5, .25, 1e3 (ASCII digits only, as SQLite reads them)
        Word,        // identifiers and keywords, @variables and @@globals included
        Symbol,      // operators and punctuation: ( ) , . + - * / = <> <= >= != || ;
    };
    Kind kind = Kind::Blank;
    QString text;
    // The ordinal of a literal that may travel as a bound value (see
    // MarkLiftableLiterals); -1 for every other token.
    int literal = -1;

    bool isWord(const char* upperCaseWord) const;  // a Word spelling that keyword, any case
    bool isSymbol(const char* symbol) const;
    bool isSymbol(char symbol) const { return kind == Kind::Symbol && text.size() == 1 && text[0] == QLatin1Char(symbol); }
    bool isBlankOrComment() const { return kind == Kind::Blank || kind == Kind::Comment; }
    bool isName() const { return kind == Kind::Word || kind == Kind::BracketName || kind == Kind::QuotedName; }
    bool isText() const { return kind == Kind::Text || kind == Kind::NText; }
};

// Splits SQL Server text into tokens. Never fails: an unterminated quote or
// bracket runs to the end of the text as one token.
QVector<SqlToken> TokenizeSql(const QString& sql);

// Where the token that starts at `i` ends, and what it is: one step of
// TokenizeSql, for readers that need no token objects.
qsizetype ScanSqlToken(QStringView sql, qsizetype i, SqlToken::Kind& kind);

// A character that continues a word (letters, digits, _ @ # $). Asked of
// nearly every character of a statement: ASCII is answered inline.
inline bool IsSqlWordPart(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0x80) return c.isLetterOrNumber();
    return (u >= u'0' && u <= u'9') || ((u | 0x20) >= u'a' && (u | 0x20) <= u'z') || u == u'_' || u == u'@' ||
           u == u'#' || u == u'$';
}

// Whether a quoted token ('...', N'...', [...], "...") has its closing quote.
bool IsClosedQuote(SqlToken::Kind kind, QStringView text);

// The token at i, or a blank token with no text when i is out of range, so
// that look-ahead past either end needs no bounds check (and no copy).
const SqlToken& TokenAt(const QVector<SqlToken>& tokens, qsizetype i);

// Index of the first token at or after `from` that is neither blank nor
// comment; tokens.size() when there is none.
qsizetype NextSignificant(const QVector<SqlToken>& tokens, qsizetype from);
// Index of the last such token at or before `from`; -1 when there is none.
qsizetype PreviousSignificant(const QVector<SqlToken>& tokens, qsizetype from);

// The texts of the tokens [begin, end) as written; the range is cut to the tokens there are.
QString JoinedText(const QVector<SqlToken>& tokens, qsizetype begin, qsizetype end);

// Index of the ')' that closes the '(' at `open`; tokens.size() when unclosed.
qsizetype MatchingParen(const QVector<SqlToken>& tokens, qsizetype open);
// Index of the '(' that the ')' at `close` closes; -1 when there is none.
qsizetype MatchingOpenParen(const QVector<SqlToken>& tokens, qsizetype close);

// The inner text of a quoted literal or name: 'it''s' -> it's, N'x' -> x, [a b] -> a b.
QString UnquotedText(const SqlToken& token);
// A text as a quoted literal: it's -> 'it''s'.
QString TextLiteral(const QString& text);

// A word's upper-case spelling (text.toUpper()), built on the stack for the
// short ASCII words SQL is written in.
class UpperCase {
public:
    explicit UpperCase(QStringView text);
    QStringView view() const { return fallback_.isNull() ? QStringView(buffer_, size_) : QStringView(fallback_); }
    bool operator==(const char* upperCaseWord) const { return view() == QLatin1StringView(upperCaseWord); }
    bool isIn(const QSet<QString>& upperCaseWords) const;

private:
    char16_t buffer_[48];
    qsizetype size_ = 0;
    QString fallback_;
};

// Whether text.toUpper() equals upperCaseWord, or is one of upperCaseWords.
inline bool SpellsUpper(QStringView text, const char* upperCaseWord) { return UpperCase(text) == upperCaseWord; }
inline bool ContainsUpper(const QSet<QString>& upperCaseWords, QStringView text) {
    return UpperCase(text).isIn(upperCaseWords);
}

// The first word of a statement in upper case, past blanks and comments;
// empty when the statement starts otherwise.
QString LeadingKeyword(QStringView sql);

}  // namespace qz::sql
