#pragma once

#include <QString>

struct sqlite3;

// The benchmarks' database: the demo database's schema and rows with its
// ledger replaced by a million generated rows, built once per run in a
// temporary folder.
namespace qz::bench {

const QString& LedgerPath();

// Fails the run on a SQLite error.
void Check(int rc, sqlite3* db, const char* what);

// A raw connection as the layer opens one: its collation and functions
// registered, foreign keys enforced.
sqlite3* OpenRaw();

// The month of one box the balance load reads.
inline constexpr const char* kFrom = "01/11/2026";
inline constexpr const char* kTo = "30/11/2026";

// A voucher number not used before in this run: each saved transfer takes one.
int NextVoucher();

}  // namespace qz::bench
