/*
 * Keeps one process-wide set of connection hooks in a function-local static, filling every empty
 * member with a harmless default so callers invoke any hook without checking it.
 * SetConnectionHooks swaps the whole set and hands back the old one.
 */
#include "db/ConnectionHooks.h"

#include "db/ConnectionStrings.h"

namespace qz {

namespace {

ConnectionHooks WithDefaults(ConnectionHooks hooks) {
    if (!hooks.loginDialog) hooks.loginDialog = [](const LoginRequest&) { return std::optional<LoginAnswer>(); };
    if (!hooks.roadB) hooks.roadB = [](DB_Dll&, int32_t, int16_t&, const QString&) { return int32_t{0}; };
    if (!hooks.roadA) hooks.roadA = [](DB_Dll&, RoadAVariant, int16_t&) { return RoadAOutcome::OwnHandling; };
    if (!hooks.beforeOpening) hooks.beforeOpening = [](DB_Dll&) {};
    return hooks;
}

ConnectionHooks& Hooks() {
    static ConnectionHooks hooks = WithDefaults({});
    return hooks;
}

}  // namespace

QString LoginAnswer::ServidorDelCamino() const {
    // Example: plataforma 1 with "srv01" gives "#srv01"; a server already holding '#' is returned
    // as it is.
    return plataforma > 0 && !IsOracleServer(servidor) ? u'#' + servidor : servidor;
}

ConnectionHooks SetConnectionHooks(ConnectionHooks hooks) {
    ConnectionHooks previous = Hooks();
    Hooks() = WithDefaults(std::move(hooks));
    return previous;
}

const ConnectionHooks& CurrentConnectionHooks() { return Hooks(); }

}  // namespace qz
