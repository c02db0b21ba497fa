#include "db/SqlQuotes.h"

#include "base/Text.h"

namespace qz {

namespace {
constexpr QChar kQuote = u'\'';
constexpr QChar kMaskMark = QChar(0x01);
}  // namespace

QList<SqlStretch> SplitQuoted(const QString& sql) {
    QList<SqlStretch> stretches;
    int plainStart = 0;
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        if (sql[i] != kQuote) {
            ++i;
            continue;
        }
        if (i > plainStart) stretches.append({sql.mid(plainStart, i - plainStart), false, true});
        int j = i + 1;
        while (j < n) {
            if (sql[j] == kQuote) {
                if (j + 1 < n && sql[j + 1] == kQuote) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        const bool closed = j < n;
        const int end = closed ? j + 1 : n;
        stretches.append({sql.mid(i, end - i), true, closed});
        i = end;
        plainStart = end;
    }
    if (plainStart < n) stretches.append({sql.mid(plainStart), false, true});
    return stretches;
}

QString MapOutsideQuotes(const QString& sql, const std::function<QString(const QString&)>& rewrite) {
    QString out;
    out.reserve(sql.size());
    for (const SqlStretch& stretch : SplitQuoted(sql)) out += stretch.quoted ? stretch.text : rewrite(stretch.text);
    return out;
}

QString ReplaceOutsideQuotes(const QString& sql, const QString& find, const QString& with) {
    if (!sql.contains(find, Qt::CaseInsensitive)) return sql;
    if (!sql.contains(kQuote)) return ReplaceText(sql, find, with);
    return MapOutsideQuotes(sql, [&](const QString& plain) { return ReplaceText(plain, find, with); });
}

QString MaskQuoted(const QString& sql) {
    if (!sql.contains(kQuote)) return sql;
    QString out;
    out.reserve(sql.size());
    for (const SqlStretch& stretch : SplitQuoted(sql))
        out += stretch.quoted ? QString(stretch.text.size(), kMaskMark) : stretch.text;
    return out;
}

int IndexOutsideQuotes(const QString& sql, const QString& find, int from) {
    // Masking copies the whole text: not for a word it does not hold at all.
    if (sql.indexOf(find, from, Qt::CaseInsensitive) < 0) return -1;
    return MaskQuoted(sql).indexOf(find, from, Qt::CaseInsensitive);
}

bool ContainsOutsideQuotes(const QString& sql, const QString& find) {
    return IndexOutsideQuotes(sql, find) >= 0;
}

}  // namespace qz
