/*
 * Reads an origin box's balances straight through SQLite. The constructor translates the debit and
 * credit totals texts once, then calls lines() to find the box's accounts and cache each account's
 * two balance texts before any run is timed. run() steps both totals texts, counting rows and
 * collecting distinct accounts, then reads each account's balance through readBalance(). stepAll()
 * prepares, steps and finalizes on every call, so each run pays for preparing.
 */
#include "bench/RawBoxLoad.h"

#include "bench/BenchLedger.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoData.h"
#include "outside/demo/LedgerQueries.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSet>

#include <map>
#include <tuple>

namespace qz::bench {
namespace {

// The columns of both queries' rows: the sum, then the currency and the rate
// two and three places on.
constexpr int kTotalsSum = 4;
constexpr int kBalanceSum = 2;

QString columnText(sqlite3_stmt* st, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}

}  // namespace

RawBoxLoad::RawBoxLoad(sqlite3* db, int box, const char* from, const char* to)
    : db_(db), box_(qz::demo::BoxCode(box)), to_(QString::fromLatin1(to)) {
    // Slot 0 holds the debit text and slot 1 the credit text; lines() relies on this order to give
    // debits a plus sign.
    for (const char side : {'D', 'H'})
        totals_[side == 'D' ? 0 : 1] =
            sql::TranslateToSqlite(qz::demo::BalanceTotalsQuery(box_, QString::fromLatin1(from), to_, side)).toUtf8();
    // The balance texts of the box's accounts are translated before any run is timed.
    for (const Line& line : lines()) balanceTexts(line.account);
}

template <typename EachRow>
void RawBoxLoad::stepAll(const QByteArray& text, EachRow&& eachRow) {
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db_, text.constData(), -1, &st, nullptr), db_, "prepare");
    while (sqlite3_step(st) == SQLITE_ROW) eachRow(st);
    sqlite3_finalize(st);
}

const std::array<QByteArray, 2>& RawBoxLoad::balanceTexts(const QString& account) {
    auto texts = balances_.find(account);
    // Only the first lookup of an account translates; later calls return the cached debit/credit
    // pair.
    if (texts == balances_.end())
        texts = balances_.insert(account, {sql::TranslateToSqlite(qz::demo::CurrentBalanceQuery(box_, account, to_, 'D')).toUtf8(),
                                           sql::TranslateToSqlite(qz::demo::CurrentBalanceQuery(box_, account, to_, 'H')).toUtf8()});
    // The reference is usable only until the next insertion into balances_; readBalance() finishes
    // stepping before any other lookup.
    return *texts;
}

RawBoxLoad::Read RawBoxLoad::run() {
    Read read;
    QSet<QString> accounts;
    // An account met on several rows is read once. For example, two debit currencies and one
    // credit row for the same account give 3 groups but one balance read.
    for (const QByteArray& text : totals_)
        stepAll(text, [&](sqlite3_stmt* st) {
            accounts.insert(columnText(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            // Columns 6 and 7 are the currency and rate, two and three places after the sum.
            benchmark::DoNotOptimize(sqlite3_column_double(st, kTotalsSum));
            benchmark::DoNotOptimize(sqlite3_column_int(st, kTotalsSum + 2));
            benchmark::DoNotOptimize(sqlite3_column_double(st, kTotalsSum + 3));
            ++read.groups;
        });
    for (const QString& account : accounts) read.balanceRows += readBalance(account);
    return read;
}

int64_t RawBoxLoad::readBalance(const QString& account) {
    int64_t rows = 0;
    // Both sides are stepped, so rows counts the debit and credit balance rows together.
    for (const QByteArray& text : balanceTexts(account))
        stepAll(text, [&](sqlite3_stmt* st) {
            benchmark::DoNotOptimize(sqlite3_column_double(st, kBalanceSum));
            benchmark::DoNotOptimize(sqlite3_column_int(st, kBalanceSum + 2));
            benchmark::DoNotOptimize(sqlite3_column_double(st, kBalanceSum + 3));
            ++rows;
        });
    return rows;
}

std::vector<RawBoxLoad::Line> RawBoxLoad::lines() {
    // Rows are keyed by account, currency and rate; debits are added and credits subtracted. For
    // example, debit 150 and credit 40 net to 110, while 100 against 100 nets to 0.
    std::map<std::tuple<QString, int, double>, double> nets;
    for (std::size_t side = 0; side < totals_.size(); ++side)
        stepAll(totals_[side], [&](sqlite3_stmt* st) {
            const double sum = sqlite3_column_double(st, kTotalsSum);
            nets[{columnText(st, 0), sqlite3_column_int(st, kTotalsSum + 2), sqlite3_column_double(st, kTotalsSum + 3)}] +=
                side == 0 ? sum : -sum;
        });
    std::vector<Line> lines;
    for (const auto& [key, net] : nets)
        if (net != 0) lines.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), net});
    return lines;
}

}  // namespace qz::bench
