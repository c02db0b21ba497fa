#pragma once

#include "base/Variant.h"

#include <QString>

#include <vector>

namespace qz::report {

// A report field as formulas write it: {TABLE.COLUMN}. Names are kept as
// written; they compare without regard to case.
struct FieldRef {
    QString table;
    QString column;

    QString key() const;     // "TABLE.COLUMN" in upper case
    QString braced() const;  // "{TABLE.COLUMN}" as written
};

// The pieces of the engine's formula syntax: report fields in braces, texts
// in single or double quotes (the quote doubled inside), plain decimal
// numbers, words (AND, NULL, function names), @FORMULA references and the
// symbols = <> & ( ) , -.
struct FormulaToken {
    enum class Kind { Field, Text, Number, Word, Formula, Symbol, End };
    Kind kind = Kind::End;
    QString text;    // the text's value, the number's digits, the word, the formula's name or the symbol
    FieldRef field;  // Kind::Field
    int position = 0;  // 1-based, for messages
};

// Splits a formula into tokens, ending with one Kind::End. A character the
// syntax does not know, an unclosed text or brace, or a field name that is
// not a plain table and column name raises kErrReportFormula naming the spot.
std::vector<FormulaToken> TokenizeFormula(const QString& formula);

// Walks the tokens of a formula for a parser: the next token, taking it
// (the end is never passed), and failing at a token.
class FormulaCursor {
public:
    explicit FormulaCursor(const QString& formula) : formula_(formula), tokens_(TokenizeFormula(formula)) {}

    const QString& formula() const { return formula_; }
    const FormulaToken& peek() const { return tokens_[next_]; }
    const FormulaToken& take() {
        const FormulaToken& t = tokens_[next_];
        if (t.kind != FormulaToken::Kind::End) ++next_;
        return t;
    }
    [[noreturn]] void fail(const FormulaToken& at, const QString& what) const;

private:
    QString formula_;
    std::vector<FormulaToken> tokens_;
    size_t next_ = 0;
};

// A number token as a value: a whole number that fits 32 bits as Long,
// anything else as Currency (four decimals).
Variant NumberValue(const QString& formula, const FormulaToken& token, bool negative);

// The message every formula failure is raised with: what is wrong, where,
// and (cut to a readable length) the formula itself.
[[noreturn]] void RaiseFormulaError(const QString& formula, int position, const QString& what);

}  // namespace qz::report
