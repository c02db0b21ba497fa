/*
 * Translates SQL Server statement text into Oracle's dialect through a chain of text rewrites that
 * TranslateToOracle applies in a fixed order, each taking the previous one's output. Most rewrites
 * search a copy from MaskQuoted and use the positions found there on the real text, so quoted data
 * is never matched. The others go through SplitQuoted, MapOutsideQuotes or ReplaceOutsideQuotes.
 * The order matters: CONVERT must already be TO_CHAR when the style-103 rewrite looks for
 * "TO_CHAR(". DescartaNoOracle empties statements Oracle cannot run.
 */
#include "db/OracleDialect.h"

#include "base/DateText.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "db/SqlQuotes.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace qz {

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#'; }

int CountWords(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return static_cast<int>(text.split(blanks, Qt::SkipEmptyParts).size());
}

// The word TOP followed by a blank; a "top" inside a longer name is no row limit.
int FindTopWord(const QString& masked) {
    int p = masked.indexOf(QLatin1String("top "), 0, Qt::CaseInsensitive);
    // A match at position 0 is taken without a check; "stop " inside "SELECT stop FROM" has 's'
    // before it, so the search moves on.
    while (p >= 0 && p > 0 && IsWordChar(masked[p - 1]))
        p = masked.indexOf(QLatin1String("top "), p + 1, Qt::CaseInsensitive);
    return p;
}

QString RewriteTop(const QString& text) {
    const QString masked = MaskQuoted(text);
    const int top = FindTopWord(masked);
    if (top < 0) return text;
    const QString head = text.left(top);
    // Skipping the three letters of TOP and trimming gives, for "SELECT TOP 5 a FROM t", afterTop
    // "5 a FROM t", count "5" and rest "a FROM t".
    const QString afterTop = VbTrim(text.mid(top + 3));
    const int blank = afterTop.indexOf(u' ');
    // A count with nothing after it leaves no blank and is an invalid call.
    if (blank < 0) throw VbError(kErrInvalidCall);
    const QString count = afterTop.left(blank);
    QString rest = afterTop.mid(blank + 1);

    QString groupTail;
    QString orderTail;
    // A GROUP BY tail is taken in preference to an ORDER BY one, so only one of them is moved.
    if (const int g = masked.indexOf(QLatin1String(" GROUP BY "), 0, Qt::CaseInsensitive); g >= 0)
        groupTail = text.mid(g);
    else if (const int o = masked.indexOf(QLatin1String("ORDER BY "), 0, Qt::CaseInsensitive); o >= 0)
        orderTail = text.mid(o);
    const bool hasWhere = masked.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive);
    // The first WHERE decides between a new clause and an extra AND condition.
    const QString condition = (hasWhere ? QStringLiteral(" AND ROWNUM <= ") : QStringLiteral(" WHERE ROWNUM <= ")) + count;

    // The tail is cut out of rest and appended after the ROWNUM condition, so "… WHERE x=1 ORDER
    // BY a" ends as "… WHERE x=1 AND ROWNUM <= 5 ORDER BY a"; the extra blanks this leaves do not
    // change the SQL.
    if (!VbTrim(groupTail).isEmpty()) rest = ReplaceText(rest, VbTrim(groupTail), QStringLiteral(" "));
    if (!VbTrim(orderTail).isEmpty()) rest = ReplaceText(rest, VbTrim(orderTail), QStringLiteral(" "));
    return head + u' ' + rest + u' ' + condition + u' ' + groupTail + u' ' + orderTail;
}

QString RewriteLen(const QString& text) {
    // Only a leading blank and up to four blanks before "(" are recognised; "LEN(" at the very
    // start of the text stays.
    static const std::array kForms{" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("};
    QString out = text;
    for (const char* form : kForms) out = ReplaceOutsideQuotes(out, QLatin1String(form), QStringLiteral(" LENGTH("));
    return out;
}

