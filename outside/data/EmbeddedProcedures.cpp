#include "outside/data/EmbeddedProcedures.h"

#include "base/Text.h"
#include "base/Variant.h"
#include "outside/data/Command.h"

namespace qz::demo {
namespace {

// sp1_getCfg @Campo char(50): the setting whose key is @Campo. The key
// arrives padded to fifty characters, which the text columns' comparison
// ignores as the server's does.
std::shared_ptr<ado::Recordset> getCfg(const std::shared_ptr<ado::Connection>& cn, const ado::Parameters& params) {
    ado::Command cmd;
    cmd.setActiveConnection(cn);
    cmd.setCommandText(QStringLiteral(
        "SELECT VALOR AS Valor, ValorAux FROM TA_CONFIGURACION WITH(NOLOCK) WHERE CLAVE = ?"));
    const Variant key = params.Count() > 0 ? params.Item(0).Value() : Variant(QString());
    return cmd.Execute(nullptr, {key.isNull() ? Variant(QString()) : Variant(VbRTrim(CStr(key)))});
}

}  // namespace

void RegisterEmbeddedProcedures() {
    ado::RegisterProcedureEmulation(QStringLiteral("sp1_getCfg"), getCfg);
}

}  // namespace qz::demo
