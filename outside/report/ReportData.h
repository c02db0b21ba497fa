#pragma once

#include "base/Variant.h"
#include "outside/report/ReportDefinition.h"
#include "outside/report/ReportRows.h"
#include "outside/report/SelectionFormula.h"

#include <QString>

#include <memory>
#include <vector>

namespace qz::ado {
class Connection;
}

namespace qz::report {

// The statement that reads a report's rows: the fields the definition uses,
// from its table and the tables it relates, the selection's values as '?'
// parameters in `values`, ordered as the definition says.
struct ReportQuery {
    QString sql;
    std::vector<Variant> values;
    std::vector<FieldRef> columns;
};

// Every field the selection names must belong to the report's table or to a
// related one; every name goes into the statement in brackets, and only
// after the formula reader has accepted it as a plain name.
ReportQuery BuildReportQuery(const ReportDefinition& definition, const std::vector<SelectionCondition>& selection);

// Runs the query through the data layer. A failure of the database raises
// kErrReportData with the database's own description.
ReportRows ReadReportRows(const std::shared_ptr<ado::Connection>& connection, const ReportQuery& query);

}  // namespace qz::report