QString RewriteBrackets(const QString& text) {
    return MapOutsideQuotes(text, [](QString plain) {
        // Bracketed identifiers become double-quoted ones, Oracle's quoted-name form.
        return plain.replace(u'[', u'"').replace(u']', u'"');
    });
}

// A quoted day/month/year date, a time of day after it allowed and dropped.
std::optional<QDate> QuotedDate(const QString& literal) {
    // Drops the surrounding quote marks.
    const QString inner = literal.mid(1, literal.size() - 2);
    if (!inner.contains(u'/')) return std::nullopt;
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(\\d{1,2}/\\d{1,2}/\\d{2,4})(\\s+\\d{1,2}:\\d{2}(:\\d{2})?)?\\s*$"));
    const auto match = shape.match(inner);
    if (!match.hasMatch()) return std::nullopt;
    const auto date = ParseDmy(match.captured(1));
    // A text that has the shape but is not a real date stays a plain quoted text.
    if (!date || !date->isValid()) return std::nullopt;
    return date;
}

QString RewriteDateLiterals(const QString& text) {
    QString out;
    for (const SqlStretch& stretch : SplitQuoted(text)) {
        if (!stretch.quoted) {
            out += stretch.text;
            continue;
        }
        // An unclosed quoted text cannot be told apart from data and is refused.
        if (!stretch.closed) throw VbError(kErrInvalidCall);
        const auto date = QuotedDate(stretch.text);
        // Any time of day is lost, since only the day, month and year are written.
        out += date ? QStringLiteral("TO_DATE('") + date->toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral("','DD/MM/YYYY')")
                    : stretch.text;
    }
    // A date the text already wrapped in TO_DATE with the same mask is wrapped once.
    const QString doubled = QStringLiteral("TO_DATE(TO_DATE(");
    // A source that already had TO_DATE('…','DD/MM/YYYY') now reads
    // TO_DATE(TO_DATE('…','DD/MM/YYYY'),'DD/MM/YYYY'); the two replacements remove the outer call.
    while (out.contains(doubled, Qt::CaseInsensitive)) {
        out = ReplaceText(out, doubled, QStringLiteral("TO_DATE("));
        out = ReplaceText(out, QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"));
    }
    return out;
}

// The arguments of the call whose "(" is at `open`, split at top-level commas;
// `close` receives the position of its ")". Empty when the call is not closed.
QStringList CallArguments(const QString& text, const QString& masked, int open, int& close) {
    QStringList args;
    int depth = 0;
    int argStart = open + 1;
    // Starting at the "(" itself makes the depth 1 for the call's own arguments, so only commas at
    // that level split them.
    for (int i = open; i < masked.size(); ++i) {
        const QChar c = masked[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth == 0) {
                args.append(text.mid(argStart, i - argStart).trimmed());
                close = i;
                return args;
            }
        } else if (c == u',' && depth == 1) {
            args.append(text.mid(argStart, i - argStart).trimmed());
            argStart = i + 1;
        }
    }
    // An unbalanced call gives an empty list, and the caller then renames only the function.
    return {};
}

// Oracle's INSTR takes the searched text first, CHARINDEX the sought one.
QString RewriteCharindex(const QString& text) {
    static const QString name = QStringLiteral("CHARINDEX");
    QString out = text;
    int from = 0;
    for (;;) {
        const QString masked = MaskQuoted(out);
        const int at = masked.indexOf(name, from, Qt::CaseInsensitive);
        if (at < 0) return out;
        int open = at + name.size();
        while (open < masked.size() && masked[open] == u' ') ++open;
        int close = -1;
        const QStringList args =
            open < masked.size() && masked[open] == u'(' ? CallArguments(out, masked, open, close) : QStringList();
        // CHARINDEX('a', nombre, 2) becomes InStr(nombre,'a',2).
        if (args.size() == 2 || args.size() == 3) {
            QStringList swapped{args[1], args[0]};
            if (args.size() == 3) swapped.append(args[2]);
            out.replace(at, close + 1 - at, QStringLiteral("InStr(") + swapped.join(u',') + u')');
        } else {
            out.replace(at, name.size(), QStringLiteral("InStr"));
        }
        // The text is masked again on each pass because the replacement moves later positions;
        // starting past the five letters of InStr keeps the same call from being found again.
        from = at + 5;
    }
}

