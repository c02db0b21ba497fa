#include "outside/data/dialect/LiteralLifting.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace qz::sql {

namespace {

using Kind = SqlToken::Kind;

bool IsDigits(QStringView text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Whether a literal can leave the text, and as what. Taking it out must not
// change how the characters around it read: a number glued to a word or a
// point (12abc, a.5) and a quote glued to a word (x'0A', SQLite's blob) stay.
std::optional<LiteralClass> Liftable(Kind kind, QStringView text, QChar before, QChar after) {
    const bool gluedBefore = !before.isNull() && (IsSqlWordPart(before) || before == u'.');
    switch (kind) {
    case Kind::Text:
    case Kind::NText:
        if (!before.isNull() && IsSqlWordPart(before)) return std::nullopt;
        return LiteralClass::Text;
    case Kind::Number:
        if (gluedBefore || (!after.isNull() && (IsSqlWordPart(after) || after == u'.'))) return std::nullopt;
        if (IsDigits(text)) return text.size() <= 18 ? std::optional(LiteralClass::Integer) : std::nullopt;
        return LiteralClass::Real;
    default: return std::nullopt;
    }
}

constexpr char16_t kLastMarker = static_cast<char16_t>(LiteralClass::Real);

}  // namespace

namespace {

constexpr bool IsPlainWordStart(char16_t c) {
    return ((c | 0x20) >= u'a' && (c | 0x20) <= u'z') || c == u'_' || c == u'@' || c == u'#';
}

// Whether the ASCII character at i starts a token that may hold a literal,
// or one whose end the scanner must find (a comment, a quoted name).
bool StartsScannedToken(QStringView s, qsizetype i) {
    const char16_t c = s[i].unicode();
    const char16_t next = i + 1 < s.size() ? s[i + 1].unicode() : u'\0';
    switch (c) {
    case u'\'': case u'[': case u'"': return true;
    case u'N': case u'n': return next == u'\'';
    case u'-': return next == u'-';
    case u'/': return next == u'*';
    case u'.': return next >= u'0' && next <= u'9';
    default: return c >= u'0' && c <= u'9';
    }
}

// What SkipPlain asks of an ASCII character, read from a table: whether it
// starts a word, goes on one, or may start a token of its own.
enum PlainClass : quint8 { kWordStart = 1, kWordPart = 2, kMayStartToken = 4 };

constexpr std::array<quint8, 128> PlainClasses() {
    std::array<quint8, 128> classes{};
    for (char16_t c = 0; c < 128; ++c) {
        quint8 cls = 0;
        if (IsPlainWordStart(c)) cls |= kWordStart | kWordPart;
        if ((c >= u'0' && c <= u'9') || c == u'$') cls |= kWordPart;
        switch (c) {
        case u'\'': case u'[': case u'"': case u'N': case u'n': case u'-': case u'/': case u'.': cls |= kMayStartToken; break;
        default:
            if (c >= u'0' && c <= u'9') cls |= kMayStartToken;
        }
        classes[c] = cls;
    }
    return classes;
}

constexpr std::array<quint8, 128> kPlainClasses = PlainClasses();

// Where the plain part from i ends: blanks, words and symbols of ASCII,
// read as ScanSqlToken reads them, up to the first character that starts
// anything else. A symbol is passed one character at a time: none of the
// second characters of SQL's two-character operators starts a token.
qsizetype SkipPlain(QStringView s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar* text = s.data();
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) return i;
        const quint8 cls = kPlainClasses[c];
        if ((cls & kMayStartToken) && StartsScannedToken(s, i)) return i;
        ++i;
        if (!(cls & kWordStart)) continue;
        for (; i < n; ++i) {
            const char16_t part = text[i].unicode();
            if (part >= 0x80 ? !IsSqlWordPart(text[i]) : !(kPlainClasses[part] & kWordPart)) break;
        }
    }
    return i;
}

}  // namespace

