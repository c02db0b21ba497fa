#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qz::bench {

// A voucher number as the save writes it: eight digits.
QString VoucherText(int voucher);

// How many entry rows the ledger at `path` holds of the RMCJ voucher `voucher`.
int SavedRows(const QString& path, const QString& voucher);

// A statement prepared once, bound and stepped for every row.
class Prepared {
public:
    Prepared(sqlite3* db, const char* sql);
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    Prepared& text(int i, const QByteArray& value);
    Prepared& integer(int i, int64_t value);
    Prepared& real(int i, double value);
    void run();
    // Steps through every row and reads every column, as a recordset would
    // fetch them; returns the first column of the last row.
    int64_t read();

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// A transfer as the raw twins write it: its day in the stored form, the
// origin box and its lines (a negative amount moves back, its sides swapped,
// as the form writes it).
struct RawLine {
    QByteArray account;
    double amount;
    QByteArray currency;
    double rate;
};
struct RawTransfer {
    QByteArray day;
    int month;
    QByteArray origin;
    QByteArray detail;
    std::vector<RawLine> lines;
};

// A saved transfer's writes through statements prepared once, every value
// bound (dates in their stored form): the counter, the control row and the
// entry rows in one transaction to box 4.
class RawWrites {
public:
    explicit RawWrites(sqlite3* db);

    // `beforeRows` runs inside the transaction, after the counter and the
    // control row and before the entry rows, as the form's check does.
    void save(int voucher, int64_t entry, const RawTransfer& t, const std::function<void()>& beforeRows = {});

private:
    sqlite3* db_;
    Prepared counter_;
    Prepared control_;
    Prepared row_;
};

// The reads the form's save makes before it writes, every statement
// prepared once with bound values: the voucher's counter and book, the
// period, the register type, the next entry number and the reconciliation
// lock of each account the transfer moves on its day. The next entry
// number is what they return.
class RawSaveReads {
public:
    explicit RawSaveReads(sqlite3* db);

    int64_t run(const RawTransfer& t);

private:
    Prepared setting_;
    Prepared voucherType_;
    Prepared defaultBranch_;
    Prepared book_;
    Prepared entryShape_;
    Prepared period_;
    Prepared lastEntry_;
    Prepared costCentre_;
    Prepared lock_;
};

}  // namespace qz::bench
