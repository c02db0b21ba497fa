#include "db/SqlQuotes.h"

#include "base/Text.h"

namespace qz {

namespace {
constexpr QChar kQuote = u'\'';
constexpr QChar kMaskMark = QChar(0x01);
}  // namespace

QList<SqlPiece> SplitQuoted(const QString& sql) {
    QList<SqlPiece> pieces;
    int plainStart = 0;
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        if (sql[i] != kQuote) {
            ++i;
            continue;
        }
        if (i > plainStart) pieces.append({sql.mid(plainStart, i - plainStart), false, true});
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
        pieces.append({sql.mid(i, end - i), true, closed});
        i = end;
        plainStart = end;
    }
    if (plainStart < n) pieces.append({sql.mid(plainStart), false, true});
    return pieces;
}

QString MapOutsideQuotes(const QString& sql, const std::function<QString(const QString&)>& rewrite) {
    QString out;
    out.reserve(sql.size());
    for (const SqlPiece& piece : SplitQuoted(sql)) out += piece.quoted ? piece.text : rewrite(piece.text);
    return out;
}

QString ReplaceOutsideQuotes(const QString& sql, const QString& find, const QString& with) {
    if (!sql.contains(kQuote)) return ReplaceText(sql, find, with);
    return MapOutsideQuotes(sql, [&](const QString& plain) { return ReplaceText(plain, find, with); });
}

QString MaskQuoted(const QString& sql) {
    if (!sql.contains(kQuote)) return sql;
    QString out;
    out.reserve(sql.size());
    for (const SqlPiece& piece : SplitQuoted(sql))
        out += piece.quoted ? QString(piece.text.size(), kMaskMark) : piece.text;
    return out;
}

int IndexOutsideQuotes(const QString& sql, const QString& find, int from) {
    return MaskQuoted(sql).indexOf(find, from, Qt::CaseInsensitive);
}

bool ContainsOutsideQuotes(const QString& sql, const QString& find) {
    return IndexOutsideQuotes(sql, find) >= 0;
}

}  // namespace qz
