/*
 * Registers on a SQLite connection a collation and functions that make SQLite compare and match
 * text the way SQL Server's default collation does, then registers the exact money sum. QZTEXT
 * orders keys, and like, upper and lower replace SQLite's own versions with ones that fold Unicode
 * case. LIKE folds its pattern once per statement and keeps it as auxiliary data on the call's
 * context. Each row then takes one of three paths: a word search for ASCII patterns made only of
 * words between '%', a byte matcher for other ASCII cases, or a QString matcher on folded Unicode
 * text.
 */
#include "outside/data/dialect/SqliteDialect.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qz::sql {

namespace {

// Only spaces count as trailing blanks; tabs and other white space stay part of the text. For
// example, "ab  " with n 4 gives 2.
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
        // On the first non-ASCII byte the whole comparison starts over on the decoded, trimmed
        // texts with Qt's case-insensitive compare, so the ASCII loop never orders a text that
        // holds one.
        if (cx >= 0x80 || cy >= 0x80) {
            return QString::compare(QString::fromUtf8(x, n), QString::fromUtf8(y, m), Qt::CaseInsensitive);
        }
        // Upper case folds to lower, so "A_" sorts before "AB": '_' (95) is below 'b' (98), though
        // it is above 'B' (66).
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
    // With equal ASCII prefixes the shorter text sorts first. For example, "abc" against "ab "
    // trims to 3 and 2 and returns 1.
    return n - m;
}

