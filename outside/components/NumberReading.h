#pragma once

#include "base/Currency.h"
#include "base/Variant.h"

#include <QLocale>
#include <QString>

#include <cstdint>

namespace qz {

// Number texts have two writers, and each has a reader of its own; neither
// reader ever stands in for the other.
//
// What a person types (an amount, a rate, a quantity) is read by the
// workstation's regional rules (`locale`): blanks around it and a leading
// '+' or '-' aside, the whole part, with the locale's thousands separator
// only between groups of three digits, then optionally the locale's decimal
// sign and the decimals, with no separator after it. In Argentina "250.000"
// is two hundred and fifty thousand and "1.500,25" one thousand five hundred
// and a quarter; "12,5,3" (two decimal signs), "1234.5" and "1.50.000"
// (separators out of place), letters and exponents are no number. A text that
// is no number, a blank one included, reads as 0: a caller that must tell it
// apart asks IsTypedNumber first.
//
// What the program writes for itself (Currency::toPlainString, CStr of a
// value read from the database, a double's digits) is plain, whatever the
// locale: "[+-]digits[.digits][E[+-]digits]", so "1.234" is one point two
// three four. A text that is not wholly plain is read, as VB's Val reads it,
// for the plain number it starts with; 0 when it starts with none.
//
// Amounts keep four decimals, rounded half to even; a number beyond the range
// raises VbError 6 (overflow), as does a whole number beyond 32 bits.

Currency ReadTypedAmount(const QString& text, const QLocale& locale);
int32_t ReadTypedWhole(const QString& text, const QLocale& locale);
double ReadTypedDouble(const QString& text, const QLocale& locale);
// True when the whole text, blanks around it aside, is one typed number.
bool IsTypedNumber(const QString& text, const QLocale& locale);

Currency ReadPlainAmount(const QString& text);
int32_t ReadPlainWhole(const QString& text);
double ReadPlainDouble(const QString& text);
// True when the whole text, blanks around it aside, is one plain number.
bool IsPlainNumber(const QString& text);

// A value as the database or the program holds it: numbers as they are,
// Null and Empty as 0, a text read as the program's plain text.
Currency ReadStoredAmount(const Variant& value);

} // namespace qz
