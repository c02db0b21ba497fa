#include "lookup/Lib_ClsCons3.h"

namespace qz {

Lib_ClsCons3& gConsulta() {
    static Lib_ClsCons3 instancia;
    return instancia;
}

}  // namespace qz
