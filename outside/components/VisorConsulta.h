#pragma once

#include <QString>

namespace qz {

// The window that shows the rows of a query. The transfer form's only way to
// it is an action-bar item hidden in the form's design, so this version says
// it is not available instead of opening a window.
class VisorConsulta {
public:
    void MuestraConsulta(const QString& sql, const QString& connString, const QString& titulo) const;
};

// The program-wide instance, created on first use.
VisorConsulta& gVisorConsulta();

} // namespace qz
