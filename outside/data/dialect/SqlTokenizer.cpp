/*
 * Splits SQL Server text into tokens and offers helpers that read them. ScanSqlToken picks a
 * token's kind from its first one or two characters and hands quoted runs, numbers and
 * two-character operators to helpers. TokenizeSql calls it in a loop until the text ends, so the
 * tokens cover every character once. The other functions work on that vector or on one token's
 * text: keyword and symbol tests, unquoting and quoting, paren matching by depth, and an upper
 * case built on the stack for matching keywords.
 */
#include "outside/data/dialect/SqlTokenizer.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace qz::sql {

namespace {

using Kind = SqlToken::Kind;

// Blanks and words outside ASCII are QChar's own classes; ASCII, nearly
// every character of a statement, is answered inline.
bool IsAsciiLetter(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsBlank(QChar c) {
    const char16_t u = c.unicode();
    // The ASCII range '\t'..'\r' covers tab, line feed, vertical tab, form feed and carriage
    // return; other ASCII characters are never blank.
    if (u < 0x80) return u == u' ' || (u >= u'\t' && u <= u'\r');
    return c.isSpace();
}

// A number is written in ASCII digits: SQLite reads any other digit as a
// character of a name, and so does the tokenizer (see IsWordStart).
bool IsDigit(QChar c) { return IsAsciiDigit(c.unicode()); }

bool IsWordStart(QChar c) {
    const char16_t u = c.unicode();
    // '@' and '#' may begin a word, so @x and #t are single Word tokens; '$' only continues one
    // (IsSqlWordPart).
    if (u < 0x80) return IsAsciiLetter(u) || u == u'_' || u == u'@' || u == u'#';
    return c.isLetterOrNumber();
}


// The tokenizer reads the text through a view: indexing a QString checks
// for sharing on every access.
using Text = QStringView;

// Index just past a quoted run that starts at `open` and ends at `close`,
// a doubled closing character standing for itself. Unterminated: the end.
qsizetype SkipQuoted(Text s, qsizetype open, char16_t close) {
    // Example: for 'it''s' with open 0, the quotes at 3 and 4 are a doubled pair and are skipped
    // together, so the quote at 6 closes the run and 7 is returned.
    qsizetype i = open + 1;
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i].unicode() == close) {
            if (i + 1 < n && s[i + 1].unicode() == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

qsizetype SkipNumber(Text s, qsizetype i) {
    while (i < s.size() && IsDigit(s[i])) ++i;
    // A point with no digits after it is still taken: "12." is one token of three characters, and
    // ".25" passes the first loop with no digits.
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    // The exponent is taken only when a digit follows the optional sign; in "1ex" the number stops
    // at 1 and "ex" becomes a Word.
    if (i + 1 < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (s[j] == u'+' || s[j] == u'-') ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

// <> <= >= != !< !> || ::
qsizetype SkipSymbol(Text s, qsizetype i) {
    // At the last character of the text no pair is possible.
    if (i + 1 >= s.size()) return i + 1;
    const char16_t a = s[i].unicode(), b = s[i + 1].unicode();
    const bool two = (a == u'<' && (b == u'>' || b == u'=')) || (a == u'>' && b == u'=') ||
                     (a == u'!' && (b == u'=' || b == u'<' || b == u'>')) || (a == u'|' && b == u'|') ||
                     (a == u':' && b == u':');
    return two ? i + 2 : i + 1;
}

}  // namespace

// Where the token starting at i ends, and what it is.
qsizetype ScanSqlToken(Text s, qsizetype i, Kind& kind) {
    const QChar c = s[i];
    const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
    if (IsBlank(c)) {
        kind = Kind::Blank;
        while (i < s.size() && IsBlank(s[i])) ++i;
        return i;
    }
    if (c == u'-' && next == u'-') {
        kind = Kind::Comment;
        // A line comment stops before its newline, so the newline starts the next Blank token.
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
        // Scanning starts at the quote after N, so the token's text still includes the N.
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
    if (IsDigit(c) || (c == u'.' && IsDigit(next))) {
        kind = Kind::Number;
        return SkipNumber(s, i);
    }
    if (IsWordStart(c)) {
        kind = Kind::Word;
        ++i;
        while (i < s.size() && IsSqlWordPart(s[i])) ++i;
        return i;
    }
    // Any other character becomes a symbol, one or two characters long.
    kind = Kind::Symbol;
    return SkipSymbol(s, i);
}

namespace {

// Upper case of an ASCII word in `buffer`; false when the word is longer or
// not ASCII, which the callers then read the slow way.
bool AsciiUpper(QStringView text, char16_t* buffer, qsizetype capacity) {
    // Words longer than the buffer or with any non-ASCII character are refused; only a-z change,
    // other ASCII characters are copied as they are.
    if (text.size() > capacity) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= 0x80) return false;
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        buffer[i] = c;
    }
    return true;
}

qsizetype SkipBlanksAndComments(QStringView s, qsizetype i) {
    while (i < s.size()) {
        // Unlike IsBlank, QChar::isSpace is asked of every character, ASCII included.
        if (s[i].isSpace()) {
            ++i;
        } else if (s.mid(i).startsWith(u"--")) {
            const qsizetype end = s.indexOf(u'\n', i);
            i = end < 0 ? s.size() : end;
        } else if (s.mid(i).startsWith(u"/*")) {
            const qsizetype end = s.indexOf(u"*/", i + 2);
            i = end < 0 ? s.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

bool SqlToken::isWord(const char* upperCaseWord) const {
    // Matching lengths are required before the case-insensitive compare, which then tells only the
    // spelling.
    return kind == Kind::Word && text.size() == qsizetype(qstrlen(upperCaseWord)) && text.compare(QLatin1String(upperCaseWord), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isSymbol(const char* symbol) const {
    return kind == Kind::Symbol && text == QLatin1String(symbol);
}

namespace {

// Most tokens of a statement are one character (a blank, a comma, a
// parenthesis): they share one string each instead of a copy apiece.
const QString& OneCharacterText(char16_t c) {
    // Built once, on the first call; TokenizeSql asks only for characters below 128, so the index
    // stays in range.
    static const std::array<QString, 128> texts = [] {
        std::array<QString, 128> t;
        for (char16_t k = 0; k < 128; ++k) t[k] = QString(QChar(k));
        return t;
    }();
    return texts[c];
}

}  // namespace

QVector<SqlToken> TokenizeSql(const QString& sql) {
    QVector<SqlToken> tokens;
    // The reservation guesses about three characters per token and does not bound the count.
    tokens.reserve(sql.size() / 3 + 4);
    const Text s(sql);
    qsizetype i = 0;
    while (i < s.size()) {
        Kind kind = Kind::Symbol;
        const qsizetype end = ScanSqlToken(s, i, kind);
        const char16_t first = sql[i].unicode();
        // Only one-character ASCII tokens share the table strings; every other token copies its
        // slice of the text.
        tokens.append(SqlToken{kind, end - i == 1 && first < 128 ? OneCharacterText(first) : sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

bool IsClosedQuote(Kind kind, QStringView t) {
    // Dropping the N leaves the opening quote at index 0, so the loop below starts after it for
    // every quoted kind.
    if (kind == Kind::NText) t = t.mid(1);
    char16_t close = u'\'';
    if (kind == Kind::BracketName) close = u']';
    else if (kind == Kind::QuotedName) close = u'"';
    else if (kind != Kind::Text && kind != Kind::NText) return true;
    // The first lone closing character ends the token; a doubled one stands for itself.
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t[i].unicode() != close) continue;
        if (i + 1 < t.size() && t[i + 1].unicode() == close) {
            ++i;
            continue;
        }
        // Example: 'a' closes at index 2, its last, and yields true; 'a'' has its last two quotes
        // paired as a doubled one, the loop ends with no lone quote, and false comes back.
        return i == t.size() - 1;
    }
    return false;
}

const SqlToken& TokenAt(const QVector<SqlToken>& tokens, qsizetype i) {
    static const SqlToken none;
    return i >= 0 && i < tokens.size() ? tokens[i] : none;
}

QString UnquotedText(const SqlToken& token) {
    QStringView t(token.text);
    QLatin1String doubled("''");
    switch (token.kind) {
    case Kind::NText: t = t.mid(1); break;
    case Kind::Text: break;
    case Kind::BracketName: doubled = QLatin1String("]]"); break;
    case Kind::QuotedName: doubled = QLatin1String("\"\""); break;
    default: return token.text;
    }
    const QLatin1String close = doubled.left(1);
    // The closing character is dropped only when present and not the opening one, so ' alone gives
    // an empty text and an unterminated token keeps its last character.
    if (t.size() >= 2 && t.endsWith(close)) t.chop(1);
    t = t.mid(1);
    QString out = t.toString();
    // Example: [a]]b] loses its brackets to a]]b, and the doubled "]]" then becomes "]", giving
    // a]b.
    if (t.contains(doubled)) out.replace(doubled, close);
    return out;
}

QString TextLiteral(const QString& text) {
    // The quote count sizes the result exactly: it's has 4 characters and 1 quote, so 4 + 1 + 2 =
    // 7 for 'it''s'.
    const qsizetype quotes = text.count(u'\'');
    QString literal(text.size() + quotes + 2, Qt::Uninitialized);
    QChar* out = literal.data();
    *out++ = u'\'';
    for (const QChar c : text) {
        *out++ = c;
        if (c == u'\'') *out++ = c;
    }
    *out = u'\'';
    return literal;
}

UpperCase::UpperCase(QStringView text) {
    // A null fallback_ marks that the buffer holds the word; view() and isIn test it the same way.
    if (AsciiUpper(text, buffer_, std::size(buffer_))) size_ = text.size();
    else fallback_ = text.toString().toUpper();
}

bool UpperCase::isIn(const QSet<QString>& upperCaseWords) const {
    if (!fallback_.isNull()) return upperCaseWords.contains(fallback_);
    // fromRawData wraps the buffer without copying it, so the string lives only as long as this
    // object.
    return upperCaseWords.contains(QString::fromRawData(reinterpret_cast<const QChar*>(buffer_), size_));
}

QString LeadingKeyword(QStringView sql) {
    const qsizetype start = SkipBlanksAndComments(sql, 0);
    if (start >= sql.size() || !IsWordStart(sql[start])) return {};
    // N followed by a quote starts an NText literal, not a keyword, so the result is empty.
    if ((sql[start] == u'N' || sql[start] == u'n') && start + 1 < sql.size() && sql[start + 1] == u'\'') return {};
    qsizetype end = start + 1;
    while (end < sql.size() && IsSqlWordPart(sql[end])) ++end;
    return sql.mid(start, end - start).toString().toUpper();
}

qsizetype NextSignificant(const QVector<SqlToken>& tokens, qsizetype from) {
    while (from < tokens.size() && tokens[from].isBlankOrComment()) ++from;
    return from;
}

qsizetype PreviousSignificant(const QVector<SqlToken>& tokens, qsizetype from) {
    // A start past the end is pulled back to the last token; on an empty vector this gives -1 and
    // the loop does not run.
    if (from >= tokens.size()) from = tokens.size() - 1;
    while (from >= 0 && tokens[from].isBlankOrComment()) --from;
    return from;
}

QString JoinedText(const QVector<SqlToken>& tokens, qsizetype begin, qsizetype end) {
    QString text;
    for (qsizetype i = std::max<qsizetype>(begin, 0); i < end && i < tokens.size(); ++i) text += tokens[i].text;
    return text;
}

qsizetype MatchingOpenParen(const QVector<SqlToken>& tokens, qsizetype close) {
    int depth = 0;
    // Walking back from `close`, each ')' raises the depth and each '(' lowers it; the '(' that
    // brings it back to zero is the match.
    for (qsizetype i = std::min(close, tokens.size() - 1); i >= 0; --i) {
        if (tokens[i].isSymbol(')')) ++depth;
        else if (tokens[i].isSymbol('(') && --depth == 0) return i;
    }
    return -1;
}

qsizetype MatchingParen(const QVector<SqlToken>& tokens, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens[i].isSymbol('(')) ++depth;
        else if (tokens[i].isSymbol(')') && --depth == 0) return i;
    }
    // With no closing paren, the size stands for "past the end", as NextSignificant also uses.
    return tokens.size();
}

}  // namespace qz::sql
