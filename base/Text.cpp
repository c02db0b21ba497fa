#include "base/Text.h"

#include "base/VbError.h"

namespace qz {
namespace {

void RequireNotNegative(int value) {
    if (value < 0) throw VbError(kErrInvalidCall);
}

void RequirePositive(int value) {
    if (value < 1) throw VbError(kErrInvalidCall);
}

}  // namespace

int InStrText(int start, const QString& s, const QString& find) {
    RequirePositive(start);
    if (start > s.size()) return 0;
    if (find.isEmpty()) return start;
    return static_cast<int>(s.indexOf(find, start - 1, Qt::CaseInsensitive)) + 1;
}

QString ReplaceText(const QString& s, const QString& find, const QString& with) {
    if (find.isEmpty()) return s;
    QString result;
    result.reserve(s.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(find, from, Qt::CaseInsensitive);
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

bool EqualsText(const QString& a, const QString& b) { return CompareText(a, b) == 0; }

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

QString VbTrim(const QString& s) { return VbLTrim(VbRTrim(s)); }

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
