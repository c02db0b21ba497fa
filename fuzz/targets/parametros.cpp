// The parameter string the suite's menu and point-of-sale programs start the
// program with.

#include "core/Parametros.h"
#include "fuzz/FuzzSupport.h"

using namespace qz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ParametrosLinea p = LeeParametros(texto);
    for (const auto* valor : {&p.parametroAdicional, &p.menu, &p.servidor, &p.dbName, &p.usuario,
                              &p.usuarioLogeado, &p.password, &p.caja}) {
        if (!*valor) continue;
        // A value ends at its pair's ";": it can never carry another pair.
        if ((*valor)->contains(u';')) fuzz::Falla("a value holds ';'", **valor);
        if ((*valor)->trimmed() != **valor) fuzz::Falla("a value keeps blanks around it", **valor);
    }
    if (p.servidor) {
        const QString host = ObtieneNombreServidor(*p.servidor);
        if (host.contains(u':')) fuzz::Falla("the host keeps its port", host);
    }
    return 0;
}