QString ArgumentText(sqlite3_value* v) {
    // Reads the value as UTF-8 text of exactly its byte length, so it does not rely on a
    // terminating zero.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// These overloads let Matches compare a QChar (one UTF-16 unit) and a char (an unsigned byte) with
// the same int comparisons.
int Code(QChar c) { return c.unicode(); }
int Code(char c) { return static_cast<unsigned char>(c); }

// ASCII bytes read with A-Z folded, without copying them.
struct AsciiFolded {
    const char* bytes;
    qsizetype length;
    qsizetype size() const { return length; }
    // Only A-Z changes; this view is used only on texts that IsAscii has passed.
    char operator[](qsizetype i) const {
        const char c = bytes[i];
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
};

bool IsAscii(const char* bytes, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

// SQL Server's LIKE: % any run, _ any one character, [abc] [a-f] [^x] sets,
// an optional escape character (-1: none). Both texts come case-folded.
template <class TextView, class PatternView>
bool Matches(const TextView& text, const PatternView& pattern, int escape) {
    const auto n = static_cast<qsizetype>(text.size());
    const auto m = static_cast<qsizetype>(pattern.size());
    const auto at = [&text](qsizetype i) { return Code(text[i]); };
    const auto pat = [&pattern](qsizetype i) { return Code(pattern[i]); };
    qsizetype t = 0, p = 0;
    // starP is the pattern position just after the latest '%', and starT is the text position that
    // '%' last stopped at. On a mismatch the loop lets that '%' absorb one more character. For
    // example, "a%c" on "abc": 'a' matches, '%' sets starP 2 and starT 1, 'c' fails on 'b', the
    // retry from t 2 matches 'c', and p reaches m.
    qsizetype starP = -1, starT = 0;
    while (t < n) {
        bool advanced = false;
        if (p < m) {
            const int c = pat(p);
            if (c == '%') {
                starP = ++p;
                starT = t;
                continue;
            }
            // An escape followed by a character matches that character literally, even '%', '_' or
            // '['. An escape that is the pattern's last character falls through and matches
            // itself.
            if (escape >= 0 && c == escape && p + 1 < m) {
                advanced = pat(p + 1) == at(t);
                if (advanced) p += 2;
            } else if (c == '[') {
                qsizetype close = -1;
                // The search for ']' starts at p + 2, so the first character after '[' is always a
                // member: "[]]" is a set holding ']'.
                for (qsizetype k = p + 2; k < m && close < 0; ++k)
                    if (pat(k) == ']') close = k;
                if (close > 0) {
                    qsizetype first = p + 1;
                    const bool negate = first < close && pat(first) == '^';
                    if (negate) ++first;
                    bool inSet = false;
                    for (qsizetype k = first; k < close && !inSet; ++k) {
                        // A range needs a character on each side of '-' inside the brackets.
                        // "[a-f]" is a range, while "[a-]" holds 'a' and '-'.
                        if (k + 2 < close && pat(k + 1) == '-') {
                            inSet = at(t) >= pat(k) && at(t) <= pat(k + 2);
                            k += 2;
                        } else {
                            inSet = at(t) == pat(k);
                        }
                    }
                    advanced = inSet != negate;
                    if (advanced) p = close + 1;
                } else {
                    advanced = at(t) == c;
                    if (advanced) ++p;
                }
            } else if (c == '_' || c == at(t)) {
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
    while (p < m && pat(p) == '%') ++p;
    return p == m;
}

// A pattern folded once per statement: a type-ahead search calls LIKE on
// every row with the same bound pattern.
struct FoldedPattern {
    QString folded;
    std::string ascii;  // the same, when the pattern is plain ASCII
    bool isAscii = false;
    // Plain words between '%' (the type-ahead's "%caja%cen%"): the words
    // found in order, each as early as it can be, decide.
    bool onlyWords = false;
    std::vector<std::string> words;
    bool anchoredStart = false;
    bool anchoredEnd = false;
};

// For "%caja%cen%" this gives the words caja and cen, with neither end anchored. Consecutive '%'
// signs add no empty word. An empty pattern is anchored at both ends with no words, so it matches
// only empty text.
void SplitWords(FoldedPattern& p) {
    p.onlyWords = p.isAscii && p.ascii.find_first_of("_[") == std::string::npos;
    if (!p.onlyWords) return;
    p.anchoredStart = p.ascii.empty() || p.ascii.front() != '%';
    p.anchoredEnd = p.ascii.empty() || p.ascii.back() != '%';
    size_t from = 0;
    while (from <= p.ascii.size()) {
        const size_t to = std::min(p.ascii.find('%', from), p.ascii.size());
        if (to > from) p.words.push_back(p.ascii.substr(from, to - from));
        from = to + 1;
    }
}

bool EqualAt(const AsciiFolded& text, qsizetype at, const std::string& word) {
    for (size_t i = 0; i < word.size(); ++i)
        if (text[at + static_cast<qsizetype>(i)] != word[i]) return false;
    return true;
}

bool MatchesWords(const AsciiFolded& text, const FoldedPattern& p) {
    const qsizetype n = text.size();
    // With no '%' at all, the pattern is one word anchored at both ends, so matching is an
    // equality of length and bytes.
    if (p.anchoredStart && p.anchoredEnd && p.words.size() <= 1) {
        const std::string empty;
        const std::string& word = p.words.empty() ? empty : p.words.front();
        return n == static_cast<qsizetype>(word.size()) && EqualAt(text, 0, word);
    }
    qsizetype pos = 0;
    for (size_t w = 0; w < p.words.size(); ++w) {
        const std::string& word = p.words[w];
        const auto size = static_cast<qsizetype>(word.size());
        if (w == 0 && p.anchoredStart) {
            if (size > n || !EqualAt(text, 0, word)) return false;
            pos = size;
        } else if (w + 1 == p.words.size() && p.anchoredEnd) {
            // The end-anchored last word must start at or after the end of the previous word, so
            // words never overlap. For example, "ab%b" on "ab" fails because n - size is 1 and pos
            // is 2.
            return n - size >= pos && EqualAt(text, n - size, word);
        } else {
            qsizetype found = -1;
            // Taking the earliest occurrence leaves the most room for the words that follow.
            for (qsizetype at = pos; at + size <= n && found < 0; ++at)
                if (text[at] == word.front() && EqualAt(text, at, word)) found = at;
            if (found < 0) return false;
            pos = found + size;
        }
    }
    // Reached when the last word is not end-anchored or there are no words. For example, "%" or
    // "%%" matches any text.
    return !p.anchoredEnd || pos == n;
}

// Folds with Unicode case folding. When the folded pattern is ASCII, its bytes are also kept for
// the fast paths.
void Fold(FoldedPattern& pattern, sqlite3_value* v) {
    pattern.folded = ArgumentText(v).toCaseFolded();
    const QByteArray utf8 = pattern.folded.toUtf8();
    pattern.isAscii = IsAscii(utf8.constData(), utf8.size());
    if (pattern.isAscii) pattern.ascii.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
    SplitWords(pattern);
}

// Slot 0 is tied to argument 0, the pattern. While the pattern stays constant, the rows of one
// statement share a single fold. If SQLite drops the data, it has already run the deleter, and
// nullptr tells Like to fold a local copy for this call.
const FoldedPattern* PatternOf(sqlite3_context* context, sqlite3_value* v) {
    if (auto* cached = static_cast<const FoldedPattern*>(sqlite3_get_auxdata(context, 0))) return cached;
    auto* pattern = new FoldedPattern;
    Fold(*pattern, v);
    sqlite3_set_auxdata(context, 0, pattern, [](void* p) { delete static_cast<FoldedPattern*>(p); });
    // SQLite may drop the data at once when the argument is not constant.
    if (auto* kept = static_cast<const FoldedPattern*>(sqlite3_get_auxdata(context, 0))) return kept;
    return nullptr;
}

void Like(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        // SQLite calls like(pattern, text[, escape]). Returning without setting a result yields
        // NULL.
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;  // NULL result
    }
    int escape = -1;
    if (argc == 3) {
        const QString e = ArgumentText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        // The escape is folded like the pattern it is compared with, so ESCAPE 'A' finds the
        // folded 'a' in the pattern.
        escape = e[0].toCaseFolded().unicode();
    }
    FoldedPattern uncached;
    const FoldedPattern* pattern = PatternOf(context, argv[0]);
    if (!pattern) {
        Fold(uncached, argv[0]);
        pattern = &uncached;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const qsizetype length = sqlite3_value_bytes(argv[1]);
    bool matched;
    // The byte paths need the pattern, the text and the escape all in ASCII. "No escape" (-1)
    // passes the escape < 0x80 test.
    if (pattern->isAscii && escape < 0x80 && IsAscii(bytes, length)) {
        const AsciiFolded text{bytes, length};
        // The word search ignores escapes, so it is used only when the escape character does not
        // appear in the pattern.
        const bool words = pattern->onlyWords && (escape < 0 || pattern->ascii.find(static_cast<char>(escape)) ==
                                                                    std::string::npos);
        matched = words ? MatchesWords(text, *pattern) : Matches(text, std::string_view(pattern->ascii), escape);
    } else {
        const QString text = QString::fromUtf8(bytes, length).toCaseFolded();
        matched = Matches(QStringView(text), QStringView(pattern->folded), escape);
    }
    sqlite3_result_int(context, matched ? 1 : 0);
}

template <bool toUpper>
void ChangeCase(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const QString text = ArgumentText(argv[0]);
    const QByteArray utf8 = (toUpper ? text.toUpper() : text.toLower()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the local QByteArray is destroyed.
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

}  // namespace

void RegisterSqliteExtensions(sqlite3* db) {
    // SQLITE_DETERMINISTIC tells SQLite that the same arguments always give the same result, so it
    // can use these functions where it requires determinism, such as indexes on expressions.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation_v2(db, "QZTEXT", SQLITE_UTF8, nullptr, CompareText, nullptr);
    // Registering "like" with 2 and 3 arguments replaces the function behind SQLite's LIKE
    // operator, with and without ESCAPE.
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, Like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, Like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, ChangeCase<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, ChangeCase<false>, nullptr, nullptr, nullptr);
    RegisterExactMoneySum(db);
}

}  // namespace qz::sql
