#pragma once

#include "base/Currency.h"

#include <QLocale>
#include <QString>

#include <cstdint>

namespace qz {

// How the component library reads a number out of a text. Two writers feed
// it: the user, in the workstation's format (Argentine Spanish: "1.234,56"),
// and the program itself, which writes plain numbers ("1234.5", "-0.0001",
// and "1E-05" for tiny doubles). The rule:
//   - blanks around the text are ignored; a leading '+' or '-' gives the sign;
//   - a text in plain form (digits, at most one '.', an optional exponent) is
//     read as plain, whatever the locale: so "1.234" is one point two three
//     four. The program writes such texts itself, and reading them as
//     thousands would silently change stored amounts a thousandfold; a typed
//     thousands amount needs its decimals ("1.234,00") or no separator;
//   - otherwise the leading run of digits, '.', ',' and the locale's
//     thousands separator is read: when it holds both '.' and ',' the last of
//     them is the decimal separator and the other groups thousands; a single
//     '.' or the locale's decimal separator occurring once is the decimal
//     separator; any separator occurring more than once groups thousands;
//   - whatever follows that run is ignored, and a text holding no digit
//     there reads as 0 (a blank cell, a column title).
// Amounts keep four decimals, rounded half to even; a number beyond the range
// raises VbError 6 (overflow).
Currency ReadAmount(const QString& text, const QLocale& locale);

// The number rounded half to even to a whole 32-bit number (VbError 6 when
// it does not fit).
int32_t ReadWhole(const QString& text, const QLocale& locale);

// The number as a double; 0 when the text holds none.
double ReadDouble(const QString& text, const QLocale& locale);

// True when the whole text, blanks around it aside, is one number.
bool IsNumberText(const QString& text, const QLocale& locale);

} // namespace qz
