/*
 * Runs a whole report: loads the main definition and an optional subreport, builds their queries,
 * reads their rows and hands both to the layout. All parsing and query building happens before the
 * connection is touched, so a bad definition or formula fails without any database work.
 */
#include "outside/report/ReportEngine.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"
#include "outside/report/ReportData.h"
#include "outside/report/ReportDefinition.h"
#include "outside/report/ReportErrors.h"
#include "outside/report/SelectionFormula.h"

#include <QDateTime>

#include <optional>

namespace qz::report {

namespace {

struct LoadedSource {
    ReportDefinition definition;
    std::vector<SelectionCondition> selection;
    ReportRows rows;
};

// The selection is parsed before the file is searched, so a malformed selection fails even when
// the report file is missing.
LoadedSource Load(const QString& folder, const QString& name, const QString& selection) {
    LoadedSource source;
    source.selection = ParseSelectionFormula(selection);
    source.definition = ReadReportDefinition(FindReportDefinition(folder, name));
    return source;
}

}  // namespace

ReportDocument PrepareReport(const ReportRequest& request, const std::shared_ptr<ado::Connection>& connection,
                             ProgressNotice* progress) {
    LoadedSource main = Load(request.folder, request.name, request.selection);
    std::optional<LoadedSource> sub;
    if (!request.subreport.trimmed().isEmpty())
        sub = Load(request.folder, request.subreport.trimmed(),
                   request.subreportSelection.trimmed().isEmpty() ? request.selection : request.subreportSelection);
    LayoutInput input;
    for (const QString& formula : request.formulas)
        if (!formula.trimmed().isEmpty()) input.formulas.push_back(ParseNamedFormula(formula));
    const ReportQuery mainQuery = BuildReportQuery(main.definition, main.selection);
    const std::optional<ReportQuery> subQuery =
        sub ? std::optional(BuildReportQuery(sub->definition, sub->selection)) : std::nullopt;

    if (!connection || connection->State() != ado::adStateOpen)
        RaiseReportError(kErrReportData, QStringLiteral("No hay conexión con la base de datos."));
    main.rows = ReadReportRows(connection, mainQuery);
    // Only the main report must find rows; an empty subreport is laid out as it is.
    if (main.rows.rows.empty())
        RaiseReportError(kErrReportData, QStringLiteral("No hay datos para el reporte «%1»: la selección no encontró "
                                                        "ningún registro.")
                                             .arg(request.name));
    if (sub) sub->rows = ReadReportRows(connection, *subQuery);

    // The title is the request's, else the definition's, else the report's name.
    const QString title = !request.title.isEmpty()            ? request.title
                          : !main.definition.title.isEmpty() ? main.definition.title
                                                             : main.definition.name;
    // Progress is reported only for reports of at least kLongReportRows rows; smaller ones pass no
    // notice.
    ProgressSteps steps(main.rows.size() >= kLongReportRows ? progress : nullptr, title);
    steps.step(QStringLiteral("Armando las páginas (%1 renglones)").arg(main.rows.size()));
    // input points at main and sub, which are locals of this function, so those pointers are valid
    // only until it returns.
    input.main = {&main.definition, &main.rows};
    if (sub) input.subreport = ReportSource{&sub->definition, &sub->rows};
    input.parameters = request.parameters;
    input.now = QDateTime::currentDateTime();
    ReportDocument document = LayoutReport(input);
    document.title = title;
    return document;
}

}  // namespace qz::report
