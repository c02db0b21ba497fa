/*
 * Begins a read transaction on the object's open connection and ends it in the destructor, only if
 * one was begun.
 */
#include "db/LecturaDeUnEstado.h"

#include "base/VbError.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"

namespace qz {

LecturaDeUnEstado::LecturaDeUnEstado(DB_Dll& db) : conexion_(db.gCnn) {
    if (!conexion_ || conexion_->State() != ado::adStateOpen) return;
    try {
        sesion_ = conexion_->BeginReadTransaction();
    } catch (const VbError&) {
        // A failed begin is cleared from the error list so it is not reported later.
        conexion_->Errors().Clear();
    }
}

LecturaDeUnEstado::~LecturaDeUnEstado() {
    if (sesion_) conexion_->EndReadTransaction(*sesion_);
}

}  // namespace qz
