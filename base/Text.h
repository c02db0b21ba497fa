#pragma once

#include <QString>

#include <initializer_list>

namespace qz {

// VB text helpers under "Option Compare Text": case is ignored.
// Positions are 1-based as in VB; 0 means not found.
int InStrText(int start, const QString& s, const QString& find);
// 0-based position of `find` in `s` from `from` on, case ignored; -1 when
// absent. The same answer as QStringView::indexOf with Qt::CaseInsensitive,
// found without folding every character of `s` when `find` is plain ASCII
// (the program's words): SQL texts are searched this way many times.
qsizetype IndexOfText(QStringView s, QStringView find, qsizetype from = 0);

// A quick hash of a text's characters, for maps keyed by statements the
// program sends again as they were.
struct TextHash {
    size_t operator()(const QString& text) const noexcept;
};
QString ReplaceText(const QString& s, const QString& find, const QString& with);
int CompareText(const QString& a, const QString& b);  // -1, 0 or 1
bool EqualsText(const QString& a, const QString& b);

// VB's Trim family removes blanks (spaces) only, not tabs or line ends.
QString VbTrim(const QString& s);
QString VbLTrim(const QString& s);
QString VbRTrim(const QString& s);
// What VbTrim keeps, without a copy.
QStringView VbTrimmed(QStringView s);

// The pieces one after the other, made in one allocation: for the texts the
// program builds on every read.
QString JoinedText(std::initializer_list<QStringView> pieces);
// 'text' in SQL's quotes, a quote inside written twice, appended to `sql`.
void AppendSqlTextLiteral(QString& sql, QStringView text);

// Whether the text holds a control character other than a tab or a line
// break (NUL, escape, the C1 codes...): the database cannot keep such a text
// as typed, nor take it into a statement (a NUL ends it).
bool TieneCaracteresDeControl(const QString& texto);

QString Left(const QString& s, int length);
QString Right(const QString& s, int length);
QString Mid(const QString& s, int start);
QString Mid(const QString& s, int start, int length);

}  // namespace qz