QString RewriteConvert(const QString& text) {
    // Only these exact spellings, with no blanks, are rewritten.
    QString out = ReplaceOutsideQuotes(text, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    return ReplaceOutsideQuotes(out, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
}

// In Oracle the empty text is Null: "= ''" after the WHERE becomes IS NULL.
QString RewriteEmptyTextTests(const QString& text) {
    // Only the text after the first WHERE outside quotes is changed; a statement without one is
    // returned as it is.
    const int where = IndexOutsideQuotes(text, QStringLiteral("WHERE "));
    if (where < 0) return text;
    QString out = text.left(where);
    QString tail;
    for (const SqlStretch& stretch : SplitQuoted(text.mid(where))) {
        const bool emptyText = stretch.quoted && stretch.text == QLatin1String("''");
        // In "x = ''" the "= " is chopped and " IS NULL " is put in place of the quoted empty
        // text.
        if (emptyText && tail.endsWith(QLatin1String("= "))) {
            tail.chop(2);
            tail += QStringLiteral(" IS NULL ");
        } else if (emptyText && tail.endsWith(u'=')) {
            tail.chop(1);
            tail += QStringLiteral(" IS NULL ");
        } else {
            tail += stretch.text;
        }
    }
    return out + tail;
}

QString RewriteStyle103(const QString& text) {
    QString out = text;
    int from = 0;
    for (;;) {
        const QString masked = MaskQuoted(out);
        // The "103" must sit directly after the nearest "(" that opens TO_CHAR, so
        // CONVERT(NVARCHAR,fecha,103), already TO_CHAR(fecha,103), becomes
        // TO_CHAR(fecha,'DD/MM/YYYY').
        const int at = masked.indexOf(QLatin1String("103"), from);
        if (at < 0) return out;
        const int paren = masked.lastIndexOf(u'(', at);
        if (paren >= 7 && out.mid(paren - 7, 8).compare(QLatin1String("TO_CHAR("), Qt::CaseInsensitive) == 0)
            out.replace(at, 3, QStringLiteral("'DD/MM/YYYY'"));
        // The next search starts inside the new quoted mask, which the following MaskQuoted hides.
        from = at + 3;
    }
}

QString RewriteGetDate(const QString& text) {
    static const QRegularExpression getDate(QStringLiteral("GETDATE\\s*\\(\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Case and blanks inside the parentheses do not matter.
    return MapOutsideQuotes(text, [](QString plain) { return plain.replace(getDate, QStringLiteral("SYSDATE")); });
}

}  // namespace

QString TranslateToOracle(const QString& sql) {
    // Text of fewer than two words gets no rewrite, except that a lone LEN becomes LENGTH.
    if (CountWords(sql) < 2)
        return EqualsText(sql, QStringLiteral("LEN")) ? QStringLiteral("LENGTH") : sql;
    QString text = RewriteTop(sql);
    text = RewriteLen(text);
    text = RewriteBrackets(text);
    text = RewriteDateLiterals(text);
    text = RewriteCharindex(text);
    text = RewriteConvert(text);
    text = RewriteEmptyTextTests(text);
    text = RewriteStyle103(text);
    text = ReplaceOutsideQuotes(text, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    text = ReplaceOutsideQuotes(text, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return RewriteGetDate(text);
}

// The argument is emptied as well, so the caller's own copy shows the statement was dropped.
QString DescartaNoOracle(QString& statement) {
    if (ContainsOutsideQuotes(statement, QStringLiteral("SET NOCOUNT")) ||
        ContainsOutsideQuotes(statement, QStringLiteral("IF NOT EXIST"))) {
        statement.clear();
    }
    return statement;
}

}  // namespace qz
