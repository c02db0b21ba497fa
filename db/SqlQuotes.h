#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace qz {

// A stretch of SQL text: plain SQL, or one quoted literal with its apostrophes
// ('it''s' is one literal). An unclosed literal runs to the end of the text.
struct SqlStretch {
    QString text;
    bool quoted = false;
    bool closed = true;  // a quoted literal that found its closing apostrophe
};

QList<SqlStretch> SplitQuoted(const QString& sql);

// Rewrites the plain stretches only, so the data in quoted texts survives.
QString MapOutsideQuotes(const QString& sql, const std::function<QString(const QString&)>& rewrite);

// ReplaceText (case ignored, every occurrence) outside quoted texts.
QString ReplaceOutsideQuotes(const QString& sql, const QString& find, const QString& with);

// The text with every character of a quoted literal (apostrophes included)
// turned into a mark no SQL word holds. Same length, so positions found in the
// mask hold for the text itself.
QString MaskQuoted(const QString& sql);

// 0-based position of `find` outside quoted texts, case ignored; -1 when absent.
int IndexOutsideQuotes(const QString& sql, const QString& find, int from = 0);
bool ContainsOutsideQuotes(const QString& sql, const QString& find);

}  // namespace qz
