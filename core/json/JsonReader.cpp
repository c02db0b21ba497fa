#include "core/json/JsonReader.h"

#include "base/VbError.h"
#include "core/json/cStringBuilder.h"

namespace qz {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The reader's module state: the faults of the current parse, how deep the
// containers being read are nested, and whether a too deep nesting made the
// parse give up on the rest of the text.
struct ReaderState {
    QString errors;
    int depth = 0;
    bool abandoned = false;
};
thread_local ReaderState state;

class NestingGuard {
public:
    NestingGuard() { ++state.depth; }
    // Once the outermost container is left the give-up has done its work; a
    // later direct call of a reading function must read in full again.
    ~NestingGuard() {
        if (--state.depth == 0) state.abandoned = false;
    }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool exceeded() const { return state.depth > kMaxJsonNesting; }
};

// The character at a 1-based position; a null character past the end.
QChar charAt(const QString& text, qsizetype position) {
    return position >= 1 && position <= text.size() ? text[position - 1] : QChar();
}

QString midText(const QString& text, qsizetype position, qsizetype count = -1) {
    return text.mid(position - 1, count);
}

bool isPastEnd(const QString& text, qsizetype position) { return position > text.size(); }

void addFault(const QString& what, qsizetype position, const QString& shown) {
    state.errors += what + QString::number(position) + QStringLiteral(" : ") + shown + kLineEnd;
}

// Giving up on the rest of the text keeps the enclosing containers from
// reading on inside a nesting they could not follow.
void abandonTooDeep(const QString& text, qsizetype& position) {
    addFault(QStringLiteral("Nesting level exceeded at position "), position, midText(text, position, 20));
    position = text.size() + 1;
    state.abandoned = true;
}

bool isNumberChar(QChar c) { return QStringLiteral("+-0123456789.eE").contains(c); }

bool isKeyBlank(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char(' ');
}

int hexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

// Up to four hexadecimal digits, stopping at the first other character.
QChar unicodeEscape(const QString& digits) {
    char16_t code = 0;
    for (QChar c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) break;
        code = char16_t(code * 16 + digit);
    }
    return QChar(code);
}

// The character a backslash escape gives, or a null character when the
// backslash is simply dropped.
QChar simpleEscape(QChar c) {
    switch (c.unicode()) {
    case '"': case '\\': case '/': case '\'': return c;
    case 'b': return QChar(8);
    case 'f': return QChar(12);
    case 'n': return QChar(10);
    case 'r': return QChar(13);
    case 't': return QChar(9);
    default: return QChar();
    }
}

void readEscape(const QString& text, qsizetype& position, cStringBuilder& out) {
    ++position;
    const QChar c = charAt(text, position);
    if (c == QLatin1Char('u')) {
        ++position;
        out.Append(QString(unicodeEscape(midText(text, position, 4))));
        position += 4;
        return;
    }
    const QChar escaped = simpleEscape(c);
    if (escaped.isNull()) return;
    out.Append(QString(escaped));
    ++position;
}

// How an object or an array is written, and how a wrong start is reported.
struct ContainerForm {
    QChar open;
    QChar close;
    QString invalidFault;
    qsizetype shownOfInvalid;  // characters of the text the fault shows; -1 for all the rest
};

// Reads a container at `position` up to its closing character: members may
// be separated by commas or not. readMember reads one member and returns
// false when the container can be read no further.
template <typename ReadMember>
void readContainer(const QString& text, qsizetype& position, const ContainerForm& form, ReadMember readMember) {
    SkipJsonBlanks(text, position);
    if (charAt(text, position) != form.open) {
        addFault(form.invalidFault, position, midText(text, position, form.shownOfInvalid));
        return;
    }
    const NestingGuard nesting;
    if (nesting.exceeded()) {
        abandonTooDeep(text, position);
        return;
    }
    ++position;
    for (;;) {
        SkipJsonBlanks(text, position);
        const QChar c = charAt(text, position);
        if (c == form.close) {
            ++position;
            return;
        }
        if (c == QLatin1Char(',')) {
            ++position;
            SkipJsonBlanks(text, position);
        } else if (isPastEnd(text, position)) {
            state.errors += QStringLiteral("Missing '") + form.close + QStringLiteral("': ") + text.right(20) + kLineEnd;
            return;
        }
        if (!readMember() || state.abandoned) return;
    }
}

}  // namespace

JsonValue ParseJson(const QString& text) {
    state = ReaderState{};
    qsizetype position = 1;
    try {
        SkipJsonBlanks(text, position);
        const QChar c = charAt(text, position);
        if (c == QLatin1Char('{')) return JsonValue(ParseJsonObject(text, position));
        if (c == QLatin1Char('[')) return JsonValue(ParseJsonArray(text, position));
    } catch (const VbError&) {
        return JsonValue();
    }
    state.errors = QStringLiteral("Invalid JSON");
    return JsonValue();
}

QString JsonParserErrors() { return state.errors; }

