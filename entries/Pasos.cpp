#include "entries/Pasos.h"

#include "db/DB_Dll.h"

namespace qz {

bool Pasos::operator()(const Step& paso) {
    if (abandonado_) return false;
    const bool seguido = RunSteps({paso}, [this](const VbError& error) {
        const int respuesta = pregunta_ ? pregunta_(error) : int(vbCancel);
        if (respuesta != vbRetry) incompleto_ = true;
        return respuesta;
    });
    abandonado_ = !seguido;
    return seguido;
}

ErrorAnswer PreguntaTratamiento(const QString& rutina) {
    return [rutina](const VbError& error) { return int(gDB().TratamientoErrores(error, std::nullopt, rutina)); };
}

}  // namespace qz
