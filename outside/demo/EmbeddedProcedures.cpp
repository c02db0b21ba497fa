#include "outside/demo/EmbeddedProcedures.h"

#include "base/Text.h"
#include "base/Variant.h"
#include "outside/data/ado/Command.h"

namespace qz::ado {
namespace {

// sp1_getCfg @Campo char(50): Valor and ValorAux of the setting whose key is
// @Campo. A char(50) value arrives padded with blanks; they do not belong
// to the key.
std::shared_ptr<Recordset> getCfg(const std::shared_ptr<Connection>& cn, const Parameters& params) {
    Command cmd;
    cmd.setActiveConnection(cn);
    cmd.setCommandText(QStringLiteral(
        "SELECT VALOR AS Valor, ValorAux FROM TA_CONFIGURACION WITH(NOLOCK) WHERE CLAVE = ?"));
    const Variant key = params.Count() > 0 ? params.Item(0).Value() : Variant(QString());
    return cmd.Execute(nullptr, {key.isNull() ? Variant(QString()) : Variant(VbRTrim(CStr(key)))});
}

}  // namespace

void RegisterEmbeddedProcedures() {
    RegisterProcedureEmulation(QStringLiteral("sp1_getCfg"), getCfg);
}

}  // namespace qz::ado
