#pragma once

#include "db/DB_Dll.h"
#include "db/SessionGlobals.h"
#include "outside/data/ado/Connection.h"

namespace qz::test {

// Leaves a shared database object closed and forgotten, as a new run finds it,
// so one test's connection never leaks into the next.
inline void ResetDatabaseObject(DB_Dll& db) {
    if (db.gCnn->State() == ado::adStateOpen) db.gCnn->Close();
    db.gCnn->Errors().Clear();
    db.gCnn->setIsolationLevel(ado::adXactReadCommitted);  // the start-up sets it once connected
    db.gServidor.clear();
    db.gDBName.clear();
    db.gConnString.clear();
    db.gProveedor.clear();
    db.gUsuario.clear();
    db.gUserPassWord.clear();
    db.gLogErr.clear();
    db.gEsAdmin = false;
    db.gOpenFlag = false;
}

}  // namespace qz::test
