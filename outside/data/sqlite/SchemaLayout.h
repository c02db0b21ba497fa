#pragma once

#include "outside/data/ado/DataEngine.h"

#include <vector>

namespace qz::ado {

// The columns of the schema rowsets every engine returns, in ADO's order.
std::vector<ColumnInfo> SchemaTablesLayout();
std::vector<ColumnInfo> SchemaColumnsLayout();

}  // namespace qz::ado
