#pragma once

#include <QString>

#include <array>

namespace qz {

class StatusBar;

// The share of the bar's width each of the seven panels gets.
inline constexpr std::array<double, 7> kPartesBarra{0.05, 0.15, 0.15, 0.15, 0.10, 0.10, 0.30};

// "V.1.0.151" for the program's version "1.0.151".
QString TextoVersion(const QString& version);

// Fills the working form's bar once (version, server, database, user, the
// workstation's box, message) and makes sure the box exists in V_TA_Cajas;
// later calls change only the message. Each step that fails is skipped.
void ConfiguraBarraEstado(StatusBar& barra, const QString& mensaje);

}  // namespace qz
