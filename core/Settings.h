#pragma once

#include "base/Variant.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qz {

// The suite's business settings: one TA_CONFIGURACION row per key, read and
// written on the main connection (Cfg, GrabaDfg) or on the statistics
// database's connection (CfgQZ, GrabaCfgQZ). Nothing is cached.

// VALOR of the key (ValorAux receives its ValorAux). A missing key reads " "
// with an empty ValorAux; Null reads as ""; a blank THEME reads "1"; with the
// main connection closed the result is "" and ValorAux is left alone. The
// group "DATOS" (any case) reads by key alone. Errors go to AvisoAlOperador.
QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo);
QString Cfg(const QString& Clave);  // group DATOS

// Stores (or with Borrar deletes) the key under gTablaConfiguracion as it
// stands. An empty ValorAux leaves the column alone. Failures are skipped silently.
void GrabaDfg(const QString& Clave, const Variant& Valor, const QString& ValorAux, bool PoliticaNegocio,
              const QString& Grupo, bool Recortar, bool Borrar);

QString CfgQZ(const QString& Clave, QString& ValorAux);
void GrabaCfgQZ(const QString& Clave, const Variant& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar);

// Opens the statistics database (QZ_ESTADISTICAS on the main connection's
// server; on a SQLite file the file of that name beside the main database)
// and takes gTimeOut from its "TimeOut" key. Shows nothing. A statistics
// database that is missing or does not open leaves the settings at their
// defaults, except one in a network folder: it is refused as the main
// database would be, and the words of the refusal are returned.
[[nodiscard]] std::optional<QString> ConectaEstadisticas();

// The command time-out ConectaEstadisticas would take, read before the main
// database opens (its opening waits for its turn at a SQLite file's log as
// long as a command may): on a connection of its own to the statistics
// database, closed at once, that shows and writes nothing. 45 when the
// database cannot be read or its "TimeOut" gives none.
int16_t TimeOutConfigurado();

// The statements the store sends. Keys and groups are quoted literals.
QString CfgSql(const QString& Clave, const QString& Grupo, const QString& Tabla);
QString GrabaDfgSql(const QString& Clave, const QString& Grupo, const QString& Tabla);
QString CfgQZSql(const QString& Clave);
QString GrabaCfgQZSql(const QString& Clave);

// The time-out a "TimeOut" text stands for: its leading number rounded half
// to even; 0 (to be replaced by the default) for blank, non-numeric or negative
// text; nullopt beyond a 16-bit number.
std::optional<int16_t> TimeOutDeTexto(const QString& texto);

}  // namespace qz
