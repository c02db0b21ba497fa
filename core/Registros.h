#pragma once

#include "base/Variant.h"

#include <QString>

#include <memory>

namespace qz {

namespace ado {
class Recordset;
}

// Whether Tabla holds a row whose Campo equals Valor. Tipo: 8 text (Campo
// trimmed, Valor quoted), 7 a date expression, 3/4/5 the number Valor begins
// with; a Condicion replaces the comparison. With rs given, rs is left open
// on the first row. Errors are asked about (abort, retry, ignore).
bool ExisteRegistro(const QString& Tabla, const QString& Valor, const QString& Campo,
                    const std::shared_ptr<ado::Recordset>& rs = {}, const Variant& Tipo = Variant(int32_t{8}),
                    const QString& Condicion = {}, bool SoloLectura = true);

// The query ExisteRegistro sends, before the table-name synonyms.
QString ExisteRegistroSql(const QString& Tabla, const QString& Valor, const QString& Campo, const Variant& Tipo,
                          const QString& Condicion);

// The account of MA_CUENTAS with that code, searched by CodigoOpcional first
// when PorOpcional, else by Codigo, and then by the other code. On a find rs
// is left on the account's row; Codigo receives its Codigo when the optional
// code found it, and PorOpcional turns true when the second search did.
bool ExisteCuenta(QString& Codigo, std::shared_ptr<ado::Recordset>& rs, bool SoloLectura, bool& PorOpcional);

// The text of a field of the current row; Null reads as "".
QString TextoCampo(ado::Recordset& rs, const QString& nombre);

// Whether the user's TA_USUARIOS row holds a true ADMINCENTRAL.
bool EsAdminCentral(const QString& Usuario);

}  // namespace qz
