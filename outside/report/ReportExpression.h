#pragma once

#include "base/Variant.h"
#include "outside/report/FormulaLexer.h"
#include "outside/report/ReportRows.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qz::report {

class Expression;

// What an expression sees while it is evaluated.
struct Scope {
    const ReportRows* rows = nullptr;
    int row = -1;  // the current row; -1 when there is none (fields read Null)
    const QHash<QString, Expression>* formulas = nullptr;  // by upper-case name
    const QStringList* parameters = nullptr;
    int page = 0;
    int pages = 0;
    QDateTime now;
    int depth = 0;  // formulas being evaluated inside one another
};

// An expression of a report definition or a report formula:
//   values     'text' "text" 12 12.50 -3 NULL {TABLE.COLUMN} @FORMULA
//   operators  a & b (joins texts), a = b, a <> b (texts ignore case and
//              trailing blanks; numbers compare as numbers), ( )
//   functions  Si(condition, then[, else])  Suma(x) over every row
//              Dinero(x[, decimals])  Fecha(x)  FechaHora(x)  Recorta(x)
//              Texto(x)  Pagina()  Paginas()  Ahora()  Parametro(n)
// Function names ignore case. A text that is not such an expression is
// refused with kErrReportFormula when it is read, not when it is printed.
class Expression {
public:
    struct Node;

    Expression() = default;  // evaluates to Empty
    static Expression Parse(const QString& text);

    Variant Evaluate(const Scope& scope) const;
    // Every report field the expression reads, formulas it names left out.
    void CollectFields(std::vector<FieldRef>& fields) const;
    const QString& text() const { return text_; }

private:
    std::shared_ptr<const Node> root_;
    QString text_;
};

// A report formula handed to a run: "NAME = expression".
struct NamedFormula {
    QString name;
    Expression expression;
};
NamedFormula ParseNamedFormula(const QString& text);

// How a value reads on paper: Null and Empty as nothing, dates as dd/mm/yyyy
// (with the time when it has one), amounts with their own decimals.
QString DisplayText(const Variant& value);

}  // namespace qz::report
