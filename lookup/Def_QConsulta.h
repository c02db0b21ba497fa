#pragma once

#include <QString>

namespace qz {

class Lib_ClsCons3;

// The per-table rules of a ready lookup: the description column(s), the key
// column and an extra column for a table or view. Applies the rule chain and
// the postal-code columns to the arguments; a name no rule matches keeps the
// caller's columns. Tabla becomes "VT_TA_Cpte" for TA_COMPROBANTES and V_TA_Cpte.
void ReglasConsultaDefault(QString& Tabla, QString& CampoDesc, QString& CampoDevuelto, QString& Item);

// Whether the lookup goes through the mask file: the file exists as an
// ordinary file and the program is none of the three that never use it.
bool UsaCaminoMascara(const QString& rutaMascaras, const QString& programa);

// A ready lookup of a table (the Tag of the field asking for it): shows the
// list and returns the chosen key in CampoDevuelto and, on the mask road, the
// extra column's value in Item; both come back "" when the user cancelled.
// With Flag false and the mask road closed, nothing is shown. Where is SQL
// text pasted after the table name; callers pass it empty.
void ConsultaDefaultTabla(QString& Tabla, QString& CampoDesc, QString& CampoDevuelto, QString& Item, bool Flag,
                          QString& Where);
// The same on a given engine.
void ConsultaDefaultTabla(Lib_ClsCons3& motor, QString& Tabla, QString& CampoDesc, QString& CampoDevuelto,
                          QString& Item, bool Flag, QString& Where);

}  // namespace qz
