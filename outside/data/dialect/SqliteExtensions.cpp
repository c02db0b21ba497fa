#include "outside/data/dialect/SqliteDialect.h"

#include <sqlite3.h>

#include <cstring>

namespace qz::sql {

namespace {

int TrimmedLength(const char* s, int n) {
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

// Ignores case (Unicode case folding) and trailing blanks, as SQL Server's
// default collations do. ASCII texts, nearly all keys, take a fast path that
// orders exactly as the folding comparison does (lower case).
int CompareText(void*, int lengthA, const void* a, int lengthB, const void* b) {
    const auto* x = static_cast<const char*>(a);
    const auto* y = static_cast<const char*>(b);
    const int n = TrimmedLength(x, lengthA), m = TrimmedLength(y, lengthB);
    for (int i = 0; i < n && i < m; ++i) {
        const auto cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
        if (cx >= 0x80 || cy >= 0x80) {
            return QString::compare(QString::fromUtf8(x, n), QString::fromUtf8(y, m), Qt::CaseInsensitive);
        }
        const int lx = (cx >= 'A' && cx <= 'Z') ? cx + 32 : cx;
        const int ly = (cy >= 'A' && cy <= 'Z') ? cy + 32 : cy;
        if (lx != ly) return lx - ly;
    }
    if (n == m) return 0;
    // The longer may still hold non-ASCII letters past the common prefix.
    const char* rest = n > m ? x + m : y + n;
    const int restLength = n > m ? n - m : m - n;
    for (int i = 0; i < restLength; ++i) {
        if (static_cast<unsigned char>(rest[i]) >= 0x80)
            return QString::compare(QString::fromUtf8(x, n), QString::fromUtf8(y, m), Qt::CaseInsensitive);
    }
    return n - m;
}

QString ArgumentText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// SQL Server's LIKE: % any run, _ any one character, [abc] [a-f] [^x] sets,
// an optional escape character; case ignored beyond ASCII.
bool Matches(QStringView text, QStringView pattern, QChar escape) {
    qsizetype t = 0, p = 0;
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        bool advanced = false;
        if (p < pattern.size()) {
            const QChar c = pattern[p];
            if (c == u'%') {
                starP = ++p;
                starT = t;
                continue;
            }
            if (!escape.isNull() && c == escape && p + 1 < pattern.size()) {
                advanced = pattern[p + 1] == text[t];
                if (advanced) p += 2;
            } else if (c == u'[') {
                const qsizetype close = pattern.indexOf(u']', p + 2);
                if (close > 0) {
                    QStringView set = pattern.mid(p + 1, close - p - 1);
                    const bool negate = set.startsWith(u'^');
                    if (negate) set = set.mid(1);
                    bool inSet = false;
                    for (qsizetype k = 0; k < set.size() && !inSet; ++k) {
                        if (k + 2 < set.size() && set[k + 1] == u'-') {
                            inSet = text[t] >= set[k] && text[t] <= set[k + 2];
                            k += 2;
                        } else {
                            inSet = text[t] == set[k];
                        }
                    }
                    advanced = inSet != negate;
                    if (advanced) p = close + 1;
                } else {
                    advanced = text[t] == c;
                    if (advanced) ++p;
                }
            } else if (c == u'_' || c == text[t]) {
                advanced = true;
                ++p;
            }
        }
        if (advanced) {
            ++t;
        } else if (starP >= 0) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%') ++p;
    return p == pattern.size();
}

void Like(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;  // NULL result
    }
    const QString pattern = ArgumentText(argv[0]).toCaseFolded();
    const QString text = ArgumentText(argv[1]).toCaseFolded();
    QChar escape;
    if (argc == 3) {
        const QString e = ArgumentText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0].toCaseFolded();
    }
    sqlite3_result_int(context, Matches(text, pattern, escape) ? 1 : 0);
}

template <bool toUpper>
void ChangeCase(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const QString text = ArgumentText(argv[0]);
    const QByteArray utf8 = (toUpper ? text.toUpper() : text.toLower()).toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

}  // namespace

void RegisterSqliteExtensions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation_v2(db, "QZTEXT", SQLITE_UTF8, nullptr, CompareText, nullptr);
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, Like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, Like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, ChangeCase<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, ChangeCase<false>, nullptr, nullptr, nullptr);
}

}  // namespace qz::sql
