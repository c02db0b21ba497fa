#pragma once

#include "core/MascarasConsultas.h"  // RegMascaraConsulta, the record of its mask file

#include <QString>

namespace qz {

// The lookup engine. Only what the start-up sets stands yet; the lookups
// themselves come with the lookup dialogs.
class Lib_ClsCons3 {
public:
    // The connection string handed to the list dialog; empty means gDB's.
    QString gConnString;
    // A lookup over a bare table takes its columns and condition from the
    // query-mask file.
    bool gUsarMascarasConsultas = false;
    // Full path of the query-mask file "consultas.qzd".
    QString gRutaMascaraConsultas;
};

// The one shared instance, created on first use.
Lib_ClsCons3& gConsulta();

}  // namespace qz