void SkipJsonBlanks(const QString& text, qsizetype& position) {
    bool pending = false;   // the last character was "/" or "*"
    bool skipping = false;  // inside a comment
    bool block = false;     // inside a block comment
    for (; position >= 1 && position <= text.size(); ++position) {
        const QChar c = text[position - 1];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!block) pending = skipping = false;
        } else if (c == QLatin1Char('\t') || c == QLatin1Char(' ') || c == QLatin1Char('(') ||
                   c == QLatin1Char(')')) {
        } else if (c == QLatin1Char('/')) {
            if (!block) {
                skipping = pending;
                pending = !pending;
            } else if (pending) {
                pending = skipping = block = false;
            }
        } else if (c == QLatin1Char('*')) {
            if (pending) {
                pending = false;
                skipping = block = true;
            } else {
                pending = true;
            }
        } else if (!skipping) {
            return;
        }
    }
}

JsonValue ParseJsonValue(const QString& text, qsizetype& position) {
    SkipJsonBlanks(text, position);
    switch (charAt(text, position).unicode()) {
    case '{': return JsonValue(ParseJsonObject(text, position));
    case '[': return JsonValue(ParseJsonArray(text, position));
    case '"': case '\'': return JsonValue(ParseJsonString(text, position));
    case 't': case 'f': return JsonValue(ParseJsonBoolean(text, position));
    case 'n': return ParseJsonNull(text, position);
    default: return ParseJsonNumber(text, position);
    }
}

JsonDictionaryPtr ParseJsonObject(const QString& text, qsizetype& position) {
    auto dictionary = std::make_shared<JsonDictionary>();
    readContainer(text, position, {u'{', u'}', QStringLiteral("Invalid Object at position "), -1}, [&] {
        const QString key = ParseJsonKey(text, position);
        try {
            dictionary->Add(key, ParseJsonValue(text, position));
        } catch (const VbError& error) {
            state.errors += error.description + QStringLiteral(": ") + key + kLineEnd;
            return false;
        }
        return true;
    });
    return dictionary;
}

JsonListPtr ParseJsonArray(const QString& text, qsizetype& position) {
    auto list = std::make_shared<JsonList>();
    readContainer(text, position, {u'[', u']', QStringLiteral("Invalid Array at position "), 20}, [&] {
        const qsizetype before = position;
        try {
            list->Add(ParseJsonValue(text, position));
        } catch (const VbError& error) {
            state.errors += error.description + QStringLiteral(": ") + midText(text, position, 20) + kLineEnd;
            return false;
        }
        // A misspelt true, false or null is reported but not consumed; reading
        // on would meet it again for ever.
        return position != before || isPastEnd(text, position);
    });
    return list;
}

QString ParseJsonKey(const QString& text, qsizetype& position) {
    SkipJsonBlanks(text, position);
    QString key;
    bool inDouble = false;
    bool inSingle = false;
    while (position >= 1 && position <= text.size()) {
        const QChar c = text[position - 1];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            bool& open = c == QLatin1Char('"') ? inDouble : inSingle;
            open = !open;
            ++position;
            if (!open) {
                SkipJsonBlanks(text, position);
                if (charAt(text, position) != QLatin1Char(':')) {
                    addFault(QStringLiteral("Invalid Key at position "), position, key);
                    return key;
                }
            }
        } else if (c == QLatin1Char(':')) {
            ++position;
            if (!inDouble && !inSingle) return key;
            key += c;
        } else {
            if (!isKeyBlank(c)) key += c;
            ++position;
        }
    }
    return key;
}

QString ParseJsonString(const QString& text, qsizetype& position) {
    SkipJsonBlanks(text, position);
    const QChar quote = charAt(text, position);
    ++position;
    cStringBuilder out;
    while (position >= 1 && position <= text.size()) {
        const QChar c = text[position - 1];
        if (c == QLatin1Char('\\')) {
            readEscape(text, position, out);
        } else if (c == quote) {
            ++position;
            return out.toString();
        } else {
            qsizetype end = position;
            while (end < text.size() && text[end] != quote && text[end] != QLatin1Char('\\')) ++end;
            out.Append(midText(text, position, end - position + 1));
            position = end + 1;
        }
    }
    return out.toString();
}

JsonValue ParseJsonNumber(const QString& text, qsizetype& position) {
    SkipJsonBlanks(text, position);
    const qsizetype start = position;
    for (; position >= 1 && position <= text.size(); ++position) {
        if (!isNumberChar(text[position - 1]))
            return JsonValue(Decimal::fromJsonText(midText(text, start, position - start)));
    }
    return JsonValue();
}

bool ParseJsonBoolean(const QString& text, qsizetype& position) {
    SkipJsonBlanks(text, position);
    if (midText(text, position, 4) == QLatin1String("true")) {
        position += 4;
        return true;
    }
    if (midText(text, position, 5) == QLatin1String("false")) {
        position += 5;
        return false;
    }
    addFault(QStringLiteral("Invalid Boolean at position "), position, midText(text, position));
    return false;
}

JsonValue ParseJsonNull(const QString& text, qsizetype& position) {
    SkipJsonBlanks(text, position);
    if (midText(text, position, 4) == QLatin1String("null")) {
        position += 4;
        return JsonValue::null();
    }
    addFault(QStringLiteral("Invalid null value at position "), position, midText(text, position));
    return JsonValue();
}

}  // namespace qz
