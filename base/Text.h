#pragma once

#include <QString>

namespace qz {

// VB text helpers under "Option Compare Text": case is ignored.
// Positions are 1-based as in VB; 0 means not found.
int InStrText(int start, const QString& s, const QString& find);
QString ReplaceText(const QString& s, const QString& find, const QString& with);
int CompareText(const QString& a, const QString& b);  // -1, 0 or 1
bool EqualsText(const QString& a, const QString& b);

// VB's Trim family removes blanks (spaces) only, not tabs or line ends.
QString VbTrim(const QString& s);
QString VbLTrim(const QString& s);
QString VbRTrim(const QString& s);

QString Left(const QString& s, int length);
QString Right(const QString& s, int length);
QString Mid(const QString& s, int start);
QString Mid(const QString& s, int start, int length);

}  // namespace qz
