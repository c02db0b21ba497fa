/*
 * Turns a report definition and its selection conditions into one SELECT statement, then runs it
 * and copies every row into memory. QueryBuilder first registers the main and related tables. It
 * then gathers the fields that formulas and band items name, checks each against those tables and
 * lists each once. The selection becomes WHERE terms with '?' parameters whose values follow the
 * same order. ReadReportRows keeps the query's column order, so a row's value i belongs to
 * columns[i] and to index[key] == i.
 */
#include "outside/report/ReportData.h"

#include "base/Text.h"
#include "base/VbError.h"
#include "outside/data/ado/Command.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/report/ReportErrors.h"

#include <QSet>
#include <QStringList>

namespace qz::report {

namespace {

// Gives TABLE.[COLUMN]. The table stays bare because the definition reader accepts only plain
// table names, while the brackets let columns hold spaces or hyphens.
QString Bracketed(const QString& table, const QString& column) { return table + QStringLiteral(".[") + column + u']'; }

class QueryBuilder {
public:
    // Table names are kept in upper case so that the checks ignore case. Relating the main table
    // itself, or relating one table twice, is refused.
    explicit QueryBuilder(const ReportDefinition& def) : def_(def) {
        tables_.insert(def.table.toUpper());
        for (const ReportJoin& j : def.joins) {
            if (tables_.contains(j.table.toUpper()))
                RaiseReportError(kErrReportFile,
                                 QStringLiteral("El reporte «%1» relaciona dos veces la tabla %2.").arg(def.name, j.table));
            tables_.insert(j.table.toUpper());
        }
    }

    ReportQuery build(const std::vector<SelectionCondition>& selection) {
        ReportQuery q;
        q.columns = usedFields();
        QStringList select;
        for (const FieldRef& f : q.columns) select << Bracketed(f.table, f.column);
        // A report that names no field still needs a valid select list, and SELECT 1 still yields
        // one row per matching record.
        if (select.isEmpty()) select << QStringLiteral("1");
        q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + def_.table;
        for (const ReportJoin& j : def_.joins) {
            QStringList on;
            // Each pair is the joined table's column and then the main table's, e.g. (ID,
            // CLIENTE_ID) gives CLIENTES.[ID] = VENTAS.[CLIENTE_ID].
            for (const auto& [own, main] : j.columns) on << Bracketed(j.table, own) + QStringLiteral(" = ") + Bracketed(def_.table, main);
            q.sql += (j.required ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ")) + j.table +
                     QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
        }
        QStringList where;
        for (const SelectionCondition& c : selection) {
            requireKnown(c.field, QStringLiteral("La fórmula de selección"));
            // A Null condition must become IS NULL, since = against a Null parameter matches no
            // row in SQL. It adds no parameter, so values stay in step with the '?' marks.
            if (c.value.isNull()) {
                where << Bracketed(c.field.table, c.field.column) + QStringLiteral(" IS NULL");
            } else {
                where << Bracketed(c.field.table, c.field.column) + QStringLiteral(" = ?");
                q.values.push_back(c.value);
            }
        }
        if (!where.isEmpty()) q.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        QStringList order;
        for (const QString& column : def_.order) order << Bracketed(def_.table, column);
        if (!order.isEmpty()) q.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        return q;
    }

private:
    // Fields come in first-seen order and are kept once per upper-case key, so {v.Total} and
    // {V.TOTAL} read one column. Every occurrence is still checked against the known tables.
    std::vector<FieldRef> usedFields() const {
        std::vector<FieldRef> all;
        for (const NamedFormula& f : def_.formulas) f.expression.CollectFields(all);
        for (const ReportBand& band : def_.bands)
            for (const ReportItem& item : band.items) item.content.CollectFields(all);
        std::vector<FieldRef> unique;
        QSet<QString> seen;
        for (const FieldRef& f : all) {
            requireKnown(f, QStringLiteral("El reporte «%1»").arg(def_.name));
            if (!seen.contains(f.key())) {
                seen.insert(f.key());
                unique.push_back(f);
            }
        }
        return unique;
    }

    void requireKnown(const FieldRef& f, const QString& who) const {
        if (!tables_.contains(f.table.toUpper()))
            RaiseReportError(kErrReportFormula,
                             QStringLiteral("%1 usa el campo %2, pero la tabla %3 no está entre los datos del reporte «%4».")
                                 .arg(who, f.braced(), f.table, def_.name));
    }

    const ReportDefinition& def_;
    QSet<QString> tables_;
};

}  // namespace

ReportQuery BuildReportQuery(const ReportDefinition& definition, const std::vector<SelectionCondition>& selection) {
    return QueryBuilder(definition).build(selection);
}

ReportRows ReadReportRows(const std::shared_ptr<ado::Connection>& connection, const ReportQuery& query) {
    ReportRows out;
    out.columns = query.columns;
    // The index maps each field's key to its position in the SELECT list, which the positional
    // Fields(i) below relies on.
    for (int i = 0; i < static_cast<int>(query.columns.size()); ++i) out.index.insert(query.columns[static_cast<size_t>(i)].key(), i);
    try {
        ado::Command command;
        command.setActiveConnection(connection);
        command.setCommandText(query.sql);
        const auto rs = command.Execute(nullptr, query.values);
        // A statement that returns no open recordset yields the columns with no rows.
        if (rs->State() != ado::adStateOpen) return out;
        for (; !rs->EOF_(); rs->MoveNext()) {
            std::vector<Variant> row;
            row.reserve(query.columns.size());
            for (int i = 0; i < static_cast<int>(query.columns.size()); ++i) row.push_back(rs->Fields(i).Value());
            out.rows.push_back(std::move(row));
        }
        rs->Close();
    } catch (const VbError& error) {
        RaiseReportError(kErrReportData,
                         QStringLiteral("No se pudieron leer los datos del reporte: %1").arg(error.description));
    }
    return out;
}

}  // namespace qz::report
