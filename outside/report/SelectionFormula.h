#pragma once

#include "base/Variant.h"
#include "outside/report/FormulaLexer.h"

#include <QString>

#include <vector>

namespace qz::report {

// One comparison of a record-selection formula: the field equals the value;
// a Null value stands for NULL, a field that holds no value.
struct SelectionCondition {
    FieldRef field;
    Variant value;
};

// Reads a record-selection formula: comparisons {TABLE.COLUMN} = value joined
// by AND (any case), each value a quoted text, a decimal number (with a
// leading minus when negative) or NULL. Anything else, an empty formula
// included, is refused with kErrReportFormula: the values only ever reach
// the database as bound parameters, never as SQL text.
std::vector<SelectionCondition> ParseSelectionFormula(const QString& formula);

}  // namespace qz::report
