#pragma once

#include "tests/reliability/Grabador.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qz::test {

// What must hold of the database however a run of the program ended: the
// file passes the engine's integrity check; every entry is whole and
// balanced (debits equal credits to the ten-thousandth, its rows numbered
// 1 to n, one voucher); every voucher belongs to one entry; every control
// row has its entry rows and every transfer its control row; the transfer
// book's counter stands one past the last number issued. Returns what is
// wrong, one text per fault.
QStringList RevisaLibro(const QString& base);

// Every save the helper reported committed is in the database as reported
// (its voucher, its entry, its rows and its total), and no two reports share
// a voucher or an entry.
QStringList RevisaGrabadas(const QString& base, const std::vector<GrabadaInformada>& grabadas);

}  // namespace qz::test