// One pass over the batch: its plain stretches are skipped at once, every
// other token is read by ScanSqlToken, as TokenizeSql would; the shape is
// written once the literals are known.
std::optional<BatchShape> ShapeOfBatch(const QString& batch) {
    const QStringView s(batch);
    // Looked at whole, without stopping at the first: the loop runs eight
    // characters at a time, and a marker in a batch is rare.
    const char16_t* chars = s.utf16();
    unsigned anyMarker = 0;
    for (qsizetype i = 0; i < s.size(); ++i) anyMarker |= unsigned(chars[i] <= kLastMarker);
    if (anyMarker) return std::nullopt;
    BatchShape out;
    out.literals.reserve(16);
    qsizetype lifted = 0;  // characters the literals take
    for (qsizetype i = SkipPlain(s, 0); i < s.size(); i = SkipPlain(s, i)) {
        Kind kind = Kind::Blank;
        const qsizetype end = ScanSqlToken(s, i, kind);
        if (kind == Kind::Text || kind == Kind::NText || kind == Kind::Number) {
            const QStringView text = s.mid(i, end - i);
            // A quote is read up to its closing one: only a text that runs to
            // the end of the batch may be left open.
            if (kind != Kind::Number && end == s.size() && !IsClosedQuote(kind, text)) return std::nullopt;
            const QChar before = i > 0 ? s[i - 1] : QChar();
            const QChar after = end < s.size() ? s[end] : QChar();
            if (const auto cls = Liftable(kind, text, before, after)) {
                out.literals.push_back({*cls, i, end - i});
                lifted += end - i;
            }
        }
        i = end;
    }
    out.shape = QString(s.size() - lifted + static_cast<qsizetype>(out.literals.size()), Qt::Uninitialized);
    QChar* shape = out.shape.data();
    qsizetype copied = 0;
    for (const LiteralSpan& literal : out.literals) {
        shape = std::copy(s.begin() + copied, s.begin() + literal.start, shape);
        *shape++ = QChar(static_cast<char16_t>(literal.kind));
        copied = literal.start + literal.length;
    }
    std::copy(s.begin() + copied, s.end(), shape);
    return out;
}

int MarkLiftableLiterals(QVector<SqlToken>& t) {
    int count = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        SqlToken& tk = t[i];
        tk.literal = -1;
        if (tk.kind != Kind::Text && tk.kind != Kind::NText && tk.kind != Kind::Number) continue;
        const QChar before = i > 0 && !t[i - 1].text.isEmpty() ? t[i - 1].text.back() : QChar();
        const QChar after = i + 1 < t.size() && !t[i + 1].text.isEmpty() ? t[i + 1].text.front() : QChar();
        if (Liftable(tk.kind, tk.text, before, after)) tk.literal = count++;
    }
    return count;
}

namespace {

// One level of parentheses as the walk over a statement sees it.
struct Level {
    enum class Clause { Values, SelectList, Syntax };
    enum class Call { None, Convert, Cast, DatePart };
    Clause clause = Clause::Values;
    bool syntaxInside = false;  // a level inside syntax is syntax throughout
    Call call = Call::None;
    int argument = 0;
    bool afterAs = false;

