#pragma once

#include "outside/data/ado/DataEngine.h"


namespace qz::ado {

// The columns of the schema rowsets every engine returns, in ADO's order.
ColumnList SchemaTablesLayout();
ColumnList SchemaColumnsLayout();

}  // namespace qz::ado
