#pragma once

#include "base/StepRunner.h"

#include <QString>

#include <vector>

namespace qz {

// A point-of-sale program that starts the form passes a marker and its
// "|"-closed fields in @ParametroAdicional: the origin box, the start and
// the end of the balance range, and for a command ("@DESDECOMANDA") the
// vouchers whose movements are to be counted and closed.
enum class MarcaTipo { DesdePdv, DesdeComanda, DesdeComprof };

struct MarcaLanzamiento {
    MarcaTipo tipo = MarcaTipo::DesdePdv;
    QString caja;
    QString desde;
    QString hasta;
    QString cptes;          // "@DESDECOMANDA" only: the text after its end field
    bool completa = true;   // false when reading a field was abandoned
};

struct Lanzamiento {
    std::vector<MarcaLanzamiento> marcas;  // in the order they are handled
    QString resto;                         // what is left of the parameter text
    bool interrumpido = false;             // the reading was left: the load stops there
};

// Reads the three markers in their order ("@DESDEPDV", "@DESDECOMANDA",
// "@DESDECOMPROF", any case), each looked for in what the previous ones
// left of the text. A field without its closing "|" is the run-time error 5,
// handed to `pregunta`: vbRetry reads it again, vbIgnore leaves the field
// as it was and goes on reading, any other answer ends the reading there.
Lanzamiento LeeMarcasLanzamiento(const QString& parametro, const ErrorAnswer& pregunta);

}  // namespace qz
