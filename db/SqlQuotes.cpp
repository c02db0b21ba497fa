#include "db/SqlQuotes.h"

#include "base/Text.h"

#include <QVarLengthArray>

#include <algorithm>

namespace qz {

namespace {
constexpr QChar kQuote = u'\'';
constexpr QChar kMaskMark = QChar(0x01);

struct Span {
    qsizetype begin;
    qsizetype end;        // past its closing apostrophe, or the text's end when it is never closed
    bool closed = true;
};
using Spans = QVarLengthArray<Span, 16>;

// The quoted literal that opens at `open`.
Span QuotedAt(QStringView sql, qsizetype open) {
    const qsizetype n = sql.size();
    qsizetype j = open + 1;
    while (j < n) {
        if (sql[j] == kQuote) {
            if (j + 1 < n && sql[j + 1] == kQuote) {
                j += 2;
                continue;
            }
            return {open, j + 1, true};
        }
        ++j;
    }
    return {open, n, false};
}

// The quoted literals of a text, in order.
Spans QuotedSpans(QStringView sql) {
    Spans spans;
    for (qsizetype i = sql.indexOf(kQuote); i >= 0; i = sql.indexOf(kQuote, i)) {
        spans.append(QuotedAt(sql, i));
        i = spans.back().end;
    }
    return spans;
}

bool TouchesQuoted(const Spans& spans, qsizetype begin, qsizetype end) {
    // The first literal that ends after `begin` is the only one that can reach into [begin, end).
    const auto it = std::upper_bound(spans.begin(), spans.end(), begin,
                                     [](qsizetype at, const Span& s) { return at < s.end; });
    return it != spans.end() && it->begin < end;
}

// ReplaceText on one stretch of plain SQL, appended to `out`.
void AppendReplaced(QString& out, QStringView plain, QStringView find, QStringView with) {
    qsizetype from = 0;
    for (qsizetype at = IndexOfText(plain, find); at >= 0; at = IndexOfText(plain, find, from)) {
        out += plain.mid(from, at - from);
        out += with;
        from = at + find.size();
    }
    out += plain.mid(from);
}

}  // namespace

QList<SqlStretch> SplitQuoted(const QString& sql) {
    QList<SqlStretch> stretches;
    const QStringView text(sql);
    qsizetype plain = 0;
    for (const Span& quoted : QuotedSpans(text)) {
        if (quoted.begin > plain) stretches.append({sql.mid(plain, quoted.begin - plain), false, true});
        stretches.append({sql.mid(quoted.begin, quoted.end - quoted.begin), true, quoted.closed});
        plain = quoted.end;
    }
    if (plain < text.size()) stretches.append({sql.mid(plain), false, true});
    return stretches;
}

QString MapOutsideQuotes(const QString& sql, const std::function<QString(const QString&)>& rewrite) {
    QString out;
    out.reserve(sql.size());
    for (const SqlStretch& stretch : SplitQuoted(sql)) out += stretch.quoted ? stretch.text : rewrite(stretch.text);
    return out;
}

// As MapOutsideQuotes with ReplaceText, without taking the text apart.
QString ReplaceOutsideQuotes(const QString& sql, const QString& find, const QString& with) {
    if (find.isEmpty() || IndexOfText(sql, find) < 0) return sql;
    if (!sql.contains(kQuote)) return ReplaceText(sql, find, with);
    QString out;
    out.reserve(sql.size());
    const QStringView text(sql);
    qsizetype plain = 0;
    for (const Span& quoted : QuotedSpans(text)) {
        AppendReplaced(out, text.mid(plain, quoted.begin - plain), find, with);
        out += text.mid(quoted.begin, quoted.end - quoted.begin);
        plain = quoted.end;
    }
    AppendReplaced(out, text.mid(plain), find, with);
    return out;
}

QString MaskQuoted(const QString& sql) {
    if (!sql.contains(kQuote)) return sql;
    QString out;
    out.reserve(sql.size());
    for (const SqlStretch& stretch : SplitQuoted(sql))
        out += stretch.quoted ? QString(stretch.text.size(), kMaskMark) : stretch.text;
    return out;
}

// The first place the word stands in the text whose characters all lie
// outside quoted literals: where it stands in MaskQuoted's text, since the
// word itself holds no mask mark.
int IndexOutsideQuotes(const QString& sql, const QString& find, int from) {
    qsizetype at = IndexOfText(sql, find, from);
    if (at < 0) return -1;
    if (find.isEmpty() || find.contains(kMaskMark))
        return static_cast<int>(MaskQuoted(sql).indexOf(find, from, Qt::CaseInsensitive));
    if (!sql.contains(kQuote)) return static_cast<int>(at);
    const Spans quoted = QuotedSpans(sql);
    for (; at >= 0; at = IndexOfText(sql, find, at + 1))
        if (!TouchesQuoted(quoted, at, at + find.size())) return static_cast<int>(at);
    return -1;
}

bool ContainsOutsideQuotes(const QString& sql, const QString& find) {
    return IndexOutsideQuotes(sql, find) >= 0;
}

}  // namespace qz
