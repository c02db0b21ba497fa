#pragma once

#include "base/Variant.h"

#include <QString>

#include <cstdint>

namespace qz {

// The number of the next accounting entry of the month, fiscal period and
// register type: one past the highest of MV_ASIENTOS, pushed once past the
// cost-centre table when that already holds it. An empty register type
// counts the entries of type "ÿRS" (character 255) or empty. Nothing is
// reserved: two workstations can get the same number, which the entry rows'
// unique key then refuses with the duplicate-key error 2627.
//
// 0 when a read failed (the user has seen the error dialog,
// "ValidaTCRegistraciones"): the caller must not save with it.
int32_t ObtieneNumeroAsiento(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg = Variant());

// The condition on month, register type and period both reads use.
QString CondicionAsiento(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg);

}  // namespace qz
