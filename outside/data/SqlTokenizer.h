#pragma once

#include <QString>
#include <QVector>

namespace qz::sql {

// One lexical piece of SQL Server text. Every character of the input belongs to
// exactly one token, so joining the texts gives the input back unchanged.
struct SqlToken {
    enum class Kind {
        Blank,       // blanks, tabs and line ends
        Comment,     // -- to the end of the line, or /* ... */
        Text,        // 'it''s' (quotes and doubled quotes kept)
        NText,       // N'...'
        BracketName, // [NUMERO ASIENTO]
        QuotedName,  // "name"
        Number,      // 12, 3.5, .25, 1e3
        Word,        // identifiers and keywords, @variables and @@globals included
        Symbol,      // operators and punctuation: ( ) , . + - * / = <> <= >= != || ;
    };
    Kind kind = Kind::Blank;
    QString text;

    bool isWord(const char* upperCaseWord) const;  // a Word spelling that keyword, any case
    bool isSymbol(const char* symbol) const;
    bool isBlankOrComment() const { return kind == Kind::Blank || kind == Kind::Comment; }
};

// Splits SQL Server text into tokens. Never fails: an unterminated quote or
// bracket runs to the end of the text as one token.
QVector<SqlToken> TokenizeSql(const QString& sql);

// Index of the first token at or after `from` that is neither blank nor
// comment; tokens.size() when there is none.
qsizetype NextSignificant(const QVector<SqlToken>& tokens, qsizetype from);

// Index of the ')' that closes the '(' at `open`; tokens.size() when unclosed.
qsizetype MatchingParen(const QVector<SqlToken>& tokens, qsizetype open);

// The inner text of a quoted literal or name: 'it''s' -> it's, N'x' -> x, [a b] -> a b.
QString UnquotedText(const SqlToken& token);

}  // namespace qz::sql
