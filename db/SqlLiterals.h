#pragma once

#include "base/Variant.h"

#include <QString>

namespace qz {

// A value as a literal of SQL text built by concatenation. Markers: "@" a
// number (Null as 0, '.' as the decimal point whatever the workstation), "'"
// a quoted text with inner apostrophes doubled; any other marker leaves the
// value's text without delimiters. Null gives NULL except for "@".
QString SQLValue(const Variant& valor, const QString& tipo);

// A text as one SQL literal: apostrophes doubled, delimiters included.
QString SqlTextLiteral(const QString& text);

// ADO data-type classes, by code.
bool adodate(int qtype);
bool ADOText(int qtype);
bool ADONumeric(int qtype);
bool ADOCurrency(int qtype);
bool ADOBoolean(int qtype);
QString ADOComilla(int qtype);  // "'" for dates and texts

}  // namespace qz
