#pragma once

namespace qz {

// Plugs the login dialog, its registration of connections and the recovery
// of a lost connection (quiet reopens, questions, the reconnect dialog) into
// the database objects. The program calls it once at start-up.
void InstalaAccesoYReconexion();

} // namespace qz
