#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace qz {

// What the start-up hands to the engines that live above it: the
// lookup engine and the report engine. Members left empty are skipped.
struct EnlacesInicio {
    // The connection string in use and the full path of "consultas.qzd".
    std::function<void(const QString& connString, const QString& rutaMascaras)> preparaConsultas;
    // The folder the report files are read from.
    std::function<void(const QString& rutaApp)> rutaReportes;
};
void FijaEnlacesInicio(EnlacesInicio enlaces);

// Exit statuses of a start that did not complete; a start that completed
// ends, when the user closes the program, with 0.
inline constexpr int kSalidaInicioFallido = 1;   // the database, the command line, the access row, an error
inline constexpr int kSalidaLoginCancelado = 2;  // "Cancelar" in the login dialog

// The start-up road: progress notice, parameter string (Parametros, or the
// program's arguments joined by blanks when empty), connection, statistics
// connection, settings, user validation with up to three login attempts and
// the access row. It returns only when all of that is done; otherwise it
// ends the program with one of the statuses above, telling the user why (and
// QZERR.LOG) unless the user chose to leave.
// ConnString receives the Oracle connection text it builds.
void IniciaAplicacion(bool LeerIni, const QString& Parametros, QString& ConnString, int32_t lCursor);

// The parameter text built from the workstation's "BaseDeDatos" section of
// the INI file (its user and password stored scrambled).
QString TextoParametrosIni();

}  // namespace qz
