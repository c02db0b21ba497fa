#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace qz::test {

// The first word of SQLite's English (or of SQL Server's English wording of
// a refused row) found in a text the user may read; empty when there is
// none. Case matters: SQL's own keywords (INSERT, PRIMARY KEY, NULL) are
// upper case, and the names of files, tables and columns are the data's.
inline QString SqliteEnglishIn(const QString& text) {
    static const QSet<QString> kEnglish = {
        "abort",      "active",   "allow",       "and",       "attempt",  "authorized", "bad",     "been",
        "big",        "busy",     "Cannot",      "cannot",    "changed",  "column",     "commit",  "conflicted",
        "connect",    "constraint", "database",  "denied",    "disk",     "does",       "due",     "duplicate",
        "failed",     "fails",    "file",        "format",    "full",     "has",        "image",   "incomplete",
        "input",      "insert",   "interrupted", "into",      "is",       "key",        "locked",  "logic",
        "malformed",  "memory",   "mismatch",    "misuse",    "near",     "not",        "nulls",   "object",
        "of",         "open",     "operation",   "out",       "overflow", "parameter",  "permission", "protocol",
        "range",      "readonly", "rollback",    "schema",    "statement", "such",      "syntax",  "table",
        "terminated", "The",      "the",         "token",     "too",      "unable",     "unknown", "unrecognized",
        "value",      "Violation", "within",     "write",
    };
    static const QRegularExpression kNotLetters(QStringLiteral("[^\\p{L}]+"));
    for (const QString& word : text.split(kNotLetters, Qt::SkipEmptyParts))
        if (kEnglish.contains(word)) return word;
    return {};
}

}  // namespace qz::test
