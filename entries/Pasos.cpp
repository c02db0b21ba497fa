/*
 * Runs each step of a procedure, repeating it while the error question answers retry;
 * PreguntaTratamiento supplies that answer from the database class's dialog under its routine
 * name.
 */
#include "entries/Pasos.h"

#include "db/DB_Dll.h"

namespace qz {

bool Pasos::operator()(FunctionRef<void()> paso) {
    if (abandonado_) return false;
    for (;;) {
        try {
            paso();
            return true;
        } catch (const VbError& error) {
            const int respuesta = pregunta_(error);
            if (respuesta == vbRetry) continue;
            incompleto_ = true;
            if (respuesta == vbIgnore) return true;
            abandonado_ = true;
            return false;
        }
    }
}

int PreguntaTratamiento::operator()(const VbError& error) const {
    return int(gDB().TratamientoErrores(error, std::nullopt, rutina_));
}

}  // namespace qz
