#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct sqlite3;

namespace qz::bench {

// The origin box's balance load on the raw engine, as it should read: the
// debit and credit totals of the range per account, currency and rate, then
// each account's current balance (both sides) up to the end of the range
// once, however many lines the account shows. Each text is translated once
// and prepared and stepped through SQLite's C API on every run.
class RawBoxLoad {
public:
    // What one run read.
    struct Read {
        int64_t groups = 0;
        int64_t balanceRows = 0;
    };
    // One line of the load: an account, currency and rate with its net.
    struct Line {
        QString account;
        int currency;
        double rate;
        double net;
    };

    RawBoxLoad(sqlite3* db, int box, const char* from, const char* to);

    Read run();
    // One account's current balance, both sides, as run() reads it; the
    // rows read.
    int64_t readBalance(const QString& account);
    // The lines the box's totals give, in no particular order.
    std::vector<Line> lines();

private:
    template <typename EachRow>
    void stepAll(const QByteArray& text, EachRow&& eachRow);
    const std::array<QByteArray, 2>& balanceTexts(const QString& account);

    sqlite3* db_;
    QString box_;
    QString to_;
    std::array<QByteArray, 2> totals_;
    QHash<QString, std::array<QByteArray, 2>> balances_;
};

}  // namespace qz::bench
