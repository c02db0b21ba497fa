#pragma once

#include "base/Variant.h"
#include "outside/report/FormulaLexer.h"

#include <QHash>
#include <QString>

#include <vector>

namespace qz::report {

// The rows a report prints: one value per field it reads, in the order of
// `columns`, rows in the report's order.
struct ReportRows {
    std::vector<FieldRef> columns;
    QHash<QString, int> index;  // FieldRef::key() -> column
    std::vector<std::vector<Variant>> rows;

    int size() const { return static_cast<int>(rows.size()); }
};

}  // namespace qz::report
