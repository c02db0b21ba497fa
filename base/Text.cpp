#include "base/Text.h"

#include "base/VbError.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz {
namespace {

void RequireNotNegative(int value) {
    if (value < 0) throw VbError(kErrInvalidCall);
}

void RequirePositive(int value) {
    if (value < 1) throw VbError(kErrInvalidCall);
}

bool IsAscii(QStringView s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The positions, in order, where a character folds to the ASCII `lower`:
// the letter in either case, and the two characters beyond ASCII that fold
// into it (the Kelvin sign to k, the long s to s). Each form is looked for
// with Qt's own quick search for one character, once per place found.
class FoldingPositions {
public:
    FoldingPositions(QStringView s, char16_t lower)
        : s_(s), forms_{lower, lower >= u'a' && lower <= u'z' ? char16_t(lower - 32) : lower,
                        lower == u'k' ? u'\u212A' : lower == u's' ? u'\u017F' : lower} {}

    // The first position at or after `from`; -1 when there is none.
    qsizetype next(qsizetype from) {
        qsizetype first = -1;
        for (size_t f = 0; f < forms_.size(); ++f) {
            if (found_[f] != kNone && found_[f] < from) found_[f] = s_.indexOf(QChar(forms_[f]), from);
            if (found_[f] >= 0 && (first < 0 || found_[f] < first)) first = found_[f];
        }
        return first;
    }

private:
    static constexpr qsizetype kNone = -1;
    QStringView s_;
    std::array<char16_t, 3> forms_;
    std::array<qsizetype, 3> found_{-2, -2, -2};  // below any `from`: not looked for yet
};

// Whether a character folds to the ASCII `lower`, as a case-insensitive
// comparison sees it (the forms FoldingPositions looks for).
bool FoldsToAscii(char16_t c, char16_t lower) {
    if (c < 0x80) return AsciiLower(c) == lower;
    return (c == u'\u212A' && lower == u'k') || (c == u'\u017F' && lower == u's');
}

// A character of an ASCII word that only itself folds to: none but it can
// stand there in a match.
qsizetype Anchor(QStringView find) {
    for (qsizetype i = 0; i < find.size(); ++i) {
        const char16_t c = find[i].unicode();
        if (AsciiLower(c) == c && !(c >= u'a' && c <= u'z')) return i;
    }
    return -1;
}

}  // namespace

qsizetype IndexOfText(QStringView s, QStringView find, qsizetype from) {
    if (find.isEmpty() || from < 0 || !IsAscii(find)) return s.indexOf(find, from, Qt::CaseInsensitive);
    const qsizetype last = s.size() - find.size();
    const auto matchesAt = [&](qsizetype at) {
        return s.sliced(at, find.size()).compare(find, Qt::CaseInsensitive) == 0;
    };
    if (const qsizetype anchor = Anchor(find); anchor >= 0) {
        const QChar mark = find[anchor];
        for (qsizetype at = s.indexOf(mark, from + anchor) - anchor; at >= from && at <= last;
             at = s.indexOf(mark, at + anchor + 1) - anchor)
            if (matchesAt(at)) return at;
        return -1;
    }
    // The second character is looked at before the whole word is compared:
    // a long text holds its first letter many times.
    const char16_t first = AsciiLower(find.front().unicode());
    const char16_t second = find.size() > 1 ? AsciiLower(find[1].unicode()) : u'\0';
    if (first != u'k' && first != u's') {
        // Only the letter itself, in either case, folds to it: one pass
        // over the text finds its places (the quick search for one
        // character would be called at each of them, for each case).
        const char16_t* text = s.utf16();
        const auto matches = [&](qsizetype at) {
            return (find.size() == 1 || FoldsToAscii(text[at + 1], second)) && matchesAt(at);
        };
        qsizetype at = from;
#if defined(__SSE2__)
        // Eight characters at a time: the places where the letter stands.
        const __m128i caseBit = _mm_set1_epi16(0x20);
        const __m128i letter = _mm_set1_epi16(static_cast<short>(first));
        for (; at + 8 <= last + 1; at += 8) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            for (unsigned places = static_cast<unsigned>(
                     _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(chars, caseBit), letter)));
                 places != 0; places &= places - 1) {
                const qsizetype place = at + __builtin_ctz(places) / 2;
                places &= places - 1;  // each character sets two bits
                if (matches(place)) return place;
            }
        }
