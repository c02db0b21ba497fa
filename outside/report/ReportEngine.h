#pragma once

#include "outside/report/ReportLayout.h"
#include "outside/report/ReportProgress.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qz::ado {
class Connection;
}

namespace qz::report {

// One run of a report, as its caller describes it.
struct ReportRequest {
    QString folder;              // where the definition files are
    QString name;                // the definition "<name>.qzr"
    QString subreport;           // empty: none
    QString selection;           // the record-selection formula
    QString subreportSelection;  // empty: the main selection
    QStringList formulas;        // "NAME = expression", replacing the definition's own
    QStringList parameters;
    QString title;               // empty: the definition's title
};

// Reads the definitions, checks the formulas before anything reaches the
// database, reads the rows on `connection` and lays the report out. A run
// that selects no rows is refused: printing an empty report would hide that
// the selection found nothing. Every failure raises a VbError of the engine
// (ReportErrors.h) with a description for the user.
ReportDocument PrepareReport(const ReportRequest& request, const std::shared_ptr<ado::Connection>& connection,
                             ProgressNotice* progress = nullptr);

}  // namespace qz::report
