#pragma once

namespace qz::ado {

// The embedded engine has no stored procedures: this registers, with the data
// layer, the answers to the ones the suite's programs call (sp1_getCfg: a
// setting's Valor and ValorAux by key). Call it before the first call; calling
// it again changes nothing.
void RegisterEmbeddedProcedures();

}  // namespace qz::ado