#endif
        for (; at <= last; ++at)
            if ((text[at] | 0x20) == first && matches(at)) return at;
        return -1;
    }
    FoldingPositions starts(s, first);
    for (qsizetype at = starts.next(from); at >= 0 && at <= last; at = starts.next(at + 1))
        if ((find.size() == 1 || FoldsToAscii(s[at + 1].unicode(), second)) && matchesAt(at)) return at;
    return -1;
}

size_t TextHash::operator()(const QString& text) const noexcept {
    const char* p = reinterpret_cast<const char*>(text.constData());
    size_t bytes = static_cast<size_t>(text.size()) * 2;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes;
    for (; bytes >= 8; p += 8, bytes -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    uint64_t rest = 0;
    std::memcpy(&rest, p, bytes);
    h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

int InStrText(int start, const QString& s, const QString& find) {
    RequirePositive(start);
    if (start > s.size()) return 0;
    if (find.isEmpty()) return start;
    return static_cast<int>(IndexOfText(s, find, start - 1)) + 1;
}

QString ReplaceText(const QString& s, const QString& find, const QString& with) {
    if (find.isEmpty()) return s;
    QString result;
    result.reserve(s.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = IndexOfText(s, find, from);
        if (at < 0) break;
        result += QStringView(s).mid(from, at - from);
        result += with;
        from = at + find.size();
    }
    result += QStringView(s).mid(from);
    return result;
}

int CompareText(const QString& a, const QString& b) {
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Texts of other lengths never compare equal, whatever their case; plain
// ASCII is compared here, anything else as Qt compares it.
bool EqualsText(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) return CompareText(a, b) == 0;
        if (AsciiLower(x) != AsciiLower(y)) return false;
    }
    return true;
}

QString VbLTrim(const QString& s) {
    qsizetype first = 0;
    while (first < s.size() && s[first] == u' ') ++first;
    return s.mid(first);
}

QString VbRTrim(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == u' ') --end;
    return s.left(end);
}

QString VbTrim(const QString& s) {
    const QStringView trimmed = VbTrimmed(s);
    return trimmed.size() == s.size() ? s : trimmed.toString();  // nothing to trim: the text itself, shared
}

QStringView VbTrimmed(QStringView s) {
    qsizetype first = 0;
    qsizetype end = s.size();
    while (first < end && s[first] == u' ') ++first;
    while (end > first && s[end - 1] == u' ') --end;
    return s.sliced(first, end - first);
}

QString JoinedText(std::initializer_list<QStringView> pieces) {
    qsizetype size = 0;
    for (const QStringView piece : pieces) size += piece.size();
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (const QStringView piece : pieces) out = std::copy(piece.begin(), piece.end(), out);
    return text;
}

void AppendSqlTextLiteral(QString& sql, QStringView text) {
    sql.reserve(sql.size() + text.size() + 2);
    sql += u'\'';
    for (qsizetype from = 0;;) {
        const qsizetype quote = text.indexOf(u'\'', from);
        if (quote < 0) {
            sql += text.sliced(from);
            break;
        }
        sql += text.sliced(from, quote + 1 - from);
        sql += u'\'';
        from = quote + 1;
    }
    sql += u'\'';
}

bool TieneCaracteresDeControl(const QString& texto) {
    for (const QChar c : texto)
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r') return true;
    return false;
}

QString Left(const QString& s, int length) {
    RequireNotNegative(length);
    return s.left(length);
}

QString Right(const QString& s, int length) {
    RequireNotNegative(length);
    return s.right(length);
}

QString Mid(const QString& s, int start) {
    RequirePositive(start);
    return start > s.size() ? QString() : s.mid(start - 1);
}

QString Mid(const QString& s, int start, int length) {
    RequirePositive(start);
    RequireNotNegative(length);
    return start > s.size() ? QString() : s.mid(start - 1, length);
}

}  // namespace qz
