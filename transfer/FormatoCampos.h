#pragma once

#include <QString>

#include <optional>

namespace qz {

// A header number in the "0000" or "00000000" form: a number rounded to a
// whole one and padded with zeros; any other text as it is.
QString FormatoCeros(const QString& texto, int ancho);

// A voucher's branch or number as the key holds it: a whole number of at
// most `cifras` digits (blanks around it allowed), zero-padded to that width;
// nullopt for anything else ("1/1/", "1 A", "50.5", "-3", "12345" as a branch).
std::optional<QString> DigitosComprobante(const QString& texto, int cifras);

// The title of the form's notices to the cashier.
inline const QString kTituloAviso = QStringLiteral("Aviso al operador...");

// What a cashier reads when a date field holds no date.
inline const QString kFechaNoValida = QStringLiteral("La Fecha Ingresada no es válida!!!");
inline const QString kSaldosDespuesDelMovimiento =
    QStringLiteral("La fecha de Saldos no puede ser mayor a la fecha del movimiento.");

}  // namespace qz
