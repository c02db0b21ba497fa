#pragma once

#include <QString>

namespace qz::demo {

// The ledger reads the embedded database's index is built for, written as the
// cash-transfer form sends them (SQL Server's dialect, dates as dd/mm/yyyy,
// no proforma condition). Tests check their plans and benchmarks time them.

// A box's totals of one side ('D' or 'H') per account, currency and rate of
// the payment-means accounts over a date range (the origin box's balance load).
QString BalanceTotalsQuery(const QString& box, const QString& fromDmy, const QString& toDmy, char side);

// A box's sum of one side of an account up to a date (the current balance).
QString CurrentBalanceQuery(const QString& box, const QString& account, const QString& upToDmy, char side);

}  // namespace qz::demo
