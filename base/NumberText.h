#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace qz {

// A number read from text, in the form "[-]digits[.digits][e[+-]digits]"
// that std::from_chars and Currency::parsePlain read without any locale.
struct NumberText {
    std::string plain;
    bool hasExponent = false;
};

// What VB accepts as a number when it converts a text (CDbl, CInt, IsNumeric):
// surrounding blanks, a sign, an exponent, "&H"/"&O" integers, and the
// decimal separator of either form this program meets: the plain "1234.5" it
// writes itself and the workstation's "1.234,5". A lone separator is the
// decimal point ("1.5" and "1,5" are both one and a half); with both, the
// last one is. Grouping separators must stand before groups of three digits.
std::optional<NumberText> ReadNumberText(const QString& text);
// Its value; a magnitude beyond double's range raises 6.
double NumberTextToDouble(const NumberText& number);

// A decimal number given as its ASCII digits, `point` of them before the
// decimal point (a point before the first digit or after the last stands for
// zeros): its value times ten to `decimals`, rounded half to even; nullopt when
// that does not fit in 64 bits.
std::optional<int64_t> ScaleDigits(bool negative, QStringView digits, qint64 point, int decimals);

// VB's Val: the number the text begins with, '.' as the only decimal point,
// blanks, tabs and line feeds ignored anywhere; 0 when none. Overflow raises 6.
double LeadingNumber(const QString& text);
// The same number as exact text, "[-]digits[.digits][e[+-]digits]" (an "&H"
// or "&O" integer as its decimal digits); empty when the text begins with none.
std::string LeadingNumberText(const QString& text);

}  // namespace qz
