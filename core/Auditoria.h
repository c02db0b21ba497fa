#pragma once

#include <QString>

#include <cstdint>

namespace qz {

// Traces left in the database, one row each, silent about their own failures.

// One V_MV_CPTEACCIONES row for an action on a voucher: "ER" when EsError,
// else "A" when Alta, "M" when Modifica, else "B". An empty IdComplemento
// becomes "0" in the caller's variable. Rebuilds gCampos and leaves it erased.
void RegistraAccionCpte(const QString& TC, const QString& IdCpte, QString& IdComplemento, bool Alta, bool Modifica,
                        const QString& Texto, const QString& Cuenta, bool EsError);

// The statement RegistraAccionCpte sends.
QString SentenciaAccionCpte(const QString& TC, const QString& IdCpte, const QString& IdComplemento, bool Alta,
                            bool Modifica, const QString& Texto, const QString& Cuenta, bool EsError);

// One AUX_ERR row for a batch the server refused.
void RegistraErrorAux(const QString& Sql, int32_t NroError, const QString& Descripcion);

}  // namespace qz
