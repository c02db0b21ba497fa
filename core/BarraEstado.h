#pragma once

#include <QString>

namespace qz {

class StatusBar;

// Adds the working form's seven panels: version, server, database, user,
// box, the date and the message.
void AgregaPanelesBarra(StatusBar& barra);

// "V.1.0.151" for the program's version "1.0.151".
QString TextoVersion(const QString& version);

// Fills the working form's bar once (version, server, database, user, the
// workstation's box, message) and makes sure the box exists in V_TA_Cajas;
// later calls change only the message. Each step that fails is skipped.
void ConfiguraBarraEstado(StatusBar& barra, const QString& mensaje);

}  // namespace qz