    bool valuesHere() const {
        if (syntaxInside || clause != Clause::Values) return false;
        switch (call) {
        case Call::Convert: return argument == 1;
        case Call::Cast: return !afterAs;
        case Call::DatePart: return argument != 0;
        case Call::None: return true;
        }
        return true;
    }
};

Level::Call CallOf(const SqlToken& name) {
    static const QSet<QString> dateParts{"DATEADD", "DATEDIFF", "DATEPART", "DATENAME"};
    if (name.kind != Kind::Word) return Level::Call::None;
    if (name.isWord("CONVERT")) return Level::Call::Convert;
    if (name.isWord("CAST")) return Level::Call::Cast;
    return ContainsUpper(dateParts, name.text) ? Level::Call::DatePart : Level::Call::None;
}

// Markers of parameters SQLite would read in the text: ?, :name, $name, @name.
bool HoldsParameters(const QVector<SqlToken>& t) {
    for (const SqlToken& tk : t) {
        if (tk.isSymbol('?') || tk.isSymbol(':') || tk.isSymbol('$')) return true;
        if (tk.kind == Kind::Word && tk.text.startsWith(u'@') && !tk.isWord("@@IDENTITY")) return true;
    }
    return false;
}

void EnterClause(Level& level, const QVector<SqlToken>& t, qsizetype i) {
    using Clause = Level::Clause;
    static const QSet<QString> values{"FROM", "WHERE", "HAVING", "SET", "VALUES", "ON", "INTO", "UNION", "EXCEPT",
                                      "INTERSECT"};
    const SqlToken& tk = t[i];
    if (tk.isWord("SELECT")) level.clause = Clause::SelectList;
    else if ((tk.isWord("ORDER") || tk.isWord("GROUP")) && TokenAt(t, NextSignificant(t, i + 1)).isWord("BY"))
        level.clause = Clause::Syntax;
    else if (tk.isWord("LIMIT") || tk.isWord("OFFSET")) level.clause = Clause::Syntax;
    else if (ContainsUpper(values, tk.text)) level.clause = Clause::Values;
    else if (tk.isWord("AS") && level.call == Level::Call::Cast) level.afterAs = true;
}

}  // namespace

std::vector<bool> AtValuePositions(const QVector<SqlToken>& t) {
    static const QSet<QString> liftingVerbs{"SELECT", "INSERT", "UPDATE", "DELETE"};
    std::vector<bool> values(static_cast<size_t>(t.size()), false);
    const qsizetype first = NextSignificant(t, 0);
    if (first >= t.size() || t[first].kind != Kind::Word || !ContainsUpper(liftingVerbs, t[first].text) ||
        HoldsParameters(t))
        return values;
    std::vector<Level> levels(1);
    qsizetype previous = -1;  // the previous significant token
    for (qsizetype i = first; i < t.size(); ++i) {
        const SqlToken& tk = t[i];
        if (tk.isBlankOrComment()) continue;
        const SqlToken& before = TokenAt(t, previous);
        if (tk.isSymbol('(')) {
            Level inner;
            inner.syntaxInside = !levels.back().valuesHere() || before.isWord("TOP") || before.isWord("WITH");
            inner.call = CallOf(before);
            levels.push_back(inner);
        } else if (tk.isSymbol(')')) {
            if (levels.size() > 1) levels.pop_back();
        } else if (tk.isSymbol(',')) {
            ++levels.back().argument;
        } else if (tk.kind == Kind::Word) {
            EnterClause(levels.back(), t, i);
        } else if (tk.literal >= 0) {
            values[static_cast<size_t>(i)] = levels.back().valuesHere() && !before.isWord("TOP");
        }
        previous = i;
    }
    return values;
}

LiteralClass ClassOfLiteral(const SqlToken& token) {
    if (token.kind != Kind::Number) return LiteralClass::Text;
    return IsDigits(token.text) ? LiteralClass::Integer : LiteralClass::Real;
}

QStringView QuotedLiteralInner(QStringView literal) {
    if (literal.startsWith(u'N') || literal.startsWith(u'n')) literal = literal.mid(1);
    if (literal.size() >= 2 && literal.endsWith(u'\'')) literal.chop(1);
    return literal.mid(1);
}

QStringView TextLiteralValue(QStringView literal, QString& owned) {
    const QStringView inner = QuotedLiteralInner(literal);
    // Looked at here rather than searched: most literals are a few characters.
    if (std::find(inner.begin(), inner.end(), QChar(u'\'')) == inner.end()) return inner;
    owned = inner.toString().replace(QLatin1String("''"), QLatin1String("'"));
    return owned;
}

}  // namespace qz::sql
