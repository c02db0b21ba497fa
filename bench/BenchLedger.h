#pragma once

#include <QString>

struct sqlite3;

// The benchmarks' databases: the demo database's schema and rows with its
// ledger replaced by generated rows. Each size is generated once and kept in
// the build folder under a name made of its parameters (and of the schema
// it was built with), so later runs only open it.
namespace qz::bench {

// Ledger sizes the benchmarks compare.
inline constexpr int kMillion = 1'000'000;
inline constexpr int kTwoMillion = 2'000'000;
inline constexpr int kFiveMillion = 5'000'000;

// Two boxes are measured. Box 1 holds a fixed number of rows whatever the
// ledger's size; box 2 a fixed share of the ledger. The other boxes share
// the rest. Every box's rows are spread evenly over three years.
inline constexpr int kFixedBoxRows = 50'000;
inline constexpr int kSharedBoxPercent = 5;
inline constexpr int kFixedBox = 1;
inline constexpr int kSharedBox = 2;
// One more ledger, of two million rows, gives box 2 half of them: a box of
// a million rows.
inline constexpr int kMillionBoxPercent = 50;

// A third box keeps dollars at the rate of each purchase, as a box that buys
// them every business day: it holds a fixed number of dollar purchases, a
// rate per business day over the year to kTo, and a few receipts and
// payments of the other payment means at one rate each. Its load shows one
// line per rate of one account.
inline constexpr int kRatesBox = 21;
inline constexpr int kRatesBoxPurchases = 25'000;
inline constexpr int kRatesBoxOtherEntries = 4'000;
inline constexpr int kRatesBoxRows = 2 * (kRatesBoxPurchases + kRatesBoxOtherEntries);

// The kept ledger of `rows` rows, box 2 holding `sharePercent` of them,
// generated on first use. Only read it: its file is shared by every later run.
QString CachedLedger(int rows, int sharePercent = kSharedBoxPercent);

// A private copy of a kept ledger for this run, which the benchmarks that
// save write into; by default the million-row ledger.
const QString& LedgerPath(int rows = kMillion, int sharePercent = kSharedBoxPercent);

// Fails the run on a SQLite error.
void Check(int rc, sqlite3* db, const char* what);

// A raw connection as the layer opens one: its collation and functions
// registered, foreign keys enforced.
sqlite3* OpenRaw(const QString& path = LedgerPath());

// The month of one box the balance load reads, and the accounting date its
// current balances go up to.
inline constexpr const char* kFrom = "01/11/2026";
inline constexpr const char* kTo = "30/11/2026";
// The rates box's year of purchases, the range its load reads (to kTo).
inline constexpr const char* kRatesFrom = "01/12/2025";

// A voucher number not used before in this run: each saved transfer takes one.
int NextVoucher();

}  // namespace qz::bench
