#pragma once

#include "core/json/JsonValue.h"

#include <QString>

namespace qz {

// A lenient JSON reader: comments and parentheses between tokens read as
// blanks, commas between members are optional, keys may stand unquoted, and
// strings may use single quotes. It never throws: each fault becomes a line
// of JsonParserErrors() (ending in CR LF) and the parse goes on where it can.

// The root dictionary or list; the empty value when the text starts with
// neither "{" nor "[". Text after the root is not examined.
JsonValue ParseJson(const QString& text);
// The faults of the last parse, empty when there were none.
QString JsonParserErrors();

// Nesting deeper than this gives a fault instead of exhausting the stack.
inline constexpr int kMaxJsonNesting = 256;

// Reading functions. Each skips blanks first, takes the 1-based position and
// leaves it after what it read, appending faults to JsonParserErrors().
void SkipJsonBlanks(const QString& text, qsizetype& position);
JsonValue ParseJsonValue(const QString& text, qsizetype& position);
JsonDictionaryPtr ParseJsonObject(const QString& text, qsizetype& position);
JsonListPtr ParseJsonArray(const QString& text, qsizetype& position);
QString ParseJsonKey(const QString& text, qsizetype& position);
QString ParseJsonString(const QString& text, qsizetype& position);
// A number, or the empty value when it runs to the end of the text. Throws
// VbError (13, 6) when the characters read are not a number that fits.
JsonValue ParseJsonNumber(const QString& text, qsizetype& position);
bool ParseJsonBoolean(const QString& text, qsizetype& position);
JsonValue ParseJsonNull(const QString& text, qsizetype& position);

}  // namespace qz
