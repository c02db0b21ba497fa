#pragma once

#include "outside/data/dialect/SqlTokenizer.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace qz::sql {

// The program's statements repeat a few shapes with other values in their
// literals. A literal that is a value, not syntax, can travel as a bound
// value, so that each shape is translated and prepared once. These are the
// lexical half of that choice (which literals can be taken out of the text
// without changing how the rest of it reads); the translation decides, by
// their place in the statement, which of them it leaves to bound values.

// What a literal binds as. The values double as the marker characters that
// stand for the literals in a batch's shape.
enum class LiteralClass : char16_t {
    Text = 1,     // 'x' (N'x' too)
    Integer = 2,  // up to 18 digits: SQLite reads it as a 64-bit integer
    Real = 3,     // with a point or an exponent: a double, read by SQLite's own conversion
};

struct LiteralSpan {
    LiteralClass kind;
    qsizetype start;   // the literal as written, quotes included (N'...' from the N)
    qsizetype length;
};

// A batch with its liftable literals taken out: the text with each one
// replaced by the marker character of its class, and the literals in order.
struct BatchShape {
    QString shape;
    std::vector<LiteralSpan> literals;
};
// nullopt when the batch cannot be shaped safely: it holds a marker or NUL
// character, or a quote that is never closed.
std::optional<BatchShape> ShapeOfBatch(const QString& batch);

// Sets `literal` on the tokens of a tokenized batch that ShapeOfBatch takes
// out, numbering them in the same order; returns how many there are.
int MarkLiftableLiterals(QVector<SqlToken>& batchTokens);

// Which marked literals of one statement stand where a value goes, by token
// index. None in statements other than SELECT, INSERT, UPDATE and DELETE (DDL,
// PRAGMA, guards, procedure calls), nor in a statement that already holds
// parameters; and none where a literal is syntax or shapes the result: select
// lists (their texts name the columns), ORDER BY and GROUP BY (positions),
// TOP, the type and style of CONVERT and CAST, the part of DATEADD and its kin.
std::vector<bool> AtValuePositions(const QVector<SqlToken>& statement);

// The class a marked literal token binds as.
LiteralClass ClassOfLiteral(const SqlToken& token);

// The characters between a text literal's quotes, doubled quotes left as
// they are (N'x' -> x): what a date is read from.
QStringView QuotedLiteralInner(QStringView literal);

// The value of a text literal as written ('it''s' -> it's, N'x' -> x): a
// view into the batch when no quote was doubled, else `owned`.
QStringView TextLiteralValue(QStringView literal, QString& owned);

}  // namespace qz::sql
